#include "text/char_class.h"

bool isBlank(const char* text) {
    if (text == nullptr) {
        return true;
    }
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && *text != '\t') {
            return false;
        }
    }
    return true;
}

bool isBlankOrDot(const char* text) {
    if (text == nullptr) {
        return true;
    }
    int dots = 0;
    for (; *text != '\0'; ++text) {
        if (*text == '.') {
            ++dots;
        } else if (*text != ' ') {
            return false;
        }
    }
    return dots <= 1;
}

bool isLineEnd(int c) {
    return c == '\n' || c == '\f' || c == '\r';
}

bool isBlankOrTab(int c) {
    return c == ' ' || c == '\t';
}

bool isWhite(int c) {
    return isBlankOrTab(c) || isLineEnd(c);
}

bool isLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

bool isPathSeparator(int c) {
    return c == '/' || c == ':' || c == '\\';
}

int toLower(int c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

int toUpper(int c) {
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

int hexDigitValue(int c) {
    if (isDigit(c)) {
        return c - '0';
    }
    const int lower = toLower(c);
    if (lower >= 'a' && lower <= 'f') {
        return lower - 'a' + 10;
    }
    return -1;
}
