#pragma once
// Looking at an HTTP message held in memory: where its header block ends,
// how far it has arrived, and what a named header says.
//
// The completion test of an exchange calls classify after every received
// chunk: kinds 3 and 5 say the message is whole. Example, a reply of 40
// bytes "HTTP/1.0 200 OK" CR LF "Content-Length: 2" CR LF CR LF "1k":
// its first 39 bytes are kind 4, all 40 are kind 5, 41 bytes fail "too big".
//
// Failures: false (or 0) with a message composed into the caller's message
// area, a bounded text (null: the message is dropped). Only the count bytes
// given are ever read; they need no zero byte after them.

#include <cstdint>

// Leads the messages of these routines and of dwMimeBuffer.
inline constexpr const char* mimeBufferName = "MimeBuffer";

// What classify makes of the bytes received so far.
enum MimeKind : int32_t {
    mimeKindUnknown = 0,       // not a recognised HTTP message
    mimeKindShort = 1,         // 4 bytes or fewer so far
    mimeKindGetOpen = 2,       // "GET " request, header block not closed yet
    mimeKindGetComplete = 3,   // "GET " request ending exactly with its header block: complete
    mimeKindSizedOpen = 4,     // "POST " or "HTTP/", header block or body not all there yet
    mimeKindSizedComplete = 5, // "POST " or "HTTP/", header length + Content-Length bytes: complete
    mimeKindHttpOther = 6,     // starts with "HTTP" but not "HTTP/"
};

// Offset just past the first LF LF or CR LF CR LF of the count bytes,
// whichever comes first: "A: 1" CR LF LF "x" gives 7 (by LF LF). 0 when
// there is none ("MimeBuffer nl not found"); null bytes or count 0:
// "MimeBuffer NULL data".
uint32_t headerEnd(const char* bytes, uint32_t count, char* messageArea);

// True when the bytes are acceptable so far, with kind set; false on a
// definite error: "not found Content-Length" (a closed POST or reply head
// without it), "mimebuffer post too big <count> > <expected>" (more bytes
// than header and Content-Length), "mimebuffer get <header length> not = to
// end <count>" (bytes after a GET head), "MimeBuffer NULL data". Prefixes
// compare with exact case; a body without line ends is fine.
[[nodiscard]] bool classify(const char* bytes, uint32_t count, MimeKind& kind, char* messageArea);

// Capacity of the line text in which findHeader holds each line; longer
// lines are cut.
inline constexpr int32_t headerLineCapacity = 511;

// Finds the first line "<name>: " (name compared without regard to case,
// one blank after the colon required) and copies the rest of that line into
// value, a bounded text of the caller's size (cut at its capacity). It feeds
// the trace lines of the completion test and dwMimeBuffer only: a reply the
// HTTP client judges is read by its framing (net/http_reply_framing.h).
//
// Lines end at LF, CR or form feed, and one LF right after the end character
// goes with it: with CR LF ends the empty line closing the header block stops
// the search, but LF LF reads as one line end, so with LF-only ends the
// search goes on into the body. A last line without a line end is not read.
// Failures: "not found <name>" (also when an empty or blank line comes
// first), "MimeBuffer NULL data" (blank name), "MimeBuffer No MimeBuffer"
// (null text).
[[nodiscard]] bool findHeader(const char* name, const char* text, char* value, char* messageArea);
// As findHeader, over at most count bytes of text (a NUL ends it earlier).
[[nodiscard]] bool findHeaderWithin(const char* name, const char* text, uint32_t count, char* value,
                                    char* messageArea);

// The Content-Length value of the first count bytes of text: the value's
// first 11 characters, leading blanks removed, read like atol (an optional
// sign, then the leading digits; none gives 0). "not found Content-Length"
// without it.
[[nodiscard]] bool findContentLength(const char* text, uint32_t count, int64_t& length,
                                     char* messageArea);

// True when the count bytes begin with all of prefix (exact case).
bool bytesStartWith(const char* bytes, uint32_t count, const char* prefix);

// Messages shared with dwMimeBuffer; both return false.
bool mimeBufferNullData(char* messageArea); // "MimeBuffer NULL data"
bool mimeBufferMissing(char* messageArea);  // "MimeBuffer No MimeBuffer"
