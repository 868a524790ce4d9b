#include "text/bounded_text.h"

#include <cstring>

void clearText(char* buffer, int32_t n) {
    if (buffer == nullptr || n <= 0) {
        return;
    }
    std::memset(buffer, ' ', static_cast<std::size_t>(n - 1));
    buffer[n - 1] = '\0';
}

void setText(char* buffer, int32_t n, const char* source) {
    clearText(buffer, n);
    if (source != nullptr && n > 0) {
        overlayText(source, buffer);
    }
}

void setTextTrimmed(char* buffer, int32_t n, const char* source) {
    setText(buffer, n, source);
    if (n > 0) {
        terminateText(buffer);
    }
}

void terminateText(char* text) {
    if (text != nullptr) {
        text[textLength(text)] = '\0';
    }
}

int32_t textLength(const char* text) {
    int32_t length = rawLength(text);
    while (length > 0 && text[length - 1] == ' ') {
        --length;
    }
    return length;
}

int32_t rawLength(const char* text) {
    return text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text));
}

// Blanks the target from position on, up to its NUL.
static void blankFrom(char* target, int32_t position) {
    while (target[position] != '\0') {
        target[position++] = ' ';
    }
}

void copyText(const char* source, char* target) {
    copyTextLimited(source, target, INT32_MAX);
}

void overlayText(const char* source, char* target) {
    if (source == nullptr || target == nullptr) {
        return;
    }
    for (int32_t i = 0; source[i] != '\0' && target[i] != '\0'; ++i) {
        target[i] = source[i];
    }
}

void copyTextLimited(const char* source, char* target, int32_t n) {
    if (target == nullptr) {
        return;
    }
    int32_t i = 0;
    if (source != nullptr) {
        for (; i < n && source[i] != '\0' && target[i] != '\0'; ++i) {
            target[i] = source[i];
        }
    }
    blankFrom(target, i);
}

void appendText(const char* source, char* target) {
    int32_t length = textLength(target);
    if (length < rawLength(target)) {
        overlayText(source, target + length);
    }
}

void appendWord(const char* source, char* target) {
    int32_t length = textLength(target);
    if (length + 1 < rawLength(target)) {
        overlayText(source, target + length + 1);
    }
}
