#include "text/message.h"

#include "text/bounded_text.h"
#include "text/numbers.h"

// The menu words are rows menuAbout to menuYesAgain; plain words follow them.
MessagePiece::MessagePiece(WordPosition position)
    : text(word(position)), menu(position >= menuAbout && position <= menuYesAgain) {}

// Only the button phrases carry a hot-key mark; "&nbsp;" is markup and stays whole.
MessagePiece::MessagePiece(PhrasePosition position)
    : text(phrase(position)), menu(position >= phraseCancel && position <= phraseOk) {}

MessagePiece::MessagePiece(PunctuationPosition position) : text(punctuation(position)) {}

MessagePiece::MessagePiece(const char* value) : text(value) {}

void MessagePiece::PutInto(char* messageArea, bool first) const {
    if (isNumber) {
        if (first) {
            copyText("", messageArea);
        }
        if (touchesPrevious) {
            appendNumber(number, messageArea);
        } else {
            appendNumberWord(number, messageArea);
        }
        return;
    }
    const char* piece = menu ? menuWord(text) : text;
    if (first) {
        copyText(piece, messageArea);
    } else if (touchesPrevious) {
        appendText(piece, messageArea);
    } else {
        appendWord(piece, messageArea);
    }
}

// Without a message area nothing is composed, so no menu word passes
// through the scratch text of menuWord that a caller may still hold.
void composeMessage(char* messageArea, std::initializer_list<MessagePiece> pieces) {
    if (messageArea == nullptr) {
        return;
    }
    bool first = true;
    for (const MessagePiece& piece : pieces) {
        piece.PutInto(messageArea, first);
        first = false;
    }
}

void appendWords(char* messageArea, std::initializer_list<MessagePiece> pieces) {
    if (messageArea == nullptr) {
        return;
    }
    for (const MessagePiece& piece : pieces) {
        piece.PutInto(messageArea, false);
    }
}

void composeLabelled(char* messageArea, const char* label,
                     std::initializer_list<MessagePiece> pieces) {
    composeMessage(messageArea, {label, touching(punctColon)});
    appendWords(messageArea, pieces);
}

bool checkMemory(const void* pointer, char* messageArea) {
    if (pointer != nullptr) {
        return true;
    }
    return notEnoughMemory(messageArea);
}

bool notEnoughMemory(char* messageArea) {
    composeMessage(messageArea, {wordNot, "enough memory"});
    return false;
}

bool isNullData(const void* pointer, char* messageArea) {
    if (pointer != nullptr) {
        return false;
    }
    return !nullData(messageArea);
}

bool nullData(char* messageArea) {
    composeMessage(messageArea, {wordNull, menuData});
    return false;
}
