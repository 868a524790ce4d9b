// The preview word table, expanded from preview/preview_words.inc. The checks
// below hold each row to the position it states, so a row inserted, dropped
// or moved fails the build at the first row it shifts.

#include "preview/preview_words.h"

#define DW_PREVIEW_WORD(position, name, text)                                                      \
    static_assert((name) == (position), #name " is not at its stated position");
#include "preview/preview_words.inc"
#undef DW_PREVIEW_WORD

const char* const previewWordTable[previewWordCount + 1] = {
#define DW_PREVIEW_WORD(position, name, text) text,
#include "preview/preview_words.inc"
#undef DW_PREVIEW_WORD
    nullptr, // end marker
};
