#pragma once
// Words of the preview's messages, report lines and check findings that the
// shared vocabulary (text/vocabulary.h) does not hold, one row each in
// preview/preview_words.inc. Messages mix both tables through composeMessage:
//   "^GF at line 4: not drawn" is the command, previewWord(previewWordAtLine),
//   the number, touching(punctColon), previewWord(previewWordNotDrawn).

// Positions in the preview word table, one per row of preview_words.inc.
enum PreviewWordPosition : int {
#define DW_PREVIEW_WORD(position, name, text) name,
#include "preview/preview_words.inc"
#undef DW_PREVIEW_WORD
    previewWordCount,
};

// The texts, indexed by PreviewWordPosition, with a null entry after the last.
extern const char* const previewWordTable[previewWordCount + 1];

inline const char* previewWord(PreviewWordPosition position) {
    return previewWordTable[position];
}
