#pragma once
// Where a received HTTP reply ends, by its own framing, and what its status
// line says. The client reads until the framing says the reply is whole,
// fails at once when the bytes can never be a reply, and takes only the
// framed bytes as the reply: bytes after them are not part of the answer.
// The frame is the one reading of the reply: its status and reason are the
// ones the verdict judges.
//
// Framing, after a head closed by an empty line, as HTTP/1.x servers send it:
//   Transfer-Encoding: chunked  chunks up to the last (size 0) and its
//                               trailer lines; any other coding is refused
//   Content-Length: <digits>    exactly that many body bytes; a second
//                               Content-Length line must say the same
//   neither                     the body runs until the peer closes
// Status 1xx, 204 and 304 carry no body whatever the head says. An interim
// reply (1xx other than 101) is passed over: the reply after it is the
// answer. Header lines are read by net/http_header_line.h; a malformed one
// fails the reply.
//
// Example: "HTTP/1.0 200 OK" CR LF "Content-Length: 3" CR LF CR LF "1ok!!"
// is whole at 38 bytes with framedLength 38: the "!!" are dropped. With the
// peer gone after "HTTP/1.0 200 OK" CR LF "Content-Length: 100" CR LF CR LF
// and 9 body bytes it is broken: "reply cut short, 9 of 100 bytes".
//
// Framing goes on where the last call stopped: the frame records how far the
// bytes have been read, so a reply that arrives a byte at a time costs work
// in proportion to its length, not to its length squared. Start each reply
// with a fresh ReplyFrame and pass the same bytes again, with any new ones
// after them.
//
// Only the count bytes given are read; they need no zero byte after them.
// Messages go into the caller's message area (a bounded text; null drops
// them).

#include <cstdint>

// Capacity of the reason phrase of a status line, in characters.
inline constexpr int32_t replyReasonCapacity = 63;

enum class ReplyState {
    more,   // not whole yet: read on (a close now cuts it short)
    whole,  // the bytes up to framedLength make the reply
    broken, // can never become a reply: the message says why
};

// What a chunked body waits for next.
enum class ChunkPhase {
    sizeLine, // the chunk-size line starting at chunkLine
    data,     // chunkSize data bytes from chunkLine, then a line end
    trailer,  // trailer lines from chunkLine up to an empty one
    done,     // the last chunk and its trailer are in
};

struct ReplyFrame {
    uint32_t replyStart = 0;     // offset of the answer's status line; interim replies come before
    uint32_t headerLength = 0;   // offset of the answer's first body byte; 0 while its head is open
    uint32_t framedLength = 0;   // offset just past the answer; set when whole
    int64_t declaredLength = -1; // the Content-Length value; -1 without one
    bool chunked = false;        // Transfer-Encoding: chunked
    int32_t status = 0;          // status code of the answer, once its head is closed
    char reason[replyReasonCapacity + 1] = {}; // its reason phrase, made showable
    // Where the next call goes on:
    uint32_t scanned = 0;   // bytes already searched for the awaited head end or line end
    uint32_t chunkLine = 0; // start of the awaited chunk-size line, chunk data or trailer line
    uint32_t chunkSize = 0; // data bytes of the awaited chunk
    ChunkPhase chunkPhase = ChunkPhase::sizeLine;
};

// How far the count bytes of a reply have come. peerClosed: the peer has
// ended the connection, so what is missing never comes; a reply without
// length is then whole, any other unfinished one broken. Broken messages:
// "reply has no HTTP status line: <start>", "MimeBuffer nl not found" (the
// head never closed), "bad header line in the reply", "bad Content-Length
// <value>", "Content-Length mismatch: <first> and <other>", "unsupported
// Transfer-Encoding <value>", "bad chunk size <line>", "bad chunk end at
// <offset>", "reply cut short, <got> of <expected> bytes", "reply cut short
// in its chunks".
[[nodiscard]] ReplyState frameReply(const char* bytes, uint32_t count, bool peerClosed,
                                    ReplyFrame& frame, char* messageArea);

// The status line "HTTP/<digit>.<digit> <3 digits>[ <reason>]" at the start
// of the bytes: code and reason (cut at replyReasonCapacity; the caller's
// text holds replyReasonCapacity + 1 bytes). False when the first line is
// not such a line.
[[nodiscard]] bool readStatusLine(const char* bytes, uint32_t count, int32_t& status, char* reason);

// Moves the answer of a whole reply to the start of the bytes, over any
// interim replies before it, and makes the frame's offsets count from there.
// Returns the new framedLength.
uint32_t takeAnswer(char* bytes, ReplyFrame& frame);

// Decodes the chunked body of a whole reply in place: the data of every
// chunk is moved down to follow the head, and the new length of head and
// body is returned (at most frame.framedLength). Extensions and trailer
// lines are dropped.
uint32_t decodeChunkedInPlace(char* bytes, const ReplyFrame& frame);
