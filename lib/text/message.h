#pragma once
// Composing a message from several pieces in one call.
//
//   composeMessage(area, {wordNeed, menuFile, menuName});   // "need file name"
//   composeMessage(area, {"newDwCopy", "size"});            // values as texts
//
// Each piece is a table position or a value text. Menu words (and menu
// phrases) go in through menuWord, one at a time as they are appended, so two
// menu words in one message do not overwrite each other's scratch text.

#include "text/vocabulary.h"

#include <initializer_list>

class MessagePiece {
  public:
    MessagePiece(WordPosition position);        // NOLINT: implicit by design
    MessagePiece(PhrasePosition position);      // NOLINT
    MessagePiece(PunctuationPosition position); // NOLINT
    MessagePiece(const char* value);            // NOLINT: a name or value, taken as it is

    // appendWord of the piece (copyText when first is set).
    void PutInto(char* messageArea, bool first) const;

  private:
    const char* text;  // not owned: a table entry or the caller's value
    bool menu = false; // a menu word, put in without "&" and lowered
};

// copyText of the first piece, then appendWord of each further one.
void composeMessage(char* messageArea, std::initializer_list<MessagePiece> pieces);
// appendWord of every piece after what the area holds.
void appendWords(char* messageArea, std::initializer_list<MessagePiece> pieces);
