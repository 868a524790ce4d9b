#pragma once
// The comma-separated parameters of one printer command.
//
//   "50,60,,Y" gives four fields: "50", "60", "" and "Y".

#include <cstdint>

inline constexpr int32_t commandFieldCapacity = 12;

struct CommandFields {
    const char* start[commandFieldCapacity]; // not owned: points into the command text
    int32_t length[commandFieldCapacity];
    int32_t count;
};

// Splits count bytes at commas; fields past the capacity are left out.
// Line ends inside the text belong to no field.
CommandFields splitCommandFields(const char* text, int32_t count);
// The field as a whole number; fallback when it is missing, empty or not a number.
int32_t fieldNumber(const CommandFields& fields, int32_t index, int32_t fallback);
// The field as a decimal fraction; fallback likewise.
double fieldReal(const CommandFields& fields, int32_t index, double fallback);
// The field's first character in upper case; fallback when empty.
char fieldLetter(const CommandFields& fields, int32_t index, char fallback);
