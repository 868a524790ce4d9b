#include "preview/label_language.h"

#include "text/char_class.h"

namespace {

bool holdsLabelStart(const char* text, int32_t length) {
    for (int32_t at = 0; at + 2 < length; at++) {
        if (text[at] == '^' && toUpper(static_cast<unsigned char>(text[at + 1])) == 'X' &&
            toUpper(static_cast<unsigned char>(text[at + 2])) == 'A') {
            return true;
        }
    }
    return false;
}

// "P1", "P12", "P1,1": the EPL print command.
bool isPrintLine(const char* line, int32_t count) {
    if (count < 2 || line[0] != 'P' || !isDigit(static_cast<unsigned char>(line[1]))) {
        return false;
    }
    for (int32_t at = 2; at < count; at++) {
        if (!isDigit(static_cast<unsigned char>(line[at])) && line[at] != ',') {
            return false;
        }
    }
    return true;
}

} // namespace

LanguageGuess guessLanguage(const char* text, int32_t length) {
    if (holdsLabelStart(text, length)) {
        return guessZpl;
    }
    bool cleared = false;
    bool printed = false;
    int32_t from = 0;
    for (int32_t at = 0; at <= length; at++) {
        if (at < length && text[at] != '\n') {
            continue;
        }
        int32_t end = at;
        while (end > from && isWhite(static_cast<unsigned char>(text[end - 1]))) {
            end--;
        }
        cleared = cleared || (end - from == 1 && text[from] == 'N');
        printed = printed || isPrintLine(text + from, end - from);
        from = at + 1;
    }
    return cleared && printed ? guessEpl : guessNone;
}
