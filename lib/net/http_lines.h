#pragma once
// The lines of an HTTP request head, and the header lines of a reply.
//
// The writers append to a growable head (a dwBufferDynamic), so a head is
// never cut however long the request target is. Every line of a request
// head ends in CR LF, as HTTP requires of a client: web servers and proxies
// in front of a label server refuse bare LF ends. A request of the label
// client, written in this order:
//   RequestLine("", "/epl/A", head, false)   "GET /epl/A HTTP/1.0" CR LF
//   ContentLines(...)                        only with a body
//   HostLine("labels.example", 8080, 80, head)
//                                            "Host: labels.example:8080" CR LF
//   UserAgentLine("dwtcp/0.01 dwtcp/1.0", head)
//                                            "User-Agent: dwtcp/0.01 dwtcp/1.0" CR LF
// then the caller's extra lines and one CR LF for the empty line closing the
// head (head.AddText(httpLineEnd, ...)), then the body.
//
// Failures: false with the message in the object's message area (a failed
// append also leaves the head's own message there).

#include "text/buffer_dynamic.h"

#include <cstdint>

// The reply header slots, numbered in the order of the CGI variables whose
// values they hold. Only four are filled from reply header lines.
enum HttpSlot : int32_t {
    slotOutputFile = 0,
    slotContentFile = 1,
    slotContentType = 2,   // "Content-Type:"
    slotContentLength = 3, // "Content-Length:"
    slotRequestMethod = 4,
    slotQueryString = 5,
    slotPathInfo = 6,
    slotPathTranslated = 7,
    slotServerSoftware = 8, // "Server:"
    slotServerName = 9,
    slotServerProtocol = 10,
    slotServerPort = 11,
    slotServerAdmin = 12,
    slotGatewayInterface = 13,
    slotScriptName = 14,
    slotHttpAccept = 15,
    slotHttpUserAgent = 16, // "User-Agent:"
    slotHttpHost = 17,
    slotHttpReferer = 18,
    slotRemoteHost = 19,
    slotRemoteAddr = 20,
    slotRemoteUser = 21,
    slotRemoteIdent = 22,
    slotAuthType = 23,
    httpSlotCount = 24,
};

// The end of every line of a request head.
inline constexpr const char* httpLineEnd = "\r\n";

// HTTP levels: what the request line ends with and which headers are written.
inline constexpr int32_t httpLevelNone = 0; // no version text, no header lines
inline constexpr int32_t httpLevel10 = 1;   // "HTTP/1.0"
inline constexpr int32_t httpLevel11 = 2;   // "HTTP/1.1"

// The request target: the request path alone when the base path is blank,
// else the base path, a "/" when the request path is not blank, does not
// start with "/" and the base path does not end in "/", then the request
// path. Both are taken up to their last non-blank character. "/print" and
// "zpl/A" give "/print/zpl/A"; "" and "/zpl/A" give "/zpl/A". Appended to
// out; false with out's message in messageArea when an append fails.
[[nodiscard]] bool appendRequestTarget(const char* basePath, const char* requestPath,
                                       dwBufferDynamic& out, char* messageArea);

// A leaf class with no virtual operations: it is final instead of carrying a
// virtual destructor.
class dwHttp final {
  public:
    // Blank message area, HTTP level 1, all slots null.
    dwHttp();
    // Frees all slots.
    ~dwHttp();
    dwHttp(const dwHttp&) = delete;
    dwHttp& operator=(const dwHttp&) = delete;

    void SetLevel(int32_t httpLevel) { level = httpLevel; }

    // "GET <target> <version>" CR LF, or "POST ..." with a body; the target
    // as appendRequestTarget joins it. At level 0 the line ends after the
    // target.
    [[nodiscard]] bool RequestLine(const char* basePath, const char* requestPath,
                                   dwBufferDynamic& head, bool withBody);
    // "User-Agent: <agent>" CR LF at level 1 or more; a blank agent then
    // fails with "NULL data". At level 0 nothing is written.
    [[nodiscard]] bool UserAgentLine(const char* agent, dwBufferDynamic& head);
    // "Host: <host>" CR LF at level 1 or more, the host as the user gave it
    // (name or address), followed by ":<port>" when port is not the
    // scheme's defaultPort. A host holding ":" (an IPv6 address) is written
    // in brackets: ("::1", 8080, 80) gives "Host: [::1]:8080". A blank host
    // or level 0 writes nothing and succeeds.
    [[nodiscard]] bool HostLine(const char* host, int32_t port, int32_t defaultPort,
                                dwBufferDynamic& head);
    // "Content-Type: <type>" CR LF unless the type is blank, then
    // "Content-Length: <count>" CR LF.
    [[nodiscard]] bool ContentLines(const char* type, uint32_t count, dwBufferDynamic& head);

    // Reads the header lines of a reply up to the empty line that closes
    // them (LF or CR LF ends) and keeps the values of the four named headers
    // in their slots, each line read as net/http_header_line.h reads it (any
    // letter case, blanks around the value dropped: "Server:Apache" keeps
    // "Apache"; a malformed line fills no slot). It feeds the slots only:
    // whether a reply is whole and what it answers is the framing's verdict
    // (net/http_reply_framing.h). The status line is not interpreted. At
    // level 0 any text is accepted. Failures: "bad mime header <rest of
    // text>" (no empty line before the end), "item is blank" (a line of
    // blanks), "not enough memory".
    [[nodiscard]] bool ParseReplyHeaders(const char* text);

    // Replaces the slot's value: a blank value leaves it null, any other is
    // copied without its trailing blanks. "wrong data" for a slot outside 0
    // to 23, "not enough memory".
    [[nodiscard]] bool SetSlot(int32_t slot, const char* value);
    // The slot's value; null when it has none or the slot does not exist.
    const char* Slot(int32_t slot) const;

    const char* Message() const { return message; }

  private:
    // Appends count characters of text (all of it when count is 0).
    [[nodiscard]] bool Append(dwBufferDynamic& head, const char* text, uint32_t count);
    // "<name> <value>" CR LF, the value up to its last non-blank character.
    [[nodiscard]] bool HeaderLine(dwBufferDynamic& head, const char* name, const char* value);
    // Keeps the value of one reply line of length characters when it is a
    // header line of a slot's header name.
    [[nodiscard]] bool KeepHeaderValue(const char* line, int32_t length);

    char message[64];           // last failure; blank when nothing has failed
    int32_t level;              // httpLevelNone, httpLevel10 (the default) or httpLevel11
    char* slots[httpSlotCount]; // each owned (newDwCopy) or null
};
