#pragma once
// The local calendar time of the present moment, read from the system clock.

#include <cstdint>

// One moment broken into local calendar fields.
struct LocalMoment {
    int32_t year;         // four digits, e.g. 2024
    int32_t month;        // 1 to 12
    int32_t day;          // 1 to 31
    int32_t hours;        // 0 to 23
    int32_t minutes;      // 0 to 59
    int32_t seconds;      // 0 to 60 (a leap second may show as 60)
    int32_t centiseconds; // hundredths within the second, 0 to 99
};

// Fills the moment from the clock in the local time zone; on failure all
// fields are 0 and the result is false.
[[nodiscard]] bool readLocalMoment(LocalMoment& moment);
