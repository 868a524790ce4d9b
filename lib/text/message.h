#pragma once
// Composing a message from several pieces in one call.
//
//   composeMessage(area, {wordNeed, menuFile, menuName});   // "need file name"
//   composeMessage(area, {"newDwCopy", "size"});            // values as texts
//   composeMessage(area, {"WSAStartup", wordFailure, touching(punctColon), 10091});
//                                        // "WSAStartup failure: 10091"
//
// Each piece is a table position or a value text. Menu words (and menu
// phrases) go in through menuWord, one at a time as they are appended, so two
// menu words in one message do not overwrite each other's scratch text.

#include "text/vocabulary.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

class MessagePiece {
  public:
    MessagePiece(WordPosition position);        // NOLINT: implicit by design
    MessagePiece(PhrasePosition position);      // NOLINT
    MessagePiece(PunctuationPosition position); // NOLINT
    MessagePiece(const char* value);            // NOLINT: a name or value, taken as it is
    // A number, written in decimal as a word of its own. Unsigned 64-bit
    // values do not all fit the signed form, so they are not taken.
    template <std::integral Number>
        requires(!std::same_as<Number, bool> && (std::is_signed_v<Number> || sizeof(Number) < 8))
    MessagePiece(Number value) // NOLINT
        : number(static_cast<int64_t>(value)), isNumber(true) {}

    // This piece put directly after the previous one, with no blank.
    MessagePiece Touching() const {
        MessagePiece piece = *this;
        piece.touchesPrevious = true;
        return piece;
    }

    // appendWord of the piece (appendText when it touches the previous one,
    // copyText when first is set).
    void PutInto(char* messageArea, bool first) const;

  private:
    const char* text = nullptr;   // not owned: a table entry or the caller's value
    int64_t number = 0;           // the value of a number piece
    bool isNumber = false;        // number rather than text
    bool menu = false;            // a menu word, put in without "&" and lowered
    bool touchesPrevious = false; // appended with no blank before it
};

// A piece put directly after the previous one, with no blank:
// {wordFailure, touching(punctColon)} gives "failure:".
inline MessagePiece touching(const MessagePiece& piece) { return piece.Touching(); }

// copyText of the first piece, then appendWord of each further one. A null
// message area is left alone, and then no piece is looked at.
void composeMessage(char* messageArea, std::initializer_list<MessagePiece> pieces);
// appendWord of every piece after what the area holds; nothing for a null area.
void appendWords(char* messageArea, std::initializer_list<MessagePiece> pieces);
// "<label>:" followed by the further pieces: "Read: file not open".
void composeLabelled(char* messageArea, const char* label,
                     std::initializer_list<MessagePiece> pieces);

// True when pointer is given; otherwise "not enough memory" and false.
[[nodiscard]] bool checkMemory(const void* pointer, char* messageArea);
// The message "not enough memory", and false.
bool notEnoughMemory(char* messageArea);
// True, with the message "NULL data", when pointer is null; false otherwise.
bool isNullData(const void* pointer, char* messageArea);
// The message "NULL data", and false.
bool nullData(char* messageArea);
