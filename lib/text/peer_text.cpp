#include "text/peer_text.h"

#include <cstdint>
#include <cstring>

namespace {

bool isContinuation(unsigned char c) {
    return c >= 0x80 && c <= 0xBF;
}

// Bytes of the well-formed UTF-8 sequence at text (2 to 4), or 0 when none
// starts there. Overlong forms and surrogates are not well formed.
size_t utf8SequenceAt(const unsigned char* text) {
    const unsigned char lead = text[0];
    if (lead >= 0xC2 && lead <= 0xDF) {
        return isContinuation(text[1]) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return text[1] >= low && text[1] <= high && isContinuation(text[2]) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return text[1] >= low && text[1] <= high && isContinuation(text[2]) &&
                       isContinuation(text[3])
                   ? 4
                   : 0;
    }
    return 0;
}

// C0 controls, DEL, and the C1 controls as single bytes (0x80 to 0x9F that
// are no part of a UTF-8 character).
bool isControlByte(unsigned char c) {
    return c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F);
}

} // namespace

// In place: a C1 control in its UTF-8 form (C2 80 to C2 9F) is two bytes
// that become one "?", so the text can only get shorter. A NUL ends the
// text, so the look-ahead of utf8SequenceAt never passes it.
void makePeerTextShowable(char* text) {
    if (text == nullptr) {
        return;
    }
    size_t end = std::strlen(text);
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) {
        text[--end] = '\0';
    }
    auto* bytes = reinterpret_cast<unsigned char*>(text);
    size_t written = 0;
    for (size_t read = 0; read < end;) {
        const size_t sequence = utf8SequenceAt(bytes + read);
        if (sequence == 2 && bytes[read] == 0xC2 && bytes[read + 1] <= 0x9F) {
            bytes[written++] = static_cast<unsigned char>(shownInsteadOfControl);
        } else if (sequence > 0) {
            std::memmove(bytes + written, bytes + read, sequence);
            written += sequence;
        } else {
            const unsigned char c = bytes[read];
            bytes[written++] =
                isControlByte(c) ? static_cast<unsigned char>(shownInsteadOfControl) : c;
            read += 1;
            continue;
        }
        read += sequence;
    }
    bytes[written] = '\0';
}
