#pragma once
// Base64 text to and from bytes (the standard 64-character alphabet with "="
// padding; the URL-safe form writes "-" for "+" and "_" for "/").
//
// One object holds both forms of its last conversion, each in an owned block
// followed by a zero byte, so either can be read back afterwards: after
// Encode, Decoded gives the input bytes; after Decode, Encoded gives the
// input as it was normalised. Blocks are zeroed before they are freed.

#include <cstdint>

// Flag arguments of Encode (lineBreaks, urlSafe) and Decode (spacesAsPlus, urlSafe).
inline constexpr bool base64OneLine = false;
inline constexpr bool base64LineBreaks = true;
inline constexpr bool base64Standard = false;
inline constexpr bool base64UrlSafe = true;
inline constexpr bool base64SpacesSkipped = false;
inline constexpr bool base64SpacesAsPlus = true;

// Characters of the base64 form of count bytes: 4 per started group of 3,
// and with line breaks 2 more per full line of 76.
int64_t base64EncodedSize(uint32_t count, bool lineBreaks);

// Writes the base64 form of count bytes (count > 0) to out, which has room
// for base64EncodedSize(count, lineBreaks) characters; adds no zero byte.
// For a caller that places the text in a block of its own, so a large input
// is not copied as dwBase64 keeps it.
void encodeBase64(const void* bytes, uint32_t count, bool lineBreaks, bool urlSafe, char* out);

// A leaf class with no virtual operations: it is final instead of carrying a
// virtual destructor.
class dwBase64 final {
  public:
    dwBase64();
    ~dwBase64();
    dwBase64(const dwBase64&) = delete;
    dwBase64& operator=(const dwBase64&) = delete;

    // The base64 form of count bytes: "Man" gives "TWFu", "M" gives "TQ==".
    // With line breaks, CR LF follows every full line of 76 characters
    // (also the last one). Null bytes or count 0: "need data".
    [[nodiscard]] bool Encode(const void* bytes, uint32_t count, bool lineBreaks, bool urlSafe);
    // The bytes of count characters of base64 text. Characters outside the
    // alphabet ("=", blanks, line ends, anything else) are skipped; a last
    // group of 3 or 2 characters gives 2 or 1 bytes, of 1 character none.
    // spacesAsPlus first turns every blank into "+" (a "+" that travelled
    // unescaped in a URL). Null text or count 0: "need data".
    [[nodiscard]] bool Decode(const char* text, uint32_t count, bool spacesAsPlus, bool urlSafe);

    // The encoded text and its length (when asked); null sets "no data found".
    const char* Encoded(uint32_t* outLength);
    // The decoded bytes and their count (when asked); null sets "no data found".
    const unsigned char* Decoded(uint32_t* outLength);
    // Zeroes and frees both forms; both lengths become 0.
    void Clear();

    const char* Message() const { return message; }

  private:
    void NeedData();
    // Hands out a form's length; a missing form sets "no data found".
    void ReportForm(const void* form, uint32_t formLength, uint32_t* outLength);
    // Copies count bytes into a new block with a zero byte after them.
    [[nodiscard]] char* CopyWithZero(const void* bytes, uint32_t count);

    char message[64];       // last failure; blank when nothing has failed
    unsigned char* decoded; // owned, zero byte after decodedLength bytes; or null
    uint32_t decodedLength; // bytes in decoded
    char* encoded;          // owned, zero byte after encodedLength characters; or null
    uint32_t encodedLength; // characters in encoded
};
