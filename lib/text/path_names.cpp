#include "text/path_names.h"

#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/message.h"
#include "text/vocabulary.h"

#include <cstring>

void ensureTrailingChar(int c, char* text) {
    int32_t length = textLength(text);
    if (length == 0 || static_cast<unsigned char>(text[length - 1]) == c) {
        return;
    }
    if (length < rawLength(text)) {
        text[length] = static_cast<char>(c);
    }
}

void ensureTrailingBackslash(char* text) {
    ensureTrailingChar('\\', text);
}

void ensureTrailingSlash(char* text) {
    ensureTrailingChar('/', text);
}

// Position of the "." of the last path segment, or -1.
static int32_t lastSegmentDot(const char* text, int32_t length) {
    for (int32_t i = length - 1; i >= 0; --i) {
        if (text[i] == '.') {
            return i;
        }
        if (isPathSeparator(static_cast<unsigned char>(text[i]))) {
            return -1;
        }
    }
    return -1;
}

void setExtension(char* text, const char* extension) {
    if (text == nullptr) {
        return;
    }
    if (isBlank(extension)) {
        const char* dot = std::strchr(text, '.');
        if (dot != nullptr && dot != text) {
            copyText(nullptr, text + (dot - text));
        }
        return;
    }
    int32_t dot = lastSegmentDot(text, textLength(text));
    if (dot >= 0) {
        copyText(extension, text + dot + 1);
        return;
    }
    appendText(".", text);
    appendText(extension, text);
}

const char* extensionOf(const char* name, char* messageArea) {
    int32_t length = textLength(name);
    if (length == 0) {
        composeMessage(messageArea, {wordNeed, menuFile, menuName});
        return nullptr;
    }
    int32_t dot = lastSegmentDot(name, length);
    if (dot < 0 || dot == length - 1) {
        return nullptr;
    }
    return name + dot + 1;
}
