// URL escaping: unescape and splitPath over any text into an output of a
// size the input picks (exact size: the sanitizer sees any write past it),
// and escape then unescape gives the bytes back.

#include "text/heap_block.h"
#include "text/url_escape.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Decodes text into an exact-size output of capacity bytes.
void decodeInto(const std::string& text, int32_t capacity, bool split) {
    std::vector<char> output(static_cast<size_t>(capacity));
    int32_t size = capacity;
    const bool decoded = split ? splitPath(text.c_str(), output.data(), &size)
                               : unescape(text.c_str(), output.data(), &size);
    if (decoded && (size < 0 || size > capacity)) {
        std::abort(); // a count outside the output
    }
}

void roundTrip(const uint8_t* bytes, size_t count, bool encodeSpaces) {
    char message[64];
    message[0] = '\0';
    int32_t escapedLength = 0;
    char* escaped = escape(bytes, static_cast<int32_t>(count), &escapedLength, message, encodeSpaces);
    if (escaped == nullptr) {
        return;
    }
    std::vector<char> output(count + 1);
    auto size = static_cast<int32_t>(output.size());
    const std::string text(escaped, static_cast<size_t>(escapedLength));
    releaseBlock(escaped);
    // "/" and "\" travel as their own codes and come back; the raw bytes
    // 0xEE and 0xEF come back as "/" and "\" (a documented folding).
    const bool foldable =
        std::memchr(bytes, 0xEE, count) != nullptr || std::memchr(bytes, 0xEF, count) != nullptr;
    if (!unescape(text.c_str(), output.data(), &size)) {
        std::abort(); // the escaped form must always decode
    }
    if (!foldable && (size != static_cast<int32_t>(count) || std::memcmp(output.data(), bytes, count) != 0)) {
        std::abort(); // the round trip changed the bytes
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int32_t capacity = data[0] % 64 + 1;
    decodeInto(text.c_str(), capacity, false);
    decodeInto(text.c_str(), capacity, true);
    decodeInto(text.c_str(), static_cast<int32_t>(text.size()) + 1, false);
    decodeInto(text.c_str(), static_cast<int32_t>(text.size()) + 1, true);
    if (size > 1) {
        roundTrip(data + 1, size - 1, (data[0] & 0x80) != 0);
    }
    return 0;
}
