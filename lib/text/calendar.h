#pragma once
// Day numbers: calendar dates counted in days from 1 January 1960 (day 0) in
// the Gregorian calendar. 31 December 1959 is -1, 31 December 2000 is 14975.
// A year from 0 to 99 is a two-digit year: below 30 it means 2000 + year,
// else 1900 + year.

#include <cstdint>

// The day number of every date that cannot be built.
inline constexpr int32_t noDate = -99999;

// True for noDate and for day numbers below -1000000, which count the same.
bool isNoDate(int32_t dayNumber);
// Divisible by 4 and not by 100, or divisible by 400.
bool isLeapYear(int32_t year);
// 2-digit years widened as above; any other year unchanged: 24 gives 2024.
int32_t widenYear(int32_t year);

// Day number of the date, or noDate when the month is not 1 to 12, the day
// not within the month, or the result does not fit in 32 bits.
int32_t dayNumber(int32_t year, int32_t month, int32_t day);
// The calendar date of a day number; all three 0 for no date.
void dateOf(int32_t dayNumber, int32_t& year, int32_t& month, int32_t& day);
// The year of a day number and the 1-based day within it; -9999 and 0 for no
// date.
int32_t yearOf(int32_t dayNumber, int32_t& dayOfYearOut);
// 28 to 31; 0 for a month outside 1 to 12.
int32_t daysInMonth(int32_t year, int32_t month);
// The 1-based day within the year; 0 for a day outside the month.
int32_t dayOfYear(int32_t year, int32_t month, int32_t day);
