#pragma once
// Dates and times as short fixed-width texts, and clock texts read back.
// Every writer clears its target to the width it gives, so the target must
// hold that many characters and the NUL.

#include <cstdint>

// Widths in characters of the texts below.
inline constexpr int32_t dateTextWidth = 10;  // mm/dd/yyyy
inline constexpr int32_t timeTextWidth = 8;   // hh:mm:ss
inline constexpr int32_t shortDateWidth = 7;  // ddMonyy
inline constexpr int32_t twelveHourWidth = 9; // hh:mm:ssa, or hh:mma (6)

// "05/07/2024" for 2024, 5, 7: month, day, year, zero-padded.
void dateText(int32_t year, int32_t month, int32_t day, char* target);
// "09:05:03" for 9, 5, 3.
void timeText(int32_t hours, int32_t minutes, int32_t seconds, char* target);
// "07Jan24" for 7 January 2024; no date gives a blank month: "00   00".
void shortDate(int32_t dayNumber, char* target);
// A time text hh:mm:ss or hhmm(ss) in 12-hour form with "a" or "p": 13:05:09
// gives " 1:05:09p", 00:30:00 "12:30:00a", 1230 "12:30p". Sources shorter
// than 8 characters give 6 characters without seconds; a blank source a
// blank target.
void twelveHourTime(const char* source, char* target);
// Seconds since midnight of hh:mm:ss, h:m:s or hhmmss (first 8 characters,
// a leading blank read as "0"): "01:02:03" and "010203" give 3723.
int32_t parseClock(const char* text);
