#pragma once
// Where a received HTTP reply ends, by its own framing, and what its status
// line says. The client reads until the framing says the reply is whole,
// fails at once when the bytes can never be a reply, and takes only the
// framed bytes as the reply: bytes after them are not part of the answer.
//
// Framing, after a head closed by an empty line, as HTTP/1.x servers send it:
//   Transfer-Encoding: chunked  chunks up to the last (size 0) and its
//                               trailer lines; any other coding is refused
//   Content-Length: <digits>    exactly that many body bytes
//   neither                     the body runs until the peer closes
// Status 1xx, 204 and 304 carry no body whatever the head says.
//
// Example: "HTTP/1.0 200 OK" CR LF "Content-Length: 3" CR LF CR LF "1ok!!"
// is whole at 38 bytes with framedLength 38: the "!!" are dropped. With the
// peer gone after "HTTP/1.0 200 OK" CR LF "Content-Length: 100" CR LF CR LF
// and 9 body bytes it is broken: "reply cut short, 9 of 100 bytes".
//
// Only the count bytes given are read; they need no zero byte after them.
// Messages go into the caller's message area (a bounded text; null drops
// them).

#include <cstdint>

enum class ReplyState {
    more,   // not whole yet: read on (a close now cuts it short)
    whole,  // framedLength bytes make the reply
    broken, // can never become a reply: the message says why
};

struct ReplyFrame {
    uint32_t headerLength = 0;   // offset of the first body byte; 0 while the head is open
    uint32_t framedLength = 0;   // bytes of head and body as framed; set when whole
    int64_t declaredLength = -1; // the Content-Length value; -1 without one
    bool chunked = false;        // Transfer-Encoding: chunked
    int32_t status = 0;          // status code of the status line, once the head is closed
};

// How far the count bytes of a reply have come. peerClosed: the peer has
// ended the connection, so what is missing never comes; a reply without
// length is then whole, any other unfinished one broken. Broken messages:
// "reply has no HTTP status line: <start>", "MimeBuffer nl not found" (the
// head never closed), "bad Content-Length <value>", "unsupported
// Transfer-Encoding <value>", "bad chunk size <line>", "bad chunk end at
// <offset>", "reply cut short, <got> of <expected> bytes", "reply cut short
// in its chunks".
[[nodiscard]] ReplyState frameReply(const char* bytes, uint32_t count, bool peerClosed,
                                    ReplyFrame& frame, char* messageArea);

// Capacity of the reason phrase readStatusLine gives, in characters.
inline constexpr int32_t replyReasonCapacity = 63;

// The status line "HTTP/<digit>.<digit> <3 digits>[ <reason>]" at the start
// of the bytes: code and reason (cut at replyReasonCapacity; the caller's
// text holds replyReasonCapacity + 1 bytes). False when the first line is
// not such a line.
[[nodiscard]] bool readStatusLine(const char* bytes, uint32_t count, int32_t& status, char* reason);

// Decodes the chunked body of a whole reply in place: the data of every
// chunk is moved down to follow the head, and the new length of head and
// body is returned (at most frame.framedLength). Extensions and trailer
// lines are dropped.
uint32_t decodeChunkedInPlace(char* bytes, const ReplyFrame& frame);
