#pragma once
// HTTP client: the top of the TCP class tower. One object is built for one
// base URL and performs one HTTP exchange per Get or Post: compose the
// request, connect, send it whole, read the reply until its framing says it
// is whole or the server closes, disconnect, take the reply as framed.
//
//   dwTcpHttp http("https://192.0.2.7:8443/print/", "", 0, 0);
//   http.SetQuiet(!verbose);
//   if (!http.Get("/zpl/A")) { ... http.Message() ... }
//   uint32_t length = 0, bodyOffset = 0;
//   const char* reply = http.ReplyBody(&length, &bodyOffset);
//   // the body: reply + bodyOffset, length - bodyOffset bytes
//
// The request of Get at HTTP/1.0 is exactly (CR LF line ends, no body):
//   "GET /print/zpl/A HTTP/1.0" CR LF "Host: 192.0.2.7:8443" CR LF
//   "User-Agent: dwtcp/0.01 dwtcp/1.0" CR LF CR LF
// The Host value is the host of the base URL as given, with ":<port>" only
// when the port is not the scheme's default (80 for http, 443 for https).
// The head is never cut, however long the request path is.
//
// Base URL: an optional scheme "http:" or "https:" (https: port 443 and
// TLS), which must be followed by "//"; then the host, optionally ":port",
// then an optional base path ("/print/" keeps "/print"). An IPv6 host
// stands in brackets before a port ("[::1]:8080"); without a port it may
// also stand bare ("::1"). The port is digits only, 1 to 65535, and an IPv4
// host plain dotted decimal (net/host_literal.h): anything else fails every
// exchange at once with "bad port <text>" or "bad address <text>", before
// anything is connected. A scheme other than these two, or a missing "//",
// leaves the host blank and the later exchange fails ("openssl needs get
// &Domain or ip address").
//
// Trust: with https, DW_TRUST_CA (from "dw.env", the environment first)
// names the PEM file of trusted CAs; when that file cannot be read every
// exchange fails at once with "not found <value> (DW_TRUST_CA)", before
// anything is connected: trust never falls back to the built-in roots.
//
// Failures: false with the message of the failing step in Message(); a
// failed exchange clears the received reply. A reply past the reply limit
// (1 MiB by default, SetReplyLimit) fails with "reply too big, more than
// <limit> bytes". A reply whose header block is not closed fails with
// "MimeBuffer nl not found".
//
// The reply is what its own framing says (net/http_reply_framing.h): the
// read ends as soon as the reply is whole, even while the server keeps the
// connection; interim replies (100 Continue) before the answer are dropped;
// bytes after a Content-Length body are dropped; a chunked body is decoded;
// a reply cut short, without a status line or with a malformed header line
// fails. The framing is the one reading of the reply: the status code and
// reason it read are what ReplyStatus and ReplyReason give the caller, who
// judges them.

#include "net/http_reply_framing.h"
#include "net/tcp_client.h"
#include "text/buffer_dynamic.h"

#include <cstdint>

// Capacities of the texts of the base URL, in characters.
inline constexpr int32_t httpHostCapacity = 255;
inline constexpr int32_t httpBasePathCapacity = 127;
inline constexpr int32_t httpAgentCapacity = 127;
inline constexpr int32_t httpContentTypeCapacity = 127;

// The ports of the two schemes when the base URL names none.
inline constexpr int32_t httpDefaultPort = 80;
inline constexpr int32_t httpsDefaultPort = 443;

// User-Agent sent when the caller gives a blank one.
inline constexpr const char* httpDefaultAgent = "dwtcp/0.01 dwtcp/1.0";
// Content-Type sent with a request body unless SetContentType changes it.
inline constexpr const char* httpDefaultContentType = "application/x-Korvane-";

class dwTcpHttp : public dwTcpClient {
  public:
    // Parses the base URL and sets the endpoint (display name, server,
    // trust). userAgent blank or null: httpDefaultAgent. The two integers
    // have no effect (callers pass 0).
    dwTcpHttp(const char* baseUrl, const char* userAgent, int32_t unusedFirst = 0,
              int32_t unusedSecond = 0);
    // Frees the extra header lines, then disconnects.
    ~dwTcpHttp() override;

    // One exchange without a body: GET <base path><requestPath>.
    [[nodiscard]] bool Get(const char* requestPath);
    // One exchange with count body bytes after Content-Type and
    // Content-Length lines; a null body or count 0 makes it a Get.
    [[nodiscard]] bool Post(const char* requestPath, const char* body, uint32_t count);
    // A header line sent with every later request, after User-Agent; the
    // CR LF is added. A blank line fails with "need job line".
    [[nodiscard]] bool AddHeaderLine(const char* line);
    // The received reply (null when there is none). *length receives its
    // byte count and *bodyOffset the offset just past the empty line ending
    // its header block (0, with "MimeBuffer nl not found", when there is
    // none). With nothing received the outs are left alone.
    const char* ReplyBody(uint32_t* length, uint32_t* bodyOffset);

    // Status code and reason phrase of the last reply that arrived whole
    // (0 and blank before one has, and after a failed exchange). The reason
    // is the server's text, made fit for one console line.
    int32_t ReplyStatus() const { return replyStatus; }
    const char* ReplyReason() const { return replyReason; }

    // The reply's own framing: true once it is whole (bytes past its end
    // dropped); bytes that can never become a reply stop the read.
    [[nodiscard]] bool IsComplete() override;

    // HTTP/1.1 instead of HTTP/1.0 (off at construction).
    void SetHttp11(bool flag) { http11 = flag; }
    // Content-Type of request bodies; blank: no Content-Type line.
    void SetContentType(const char* type);

    // The host as the base URL names it, port taken off, an address in its
    // one text form and an IPv6 one in brackets ("[::1]"): the value a Host
    // line carries. The endpoint (TlsGetServer) holds it without brackets.
    const char* HostAndPort() const { return hostAndPort; }
    const char* BasePath() const { return basePath; }
    const char* UserAgent() const { return userAgent; }
    // Whether the endpoint set-up of the construction succeeded.
    bool EndpointReady() const { return endpointReady; }

  private:
    // The base URL into host, port and base path, then SetEndpoint.
    void ParseBaseUrl(const char* baseUrl);
    // The scheme before a ":" at index 1 to 7: port and TLS mode. False
    // (with the message) for an unknown scheme or a missing "//"; *rest is
    // what follows "//", or the whole URL without a scheme.
    [[nodiscard]] bool TakeScheme(const char* baseUrl, int32_t* port, const char** rest);
    // The host part (up to the first "/") into the endpoint host (a bounded
    // text of httpHostCapacity), hostAndPort and *port; false with the message.
    [[nodiscard]] bool SplitHostPart(const char* hostPart, char* host, int32_t* port);
    // The whole exchange of Get and Post.
    [[nodiscard]] bool Exchange(const char* requestPath, const char* body, uint32_t count);
    // "get <target>" or "post <target>" under the label "client".
    void ShowRequest(const char* requestPath, bool withBody);
    // The request head appended to head; false with the message.
    [[nodiscard]] bool ComposeHead(const char* requestPath, uint32_t count, bool withBody,
                                   dwBufferDynamic& head);
    // count bytes appended to target; false with target's message.
    [[nodiscard]] bool AddBytes(dwBufferDynamic& target, const char* bytes, uint32_t count);
    // Send, receive, disconnect, judge the reply by its framing.
    [[nodiscard]] bool Transfer(const char* request, int32_t length);
    // The received reply by its framing after the read ended (closed: by
    // the peer's close): status taken, chunked body decoded.
    [[nodiscard]] bool JudgeReply(bool closed);
    // "hint: the server expects TLS; add -s?" on standard error when a plain
    // request was answered with a TLS record.
    void HintAtTlsServer(const char* bytes, uint32_t count);
    // The same hint when a plain request got no byte before the close or a
    // reset (closed: the peer closed).
    void HintAtSilentTlsServer(bool closed);
    // The same hint for a page of status 400 that says a plain request
    // reached a TLS port; body is the reply's body, zero-terminated.
    void HintAtTlsPortPage(const char* body);

    char hostAndPort[httpHostCapacity + 1];  // bounded; the host, ":port" taken off, IPv6 in []
    char basePath[httpBasePathCapacity + 1]; // bounded; from the first "/", last "/" removed
    char userAgent[httpAgentCapacity + 1];   // bounded; sent with every request
    bool http11;                             // false: "HTTP/1.0"
    char contentType[httpContentTypeCapacity + 1]; // bounded; sent with a request body
    dwBufferDynamic* extraLines;                   // owned; null until AddHeaderLine
    bool endpointReady;                            // SetEndpoint of the construction succeeded
    char endpointMessage[tcpMessageCapacity + 1];  // bounded; its message when it failed
    bool addressRefused;                           // bad port or address: no exchange is tried
    ReplyFrame replyFrame;                         // the framing of the reply being read
    int32_t replyStatus;                           // status code of the last whole reply; 0: none
    char replyReason[replyReasonCapacity + 1];     // bounded; its reason phrase
};
