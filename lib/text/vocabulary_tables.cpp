// The word, phrase and punctuation tables, expanded from the one-row-per-entry
// lists (text/vocabulary_words.inc, vocabulary_phrases.inc,
// vocabulary_punctuation.inc). The enum in vocabulary.h numbers the rows in
// list order; the checks below hold each row to the position it states, so
// a row inserted, dropped or moved fails the build at the first row it shifts.

#include "text/vocabulary.h"

#define DW_WORD(position, name, text)                                                              \
    static_assert((name) == (position), #name " is not at its stated position");
#include "text/vocabulary_words.inc"
#undef DW_WORD

#define DW_PHRASE(position, name, text)                                                            \
    static_assert((name) == (position), #name " is not at its stated position");
#include "text/vocabulary_phrases.inc"
#undef DW_PHRASE

#define DW_PUNCTUATION(position, name, text)                                                       \
    static_assert((name) == (position), #name " is not at its stated position");
#include "text/vocabulary_punctuation.inc"
#undef DW_PUNCTUATION

const char* const wordTable[wordCount + 1] = {
#define DW_WORD(position, name, text) text,
#include "text/vocabulary_words.inc"
#undef DW_WORD
    nullptr, // end marker
};

const char* const phraseTable[phraseCount + 1] = {
#define DW_PHRASE(position, name, text) text,
#include "text/vocabulary_phrases.inc"
#undef DW_PHRASE
    nullptr, // end marker
};

const char* const punctuationTable[punctuationCount] = {
#define DW_PUNCTUATION(position, name, text) text,
#include "text/vocabulary_punctuation.inc"
#undef DW_PUNCTUATION
};
