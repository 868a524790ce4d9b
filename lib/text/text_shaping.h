#pragma once
// Changing a text in place: case, leading blanks, removed and replaced
// characters. All of them keep the raw length (the NUL stays), except
// trimText, which terminates.

void lowerText(char* text);
void upperText(char* text);
// Shifts a non-blank text left over its leading spaces; the freed places at
// the end become blanks. A blank text is left alone.
void removeLeadingBlanks(char* text);
// removeLeadingBlanks, then terminateText.
void trimText(char* text);
// Takes every c out of the text together with the blanks right after it:
// "attac&H" gives "attacH", "a & b" gives "a b". c of space: nothing.
void removeChar(int c, char* text);
// pairs is a text of (from, to) character pairs; for each pair in order every
// from-character up to the NUL becomes the to-character.
void replaceChars(const char* pairs, char* text);
// One pair; nothing when from or to is NUL.
void replaceChar(int from, int to, char* text);
// Every control character (below 32, and 127) becomes to, so that text from
// a peer shown on the console cannot move the cursor, recolour or end the
// line: "a\x1b[2Jb" with '?' gives "a?[2Jb". Nothing when to is NUL.
void replaceControlChars(int to, char* text);
// Every "/" becomes "\".
void slashesToBackslashes(char* text);
