#include "text/peer_text.h"

#include "text/text_shaping.h"

#include <cstring>

void makePeerTextShowable(char* text) {
    if (text == nullptr) {
        return;
    }
    size_t end = std::strlen(text);
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) {
        text[--end] = '\0';
    }
    replaceControlChars(shownInsteadOfControl, text);
}
