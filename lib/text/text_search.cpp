#include "text/text_search.h"

#include "text/char_class.h"

#include <cstring>

bool textEquals(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

static bool sameChar(char a, char b, bool exactCase) {
    if (exactCase) {
        return a == b;
    }
    return toLower(static_cast<unsigned char>(a)) == toLower(static_cast<unsigned char>(b));
}

static bool startsWithCase(const char* text, const char* prefix, bool exactCase) {
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (*text == '\0' || !sameChar(*text, *prefix, exactCase)) {
            return false;
        }
    }
    return true;
}

bool startsWith(const char* text, const char* prefix) {
    return startsWithCase(text, prefix, true);
}

bool startsWithFolded(const char* text, const char* prefix) {
    return startsWithCase(text, prefix, false);
}

int32_t findText(const char* needle, const char* text, bool exactCase) {
    if (needle == nullptr || text == nullptr || *needle == '\0' || *text == '\0') {
        return -1;
    }
    for (int32_t start = 0; text[start] != '\0'; ++start) {
        int32_t j = 0;
        while (needle[j] != '\0' && text[start + j] != '\0' &&
               sameChar(needle[j], text[start + j], exactCase)) {
            ++j;
        }
        if (needle[j] == '\0') {
            return start;
        }
    }
    return -1;
}

int32_t findChar(const char* text, char c) {
    for (int32_t i = 0; text[i] != '\0'; i++) {
        if (text[i] == c) {
            return i;
        }
    }
    return -1;
}
