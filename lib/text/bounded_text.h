#pragma once
// Bounded texts: fixed-size character buffers kept full of blanks.
//
// A buffer of n bytes made by clearText holds n - 1 blanks and a NUL; the
// position of the NUL is its capacity. The writers below (copyText,
// overlayText, copyTextLimited, appendText, appendWord) write only over
// characters already there, so a text that does not fit is cut, never
// overflows, and the NUL never moves. terminateText moves the NUL to just
// after the last non-blank character, which shrinks the capacity to the
// text length: compose first, terminate once at the end.
//
// Only the space counts as padding; a tab is an ordinary character. Note
// that isBlank (text/char_class.h) also takes tabs as blank: "\t" is blank
// there, yet its textLength here is 1 and terminateText keeps the tab.
// Every operation accepts null texts and then does nothing (or returns 0).

#include <cstddef>
#include <cstdint>

// n - 1 blanks, then a NUL; with n of 0 or 1 just the NUL (n of 0: nothing).
void clearText(char* buffer, int32_t n);
// clearText, then the source laid over it (cut at the capacity).
void setText(char* buffer, int32_t n, const char* source);
// setText, then terminateText.
void setTextTrimmed(char* buffer, int32_t n, const char* source);

template <std::size_t N> void clearText(char (&buffer)[N]) {
    clearText(buffer, static_cast<int32_t>(N));
}
template <std::size_t N> void setText(char (&buffer)[N], const char* source) {
    setText(buffer, static_cast<int32_t>(N), source);
}
template <std::size_t N> void setTextTrimmed(char (&buffer)[N], const char* source) {
    setTextTrimmed(buffer, static_cast<int32_t>(N), source);
}

// Moves the NUL to just after the last non-blank character.
void terminateText(char* text);
// Position after the last character other than the space; 0 for null or blank.
int32_t textLength(const char* text);
// Characters before the NUL; 0 for null.
int32_t rawLength(const char* text);

// Copies source characters while the target has a non-NUL place, then blanks
// the rest of the target up to its NUL. A null source blanks the target.
void copyText(const char* source, char* target);
// Copies source characters over the target while both have one; no padding.
void overlayText(const char* source, char* target);
// As copyText, but at most n source characters.
void copyTextLimited(const char* source, char* target, int32_t n);
// Overlays the source right after the target's text length; cut at the NUL.
// A full target is left alone.
void appendText(const char* source, char* target);
// Overlays the source one place after the target's text length, so exactly
// one blank separates the words. On an all-blank target this leaves a
// leading blank: appendWord("x") on 7 blanks gives " x" and 5 blanks.
void appendWord(const char* source, char* target);
