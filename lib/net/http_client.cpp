// The HTTP client object: base URL, extra header lines, the received reply.

#include "net/http_client.h"

#include "net/host_literal.h"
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

} // namespace

dwTcpHttp::dwTcpHttp(const char* baseUrl, const char* agent, int32_t unusedFirst,
                     int32_t unusedSecond)
    : http11(false), extraLines(nullptr), endpointReady(false), addressRefused(false),
      replyStatus(0) {
    (void)unusedFirst;
    (void)unusedSecond;
    clearText(replyReason);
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
    char host[httpHostCapacity + 1];
    clearText(host);
    addressRefused = false;
    if (TakeScheme(baseUrl, &port, &rest)) {
        char hostPart[httpHostCapacity + 1];
        clearText(hostPart);
        const int32_t slash = findChar(rest, '/');
        if (slash < 0) {
            setText(hostPart, rest);
        } else {
            copyTextLimited(rest, hostPart, slash);
            setText(basePath, rest + slash);
            const int32_t length = textLength(basePath);
            if (length > 0 && basePath[length - 1] == '/') {
                basePath[length - 1] = ' ';
            }
        }
        terminateText(hostPart);
        terminateText(basePath);
        addressRefused = !SplitHostPart(hostPart, host, &port);
    }
    terminateText(host);
    endpointReady = !addressRefused && SetEndpoint(host, port);
    if (!endpointReady) {
        copyText(message, endpointMessage);
    }
}

// "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6 text (more than
// one ":", so no port). host receives the one text form of an address
// literal, or the name; hostAndPort the host as a URL writes it, an IPv6
// address in brackets. False with "bad port <text>" or "bad address <text>".
bool dwTcpHttp::SplitHostPart(const char* hostPart, char* host, int32_t* port) {
    char literal[httpHostCapacity + 1];
    clearText(literal);
    const char* portText = nullptr;
    const int32_t colon = findChar(hostPart, ':');
    if (hostPart[0] == '[') {
        const int32_t close = findChar(hostPart, ']');
        const char after = close < 0 ? '\0' : hostPart[close + 1];
        if (close < 0 || (after != '\0' && after != ':')) {
            composeMessage(message, {wordBad, "address", hostPart});
            return false;
        }
        copyTextLimited(hostPart + 1, literal, close - 1);
        if (after == ':') {
            portText = hostPart + close + 2;
        }
    } else if (colon > 0 && findChar(hostPart + colon + 1, ':') < 0) {
        copyTextLimited(hostPart, literal, colon);
        portText = hostPart + colon + 1;
    } else {
        copyText(hostPart, literal);
    }
    terminateText(literal);
    if (portText != nullptr && !parsePortText(portText, port)) {
        composeMessage(message, {wordBad, wordPort, portText});
        return false;
    }
    char shown[addressTextSize];
    const HostKind kind = classifyHost(literal, nullptr, shown);
    // Brackets or a second ":" say IPv6: a text that is none is no name either.
    const bool saysIpv6 = hostPart[0] == '[' || findChar(literal, ':') >= 0;
    if (kind == HostKind::refused || (saysIpv6 && kind != HostKind::ipv6)) {
        composeMessage(message, {wordBad, "address", literal});
        return false;
    }
    copyText(kind == HostKind::name ? literal : shown, host);
    if (kind == HostKind::ipv6) {
        composeMessage(hostAndPort,
                       {punctOpenBracket, touching(shown), touching(punctCloseBracket)});
    } else {
        copyText(host, hostAndPort);
    }
    terminateText(hostAndPort);
    return true;
}

bool dwTcpHttp::TakeScheme(const char* baseUrl, int32_t* port, const char** rest) {
    const int32_t colon = findChar(baseUrl, ':');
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
