// Base64: any text decodes without harm, and any bytes come back whole
// after an encode and a decode. The first byte picks the flags.

#include "text/base64.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const uint8_t flags = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const auto count = static_cast<uint32_t>(size - 1);
    const bool urlSafe = (flags & 1) != 0;

    dwBase64 decoder;
    if (decoder.Decode(text, count, (flags & 2) != 0, urlSafe)) {
        uint32_t length = 0;
        (void)decoder.Decoded(&length);
        (void)decoder.Encoded(&length);
    }

    dwBase64 encoder;
    if (!encoder.Encode(text, count, (flags & 4) != 0, urlSafe)) {
        return 0;
    }
    uint32_t encodedLength = 0;
    const char* encoded = encoder.Encoded(&encodedLength);
    dwBase64 back;
    uint32_t decodedLength = 0;
    const unsigned char* decoded = nullptr;
    if (back.Decode(encoded, encodedLength, false, urlSafe)) {
        decoded = back.Decoded(&decodedLength);
    }
    if (decoded == nullptr || decodedLength != count || std::memcmp(decoded, text, count) != 0) {
        std::abort(); // the round trip lost or changed bytes
    }
    return 0;
}
