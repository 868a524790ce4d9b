// One HTTP exchange: the request composed in one growable block, head and
// body together, sent whole; the reply received and its header block checked.

#include "net/http_client.h"

#include "net/http_lines.h"
#include "net/tcp_openssl_hints.h"
#include "net/tcp_words.h"
#include "platform/socket_errors.h"
#include "text/bounded_text.h"
#include "text/message.h"
#include "text/text_search.h"

#include <cstdint>

namespace {

// Characters of the "get <target>" line.
constexpr int32_t requestLineCapacity = 79;
// What a common web server's page of status 400 says of a plain request
// on its TLS port.
const char* const plainRequestOnTlsPort = "The plain HTTP request was sent to HTTPS port";

} // namespace

bool dwTcpHttp::Get(const char* requestPath) {
    return Exchange(requestPath, nullptr, 0);
}

bool dwTcpHttp::Post(const char* requestPath, const char* body, uint32_t count) {
    return Exchange(requestPath, body, body != nullptr ? count : 0);
}

// The head is as long as its lines need: a label request carries all its
// content in the request line, so it is never cut.
bool dwTcpHttp::Exchange(const char* requestPath, const char* body, uint32_t count) {
    const bool withBody = count > 0;
    replyStatus = 0;
    clearText(replyReason);
    replyFrame = ReplyFrame{};
    // A TLS endpoint whose trust could not be set up never connects: the
    // built-in roots must not stand in for a trust file the user named.
    // Nor does an address that is refused as written.
    if (!endpointReady && (TlsMode() != tlsModeNone || addressRefused)) {
        copyText(endpointMessage, message);
        ClearReceived();
        return false;
    }
    ShowRequest(requestPath, withBody);
    dwBufferDynamic request;
    bool done = ComposeHead(requestPath, count, withBody, request) &&
                (!withBody || AddBytes(request, body, count));
    if (done) {
        uint32_t length = 0;
        const char* bytes = request.Contents(&length);
        if (length > static_cast<uint32_t>(INT32_MAX)) {
            composeMessage(message, {wordSize, phraseTooBig, length});
            done = false;
        } else {
            done = Transfer(bytes, static_cast<int32_t>(length));
        }
    }
    request.Release();
    if (!done) {
        ClearReceived();
    }
    return done;
}

void dwTcpHttp::ShowRequest(const char* requestPath, bool withBody) {
    if (!ShowsVerboseLines()) {
        return; // the line would go nowhere; a job's target is megabytes to join
    }
    dwBufferDynamic target;
    char joined[requestLineCapacity + 1];
    clearText(joined);
    if (appendRequestTarget(basePath, requestPath, target, joined)) {
        copyText(target.Contents(nullptr), joined);
    }
    char line[requestLineCapacity + 1];
    clearText(line);
    composeMessage(line, {withBody ? MessagePiece(wordPost) : MessagePiece(menuGet), joined});
    ShowLine(tcpWord(tcpWordClient), line, colourUnchanged, false);
    target.Release();
}

// The head in the order of the wire format: request line, Content-Type and
// Content-Length with a body, Host, User-Agent, the extra lines, the empty
// line. The Host line names the server as the user gave it, so that a web
// server or proxy in front of the label server picks the right site.
bool dwTcpHttp::ComposeHead(const char* requestPath, uint32_t count, bool withBody,
                            dwBufferDynamic& head) {
    dwHttp lines;
    lines.SetLevel(http11 ? httpLevel11 : httpLevel10);
    if (!lines.RequestLine(basePath, requestPath, head, withBody) ||
        (withBody && !lines.ContentLines(contentType, count, head))) {
        copyText(lines.Message(), message);
        return false;
    }
    int32_t port = 0;
    const char* host = TlsGetServer(&port);
    if (host == nullptr) {
        return false;
    }
    const int32_t defaultPort = TlsMode() != tlsModeNone ? httpsDefaultPort : httpDefaultPort;
    if (!lines.HostLine(host, port, defaultPort, head) || !lines.UserAgentLine(userAgent, head)) {
        copyText(lines.Message(), message);
        return false;
    }
    if (extraLines != nullptr && extraLines->Length() > 0 &&
        !AddBytes(head, extraLines->Contents(nullptr), extraLines->Length())) {
        return false;
    }
    return AddBytes(head, httpLineEnd, static_cast<uint32_t>(rawLength(httpLineEnd)));
}

bool dwTcpHttp::AddBytes(dwBufferDynamic& target, const char* bytes, uint32_t count) {
    if (!target.Add(bytes, count, nullptr, nullptr)) {
        copyText(target.Message(), message);
        return false;
    }
    return true;
}

bool dwTcpHttp::Transfer(const char* request, int32_t length) {
    bool closed = false;
    if (!SendRequest(request, length)) {
        return false;
    }
    const bool replied = ReceiveReply(&closed);
    // Also after a failed reply: the next exchange starts on a new connection.
    Disconnect();
    if (!replied) {
        HintAtSilentTlsServer(closed);
        return false;
    }
    return JudgeReply(closed);
}

bool dwTcpHttp::JudgeReply(bool closed) {
    uint32_t total = 0;
    char* bytes = Received(&total);
    if (frameReply(bytes, total, closed, replyFrame, message) != ReplyState::whole) {
        HintAtTlsServer(bytes, total);
        return false;
    }
    received.Truncate(takeAnswer(bytes, replyFrame));
    replyStatus = replyFrame.status;
    copyText(replyFrame.reason, replyReason);
    if (replyFrame.chunked) {
        received.Truncate(decodeChunkedInPlace(bytes, replyFrame));
    }
    HintAtTlsPortPage(bytes + replyFrame.headerLength);
    return true;
}

// A plain request to a TLS server is answered with a TLS record (an alert).
void dwTcpHttp::HintAtTlsServer(const char* bytes, uint32_t count) {
    if (TlsMode() == tlsModeNone && looksLikeTlsRecord(bytes, count)) {
        hintTlsServerOnPlainPort();
    }
}

// A TLS server that meets a plain request may also end the connection
// without a byte: by a close, or by a reset for the request it left unread.
void dwTcpHttp::HintAtSilentTlsServer(bool closed) {
    if (TlsMode() == tlsModeNone && ReceivedLength() == 0 &&
        (closed || socketLastError() == socketErrorConnectionReset)) {
        hintTlsServerOnPlainPort();
    }
}

// A web server with TLS on the port answers a plain request in HTTP, with
// a page that says so under status 400.
void dwTcpHttp::HintAtTlsPortPage(const char* body) {
    if (TlsMode() == tlsModeNone && replyStatus == 400 &&
        findText(plainRequestOnTlsPort, body, true) >= 0) {
        hintTlsServerOnPlainPort();
    }
}

bool dwTcpHttp::IsComplete() {
    uint32_t total = 0;
    char* bytes = Received(&total);
    ReplyFrame& frame = replyFrame;
    const ReplyState state = frameReply(bytes, total, false, frame, message);
    if (state == ReplyState::broken) {
        HintAtTlsServer(bytes, total);
        stopReading = true;
        return false;
    }
    if (state == ReplyState::more) {
        // A body announced past the limit is refused before it comes.
        const uint32_t limit = ReceiveLimit();
        if (limit != 0 && frame.declaredLength >= 0 &&
            int64_t{frame.headerLength} + frame.declaredLength > int64_t{limit}) {
            stopReading = true;
            return FailOverLimit();
        }
        return false;
    }
    received.Truncate(takeAnswer(bytes, frame));
    // The completion test's trace lines for a reply sized by Content-Length;
    // its verdict adds nothing to the framing's, so it is not waited for.
    if (frame.declaredLength >= 0) {
        (void)dwTcpComm::IsComplete();
        clearText(message);
    }
    return true;
}
