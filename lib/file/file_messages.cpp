#include "file/file_messages.h"

void composeNotOpen(char* messageArea, const char* label) {
    composeLabelled(messageArea, label, {menuFile, wordNot, menuOpen});
}

void composeNullDataSize(char* messageArea, const char* label, int64_t size) {
    composeLabelled(messageArea, label, {wordNull, menuData, size});
}

void composeFailureNumber(char* messageArea, const char* label, int64_t number) {
    composeMessage(messageArea, {label, wordFailure, number});
}

void composeFailureOnName(char* messageArea, const char* label, int64_t number, const char* name) {
    composeMessage(messageArea, {label, wordFailure, number, touching(punctColon), name});
}
