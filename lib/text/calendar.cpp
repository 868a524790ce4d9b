// Day numbers by closed formulas rather than year-by-year walks, so that far
// years cost no time and cannot overflow on the way.

#include "text/calendar.h"

namespace {

const int32_t noYear = -9999;
const int64_t lowestDayNumber = -1000000;

// Month lengths of a common year, January first.
const int32_t monthLengths[12] = {
    31, // January
    28, // February, 29 in leap years
    31, // March
    30, // April
    31, // May
    30, // June
    31, // July
    31, // August
    30, // September
    31, // October
    30, // November
    31, // December
};

// Days from 1 March of year 0 of the proleptic calendar to the date. Counting
// from March puts the leap day at the end of the counted year.
constexpr int64_t daysFromEpoch(int64_t year, int64_t month, int64_t day) {
    const int64_t y = month <= 2 ? year - 1 : year;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    const int64_t dayOfEraYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfEraYear;
    return era * 146097 + dayOfEra;
}

// The inverse of daysFromEpoch.
void dateFromEpoch(int64_t days, int64_t& year, int64_t& month, int64_t& day) {
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfEraYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfEraYear + 2) / 153;
    day = dayOfEraYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

constexpr int64_t day0 = daysFromEpoch(1960, 1, 1);

} // namespace

bool isNoDate(int32_t dayNumber) {
    return dayNumber == noDate || dayNumber < lowestDayNumber;
}

bool isLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t widenYear(int32_t year) {
    if (year < 0 || year >= 100) {
        return year;
    }
    return year < 30 ? 2000 + year : 1900 + year;
}

int32_t daysInMonth(int32_t year, int32_t month) {
    if (month < 1 || month > 12) {
        return 0;
    }
    return monthLengths[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

int32_t dayOfYear(int32_t year, int32_t month, int32_t day) {
    if (day < 1 || day > daysInMonth(year, month)) {
        return 0;
    }
    int32_t total = day;
    for (int32_t m = 1; m < month; ++m) {
        total += daysInMonth(year, m);
    }
    return total;
}

int32_t dayNumber(int32_t year, int32_t month, int32_t day) {
    year = widenYear(year);
    if (day < 1 || day > daysInMonth(year, month)) {
        return noDate;
    }
    const int64_t result = daysFromEpoch(year, month, day) - day0;
    if (result < INT32_MIN || result > INT32_MAX) {
        return noDate;
    }
    return static_cast<int32_t>(result);
}

void dateOf(int32_t dayNumber, int32_t& year, int32_t& month, int32_t& day) {
    if (isNoDate(dayNumber)) {
        year = month = day = 0;
        return;
    }
    int64_t y = 0;
    int64_t m = 0;
    int64_t d = 0;
    dateFromEpoch(day0 + dayNumber, y, m, d);
    year = static_cast<int32_t>(y);
    month = static_cast<int32_t>(m);
    day = static_cast<int32_t>(d);
}

int32_t yearOf(int32_t dayNumber, int32_t& dayOfYearOut) {
    if (isNoDate(dayNumber)) {
        dayOfYearOut = 0;
        return noYear;
    }
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    dateOf(dayNumber, year, month, day);
    dayOfYearOut = dayOfYear(year, month, day);
    return year;
}
