#pragma once
// The shared vocabulary: every message, log line and console label is composed
// word by word from these three tables with the bounded-text primitives.
//
// How a message is composed:
//   copyText(first word, area)      replaces what the area held
//   appendWord(next word, area)     one blank before each further word
//   appendText(":", area)           punctuation and numbers that touch
//   appendWord(menuWord(menuX), area)  menu words without "&", lowered
// Example: "need file name" is copyText(word(wordNeed)),
// appendWord(menuWord(word(menuFile))), appendWord(menuWord(word(menuName))).
//
// A failing operation returns false (or null) and leaves its message in the
// message area; nothing is printed where a failure happens. message.h puts
// several pieces in at once (composeMessage).

#include <cstdint>

// Positions in the word table, one per row of vocabulary_words.inc.
enum WordPosition : int {
#define DW_WORD(position, name, text) name,
#include "text/vocabulary_words.inc"
#undef DW_WORD
    wordCount,
};

// Positions in the phrase table, one per row of vocabulary_phrases.inc.
enum PhrasePosition : int {
#define DW_PHRASE(position, name, text) name,
#include "text/vocabulary_phrases.inc"
#undef DW_PHRASE
    phraseCount,
};

// Positions in the punctuation table, one per row of vocabulary_punctuation.inc.
enum PunctuationPosition : int {
#define DW_PUNCTUATION(position, name, text) name,
#include "text/vocabulary_punctuation.inc"
#undef DW_PUNCTUATION
    punctuationCount,
};

// The tables, each indexed by its position enum; word and phrase tables end
// with a null entry.
extern const char* const wordTable[wordCount + 1];
extern const char* const phraseTable[phraseCount + 1];
extern const char* const punctuationTable[punctuationCount];

inline const char* word(WordPosition position) {
    return wordTable[position];
}
inline const char* phrase(PhrasePosition position) {
    return phraseTable[position];
}
inline const char* punctuation(PunctuationPosition position) {
    return punctuationTable[position];
}

// Capacity of the shared scratch text of menuWord, in characters.
inline constexpr int32_t menuWordCapacity = 191;

// The word without its hot-key "&", terminated and lowered, in a program-wide
// scratch text that the next call overwrites: "attac&H" gives "attach",
// " &Fax " gives " fax". Given the scratch text itself, returns it unchanged.
const char* menuWord(const char* menuText);
// The same without lowering: "&Label" gives "Label".
const char* menuWordKeepCase(const char* menuText);
// The work of both into any bounded text: copyText, removeChar("&"),
// terminateText, and lowerText when lower is set. Nothing when the target is
// null or is the word itself.
char* stripHotKey(const char* menuText, char* target, bool lower);

// Appends "s" (no blank) unless count is 1.
void plural(int64_t count, char* target);
