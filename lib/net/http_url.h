#pragma once
// A request target decoded: the whole target unescaped, and its path
// segments (split at "/" and "?") one after another, each ended by a NUL.
// "/a%20b?x" gives the text "/a b?x" and the segments "", "a b", "x".
//
// Failures: false with the message in the object's message area, and the
// object left cleared.

#include <cstdint>

// A leaf class with no virtual operations: it is final instead of carrying a
// virtual destructor.
class dwUrl final {
  public:
    dwUrl();
    ~dwUrl();
    dwUrl(const dwUrl&) = delete;
    dwUrl& operator=(const dwUrl&) = delete;

    // Clears, then decodes the target (url_escape.h: "+" is a blank, "%xx"
    // a byte). Failures: "url item is blank", "url unescape failure" (a "%"
    // without its two characters), the allocation message followed by " url".
    [[nodiscard]] bool Parse(const char* target);
    // The decoded text, followed by a zero byte; "" before a successful
    // Parse. It may hold NUL bytes of its own ("%00"): see TextLength.
    const char* Text() const;
    uint32_t TextLength() const { return textLength; }
    // The decoded segments, each followed by a NUL; null before a Parse.
    const char* Segments() const { return segments; }
    uint32_t SegmentsLength() const { return segmentsLength; }
    // Zeroes and frees both forms; the lengths become 0.
    void Clear();

    const char* Message() const { return message; }

  private:
    // Decodes target (length bytes) with one of the url_escape decoders into
    // a new block one zero byte longer than the result.
    [[nodiscard]] bool Decode(const char* target, int32_t length, bool splitSegments, char*& result,
                              uint32_t& resultLength);

    char message[64];        // last failure; blank when nothing has failed
    char* text;              // owned: textLength bytes and a zero byte; or null
    uint32_t textLength;     // bytes of the decoded text
    char* segments;          // owned: segmentsLength bytes and a zero byte; or null
    uint32_t segmentsLength; // bytes of the segments, their NULs included
};
