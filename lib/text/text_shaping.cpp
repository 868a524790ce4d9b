#include "text/text_shaping.h"

#include "text/bounded_text.h"
#include "text/char_class.h"

void lowerText(char* text) {
    if (text == nullptr) {
        return;
    }
    for (; *text != '\0'; ++text) {
        *text = static_cast<char>(toLower(static_cast<unsigned char>(*text)));
    }
}

void upperText(char* text) {
    if (text == nullptr) {
        return;
    }
    for (; *text != '\0'; ++text) {
        *text = static_cast<char>(toUpper(static_cast<unsigned char>(*text)));
    }
}

// Shifts in place rather than through a heap copy, so it cannot fail: every
// character moves to a lower address, so copying forwards never reads a place
// already written.
void removeLeadingBlanks(char* text) {
    if (textLength(text) == 0) {
        return;
    }
    int32_t blanks = 0;
    while (text[blanks] == ' ') {
        ++blanks;
    }
    if (blanks == 0) {
        return;
    }
    int32_t i = 0;
    for (; text[i + blanks] != '\0'; ++i) {
        text[i] = text[i + blanks];
    }
    for (; text[i] != '\0'; ++i) {
        text[i] = ' ';
    }
}

void trimText(char* text) {
    removeLeadingBlanks(text);
    terminateText(text);
}

void removeChar(int c, char* text) {
    if (text == nullptr || c == ' ' || c == '\0') {
        return;
    }
    int32_t i = 0;
    while (text[i] != '\0') {
        if (static_cast<unsigned char>(text[i]) != static_cast<unsigned char>(c)) {
            ++i;
            continue;
        }
        // The removed character and the blanks after it go; look again here.
        text[i] = ' ';
        removeLeadingBlanks(text + i);
        if (text[i] == ' ') {
            ++i; // only blanks were left after it
        }
    }
}

void replaceChar(int from, int to, char* text) {
    if (text == nullptr || from == '\0' || to == '\0') {
        return;
    }
    for (; *text != '\0'; ++text) {
        if (static_cast<unsigned char>(*text) == static_cast<unsigned char>(from)) {
            *text = static_cast<char>(to);
        }
    }
}

void replaceControlChars(int to, char* text) {
    if (text == nullptr || to == '\0') {
        return;
    }
    for (; *text != '\0'; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        if (c < 32 || c == 127) {
            *text = static_cast<char>(to);
        }
    }
}

void replaceChars(const char* pairs, char* text) {
    if (pairs == nullptr) {
        return;
    }
    for (; pairs[0] != '\0' && pairs[1] != '\0'; pairs += 2) {
        replaceChar(static_cast<unsigned char>(pairs[0]), static_cast<unsigned char>(pairs[1]),
                    text);
    }
}

void slashesToBackslashes(char* text) {
    replaceChars("/\\", text);
}
