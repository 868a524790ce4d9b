#include "net/http_url.h"

#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/url_escape.h"

dwUrl::dwUrl() : text(nullptr), textLength(0), segments(nullptr), segmentsLength(0) {
    clearText(message);
}

dwUrl::~dwUrl() {
    Clear();
}

void dwUrl::Clear() {
    if (text != nullptr) {
        releaseWiped(text, static_cast<int32_t>(textLength) + 1);
    }
    if (segments != nullptr) {
        releaseWiped(segments, static_cast<int32_t>(segmentsLength) + 1);
    }
    text = nullptr;
    textLength = 0;
    segments = nullptr;
    segmentsLength = 0;
}

const char* dwUrl::Text() const {
    return text == nullptr ? "" : text;
}

bool dwUrl::Parse(const char* target) {
    Clear();
    if (isBlank(target)) {
        composeMessage(message, {wordUrl, phraseItemIsBlank});
        return false;
    }
    const int32_t length = rawLength(target);
    if (!Decode(target, length, false, text, textLength) ||
        !Decode(target, length, true, segments, segmentsLength)) {
        Clear();
        return false;
    }
    return true;
}

bool dwUrl::Decode(const char* target, int32_t length, bool splitSegments, char*& result,
                   uint32_t& resultLength) {
    // Decoding never lengthens a text, so a work area of its length is room enough.
    char* work = newDwBuffer(length, message, dwZeroFilled, nullptr);
    if (work == nullptr) {
        appendWords(message, {wordUrl});
        return false;
    }
    int32_t decoded = length;
    const bool done =
        splitSegments ? splitPath(target, work, &decoded) : unescape(target, work, &decoded);
    if (done) {
        result = newDwBuffer(decoded + 1, message, dwZeroFilled, nullptr);
        if (result == nullptr) {
            appendWords(message, {wordUrl});
        } else {
            moveBytes(work, result, decoded);
            resultLength = static_cast<uint32_t>(decoded);
        }
    } else {
        composeMessage(message, {wordUrl, "unescape", wordFailure});
    }
    releaseWiped(work, length);
    return done && result != nullptr;
}
