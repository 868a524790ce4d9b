#pragma once
// The present moment from the local clock: today's day number, the date and
// time texts of this moment, sortable stamps and a clock for timing waits.

#include <cstdint>

// Width of sortableStamp's text in characters.
inline constexpr int32_t stampWidth = 11;

// Today's day number; fills the targets that are given with dateText and
// timeText of the same moment. When the clock cannot be read, the day is
// noDate and the texts show zeros.
int32_t now(char* dateTarget, char* timeTarget);
// 11 digits for this moment: 6 for the day, 5 for the second of the day.
// Later moments sort after earlier ones, or before them with reverse set.
// "00000000000" when the clock cannot be read.
void sortableStamp(char* target, bool reverse);
// Hundredths of a second since local midnight.
int32_t clockCentiseconds();
