#pragma once
// One complete HTTP message held with its measurements: a copy of the bytes
// (followed by a zero byte, so it also reads as a text), the total length,
// the header length (offset of the first body byte) and the body length.
//
// Load measures and copies; a loaded "GET /a%20b?x HTTP/1.0" LF LF gives the
// request target "/a%20b?x", and a reply "HTTP/1.0 200 OK" ... gives "1.0".
// Failures: false (or null) with the message in the buffer's message area,
// and the buffer left cleared.

#include "net/http_message.h"

#include <cstdint>

// A leaf class with no virtual operations: it is final instead of carrying a
// virtual destructor.
class dwMimeBuffer final {
  public:
    dwMimeBuffer();
    ~dwMimeBuffer();
    dwMimeBuffer(const dwMimeBuffer&) = delete;
    dwMimeBuffer& operator=(const dwMimeBuffer&) = delete;

    // Clears, classifies the count bytes and keeps a copy of them.
    // Failures: the messages of classify and headerEnd (a header block must
    // be closed), "MimeBuffer NULL data"; in strict mode also "mimebuffer not
    // mime data" (kind 0), "mimebuffer need more data" (kinds 1, 2 and 4), and
    // "MimeBuffer not POST Data <header length> <count>" when a message of
    // another kind than 5 or 6 carries a body. Without strict mode any
    // message with a closed header block loads.
    [[nodiscard]] bool Load(const char* bytes, uint32_t count, bool strict);

    // The request target as a new text (newDwCopy; the caller frees it with
    // releaseBlock): after "GET " (isPost false), or after "POST " or the five
    // bytes of "HTTP/" (isPost true), up to the first blank outside double
    // quotes, LF or NUL. Quotes switch quoting and stay in the target:
    // "GET "a b" HTTP/1.0" gives "a b" with its quotes. Null with
    // "MimeBuffer No MimeBuffer" (nothing loaded) or "MimeBuffer GET and POST
    // not found", or the allocation message.
    [[nodiscard]] char* RequestTarget(bool* isPost);

    // The named header lookups of findHeader over the loaded bytes, into the
    // caller's bounded value.
    [[nodiscard]] bool ContentType(char* value);
    [[nodiscard]] bool UserAgent(char* value);

    // Zeroes and frees the copy; the lengths become 0.
    void Clear();

    const char* Data() const { return data; }
    uint32_t TotalLength() const { return totalLength; }
    uint32_t HeaderLength() const { return headerLength; }
    uint32_t BodyLength() const { return bodyLength; }
    const char* Message() const { return message; }

  private:
    [[nodiscard]] bool Measure(const char* bytes, uint32_t count, bool strict);
    [[nodiscard]] bool KeepCopy(const char* bytes, uint32_t count);
    // Where the target starts, with isPost set; null when no method matches.
    const char* TargetStart(bool* isPost) const;

    char message[64];      // last failure; blank when nothing has failed
    char* data;            // owned: totalLength bytes and a zero byte; null when cleared
    uint32_t totalLength;  // bytes loaded
    uint32_t headerLength; // offset of the first body byte
    uint32_t bodyLength;   // totalLength - headerLength
};
