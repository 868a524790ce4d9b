#pragma once
// The comma-separated parameters of one printer command, read the way the
// printer reads them: blanks after the command and around commas do not
// count, a decimal part of a whole number is ignored, and an empty or
// missing parameter takes the command's default.
//
//   " 50, 60.7,,Y" gives four fields: "50", "60.7", "" and "Y";
//   as whole numbers 50 and 60, the third the fallback.
//
// A parameter that is given but is no number is not guessed at: the reading
// function returns the fallback and marks the field unreadable, so that the
// reader can report it with its line instead of drawing at a made-up place.

#include <cstdint>

inline constexpr int32_t commandFieldCapacity = 12;
// Larger numbers than any label has are held at a million dots: a number
// read as this much may stand for more.
inline constexpr int32_t largestFieldNumber = 1000000;

struct CommandFields {
    const char* start[commandFieldCapacity]; // not owned: points into the command text
    int32_t length[commandFieldCapacity];
    int32_t count;
    // Bit n set: field n was asked for as a number and could not be read.
    // Set by the const reading functions, which is why it is mutable.
    mutable uint32_t unreadable;
};

// Splits count bytes at commas; fields past the capacity are left out.
// Line ends inside the text belong to no field.
CommandFields splitCommandFields(const char* text, int32_t count);
// The field as a whole number, a decimal part dropped ("203.2" is 203,
// "-5" is -5, past largestFieldNumber held there); fallback when it is
// missing or empty. Not a number ("2x",
// "-"): fallback, and the field is marked unreadable.
int32_t fieldNumber(const CommandFields& fields, int32_t index, int32_t fallback);
// The field as a decimal fraction ("2.5"); fallback and the mark likewise.
double fieldReal(const CommandFields& fields, int32_t index, double fallback);
// The field's first character in upper case; fallback when empty.
char fieldLetter(const CommandFields& fields, int32_t index, char fallback);
// The first field marked unreadable, or -1.
int32_t firstUnreadableField(const CommandFields& fields);
