#include "file/file_messages.h"

#include "text/bounded_text.h"
#include "text/numbers.h"

void composeLabelled(char* messageArea, const char* label,
                     std::initializer_list<MessagePiece> pieces) {
    copyText(label, messageArea);
    appendText(punctuation(punctColon), messageArea);
    appendWords(messageArea, pieces);
}

void composeNotOpen(char* messageArea, const char* label) {
    composeLabelled(messageArea, label, {menuFile, wordNot, menuOpen});
}

void composeNullDataSize(char* messageArea, const char* label, int64_t size) {
    composeLabelled(messageArea, label, {"NULL", menuData});
    appendNumberWord(size, messageArea);
}

void composeFailureNumber(char* messageArea, const char* label, int64_t number) {
    composeMessage(messageArea, {label, wordFailure});
    appendNumberWord(number, messageArea);
}

void composeFailureOnName(char* messageArea, const char* label, int64_t number, const char* name) {
    composeFailureNumber(messageArea, label, number);
    appendText(punctuation(punctColon), messageArea);
    appendWord(name, messageArea);
}
