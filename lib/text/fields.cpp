#include "text/fields.h"

#include "text/char_class.h"

int32_t nextField(const char* text, char* target, int32_t start, int separator) {
    if (text == nullptr || target == nullptr || start < 0) {
        return 0;
    }
    int32_t position = start;
    int32_t written = 0;
    while (text[position] != '\0' &&
           static_cast<unsigned char>(text[position]) != static_cast<unsigned char>(separator)) {
        if (target[written] == '\0') {
            return 0; // the target is full
        }
        target[written++] = text[position++];
    }
    target[written] = '\0';
    return text[position] == '\0' ? 0 : position + 1;
}

bool nextLine(const char* text, char* target, int32_t& position) {
    if (text == nullptr || position < 0) {
        return false;
    }
    int32_t written = 0;
    while (text[position] != '\0' && !isLineEnd(static_cast<unsigned char>(text[position]))) {
        if (target != nullptr && target[written] != '\0') {
            target[written++] = text[position];
        }
        ++position;
    }
    if (text[position] == '\0') {
        return false;
    }
    ++position;
    if (text[position] == '\n') {
        ++position;
    }
    return true;
}
