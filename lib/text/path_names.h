#pragma once
// File-name operations on bounded texts. Separators are "/", ":" and "\".

// Writes c right after the last non-blank character when it is not c already
// and the capacity has room; a blank text is left alone.
void ensureTrailingChar(int c, char* text);
void ensureTrailingBackslash(char* text);
void ensureTrailingSlash(char* text);
// Replaces or adds the extension of the last path segment: "label.txt" with
// "log" gives "label.log"; "dir.d\label" gives "dir.d\label.log". A blank
// extension blanks the text from its first "." on ("label.txt" -> "label").
void setExtension(char* text, const char* extension);
// The part after the last "." of the last path segment, or null when there is
// none or nothing follows it. A blank name gives null and "need file name".
const char* extensionOf(const char* name, char* messageArea);
