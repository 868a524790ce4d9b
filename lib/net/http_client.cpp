// The HTTP client object: base URL, extra header lines, the received reply.

#include "net/http_client.h"

#include "net/http_lines.h"
#include "net/http_message.h"
#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/numbers.h"
#include "text/text_search.h"
#include "text/text_shaping.h"

#include <new>

namespace {

// A scheme's ":" is looked for at these indexes.
constexpr int32_t schemeColonFirst = 1;
constexpr int32_t schemeColonLast = 7;

// Index of the first c in text, or -1.
int32_t firstIndex(const char* text, char c) {
    for (int32_t i = 0; text[i] != '\0'; i++) {
        if (text[i] == c) {
            return i;
        }
    }
    return -1;
}

} // namespace

dwTcpHttp::dwTcpHttp(const char* baseUrl, const char* agent, int32_t unusedFirst,
                     int32_t unusedSecond)
    : http11(false), extraLines(nullptr), endpointReady(false) {
    (void)unusedFirst;
    (void)unusedSecond;
    clearText(hostAndPort);
    clearText(basePath);
    clearText(endpointMessage);
    ParseBaseUrl(baseUrl == nullptr ? "" : baseUrl);
    setText(userAgent, textLength(agent) > 0 ? agent : httpDefaultAgent);
    setText(contentType, httpDefaultContentType);
}

dwTcpHttp::~dwTcpHttp() {
    delete extraLines;
}

void dwTcpHttp::SetContentType(const char* type) {
    setText(contentType, type);
}

// "https://192.0.2.7:8443/print/" gives host "192.0.2.7", port 8443, base
// path "/print" and TLS client mode.
void dwTcpHttp::ParseBaseUrl(const char* baseUrl) {
    int32_t port = httpDefaultPort;
    const char* rest = baseUrl;
    if (TakeScheme(baseUrl, &port, &rest)) {
        const int32_t slash = firstIndex(rest, '/');
        if (slash < 0) {
            setText(hostAndPort, rest);
        } else {
            copyTextLimited(rest, hostAndPort, slash);
            setText(basePath, rest + slash);
            const int32_t length = textLength(basePath);
            if (length > 0 && basePath[length - 1] == '/') {
                basePath[length - 1] = ' ';
            }
        }
        const int32_t colon = firstIndex(hostAndPort, ':');
        if (colon > 0) {
            port = parseLong(hostAndPort + colon + 1);
            copyTextLimited(hostAndPort, hostAndPort, colon);
        }
        terminateText(hostAndPort);
        terminateText(basePath);
    }
    endpointReady = SetEndpoint(hostAndPort, port);
    if (!endpointReady) {
        copyText(message, endpointMessage);
    }
}

bool dwTcpHttp::TakeScheme(const char* baseUrl, int32_t* port, const char** rest) {
    const int32_t colon = firstIndex(baseUrl, ':');
    if (colon < schemeColonFirst || colon > schemeColonLast) {
        return true;
    }
    char scheme[schemeColonLast + 1];
    clearText(scheme);
    copyTextLimited(baseUrl, scheme, colon);
    lowerText(scheme);
    terminateText(scheme);
    if (textEquals(scheme, word(wordHttps))) {
        *port = httpsDefaultPort;
        TlsSetMode(tlsModeClient, tlsMethodKeep);
    } else if (!textEquals(scheme, word(wordHttp))) {
        composeMessage(message,
                       {phraseUnsupported, tcpWord(tcpWordProtocol), touching(punctColon), scheme});
        return false;
    }
    if (baseUrl[colon + 1] != '/' || baseUrl[colon + 2] != '/') {
        composeMessage(message, {tcpWord(tcpWordMissing), wordSlashes, baseUrl});
        return false;
    }
    *rest = baseUrl + colon + 3;
    return true;
}

bool dwTcpHttp::AddHeaderLine(const char* line) {
    if (textLength(line) == 0) {
        composeMessage(message, {wordNeed, wordJob, wordLine});
        return false;
    }
    if (extraLines == nullptr) {
        extraLines = allocationRefused() ? nullptr : new (std::nothrow) dwBufferDynamic();
        if (!checkMemory(extraLines, message)) {
            return false;
        }
    }
    return extraLines->AddText(line, message, 0) && extraLines->AddText(httpLineEnd, message, 0);
}

const char* dwTcpHttp::ReplyBody(uint32_t* length, uint32_t* bodyOffset) {
    uint32_t count = 0;
    const char* reply = Received(&count);
    if (reply == nullptr || count == 0) {
        return reply;
    }
    if (length != nullptr) {
        *length = count;
    }
    if (bodyOffset != nullptr) {
        *bodyOffset = headerEnd(reply, count, message);
    }
    return reply;
}
