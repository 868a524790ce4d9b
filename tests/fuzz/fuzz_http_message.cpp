// A received HTTP message: classify, headerEnd, the header lookups and
// dwMimeBuffer over an exact-size copy with no zero byte after it, so the
// sanitizer catches any read past the count.

#include "net/http_message.h"
#include "net/http_mime_buffer.h"

#include "text/bounded_text.h"
#include "text/heap_block.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> exact(data, data + size);
    const char* bytes = exact.empty() ? nullptr : exact.data();
    const auto count = static_cast<uint32_t>(size);
    char message[64];
    clearText(message);

    if (headerEnd(bytes, count, message) > count) {
        std::abort();
    }
    MimeKind kind = mimeKindUnknown;
    if (classify(bytes, count, kind, message) && (kind < mimeKindUnknown || kind > mimeKindHttpOther)) {
        std::abort();
    }
    char value[32];
    clearText(value);
    (void)findHeaderWithin("Content-Length", bytes, count, value, message);
    int64_t length = 0;
    (void)findContentLength(bytes, count, length, message);
    const std::string text(exact.begin(), exact.end());
    clearText(value);
    (void)findHeader("Server", text.c_str(), value, message);

    dwMimeBuffer buffer;
    for (const bool strict : {false, true}) {
        if (!buffer.Load(bytes, count, strict)) {
            continue;
        }
        if (buffer.HeaderLength() + buffer.BodyLength() != count) {
            std::abort();
        }
        bool isPost = false;
        releaseBlock(buffer.RequestTarget(&isPost));
        clearText(value);
        (void)buffer.UserAgent(value);
        clearText(value);
        (void)buffer.ContentType(value);
    }
    return 0;
}
