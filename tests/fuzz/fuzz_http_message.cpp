// A received HTTP message: classify, headerEnd, the header lookups,
// dwMimeBuffer and the reply framing (with the chunked decoding) over an
// exact-size copy with no zero byte after it, so the sanitizer catches any
// read past the count; and the same bytes made showable as a peer's text.

#include "net/http_message.h"
#include "net/http_mime_buffer.h"
#include "net/http_reply_framing.h"

#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/peer_text.h"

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
    if (classify(bytes, count, kind, message) &&
        (kind < mimeKindUnknown || kind > mimeKindHttpOther)) {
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

    for (const bool closed : {false, true}) {
        ReplyFrame frame;
        if (frameReply(bytes, count, closed, frame, message) != ReplyState::whole) {
            continue;
        }
        if (frame.framedLength > count || frame.headerLength > frame.framedLength) {
            std::abort();
        }
        if (frame.chunked) {
            std::vector<char> framed(exact.begin(), exact.begin() + frame.framedLength);
            const uint32_t decoded = decodeChunkedInPlace(framed.data(), frame);
            if (decoded < frame.headerLength || decoded > frame.framedLength) {
                std::abort();
            }
        }
    }
    int32_t status = 0;
    char reason[replyReasonCapacity + 1];
    if (readStatusLine(bytes, count, status, reason) && (status < 0 || status > 999)) {
        std::abort();
    }

    // No control character survives, in one byte or in UTF-8 (C2 80 to C2 9F).
    std::string shown = text;
    makePeerTextShowable(shown.data());
    for (size_t i = 0; shown[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        const auto next = static_cast<unsigned char>(shown[i + 1]);
        if (c < 32 || c == 127 || (c == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            std::abort();
        }
    }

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
