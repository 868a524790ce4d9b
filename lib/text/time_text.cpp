// Fixed-width date and time texts.

#include "text/time_text.h"

#include "text/bounded_text.h"
#include "text/calendar.h"
#include "text/char_class.h"
#include "text/numbers.h"
#include "text/text_shaping.h"
#include "text/vocabulary.h"

namespace {

const char* const monthNames[12] = {
    "January",   // 1
    "February",  // 2
    "March",     // 3
    "April",     // 4
    "May",       // 5
    "June",      // 6
    "July",      // 7
    "August",    // 8
    "September", // 9
    "October",   // 10
    "November",  // 11
    "December",  // 12
};

// Writes value right-aligned and zero-padded over width characters at target
// (a wider number keeps its leading digits): 7 in width 2 gives "07".
void putZeroPadded(int32_t value, int32_t width, char* target) {
    char picture[16];
    clearText(picture, width + 1);
    formatInt(value, picture);
    replaceChars(punctuation(pairBlankToZero), picture);
    overlayText(picture, target);
}

// Three zero-padded numbers joined by a separator; the target is cleared to
// their width: {9, 5, 3} in widths {2, 2, 2} with ":" gives "09:05:03".
void putJoined(const int32_t (&values)[3], const int32_t (&widths)[3], char separator,
               char* target) {
    if (target == nullptr) {
        return;
    }
    clearText(target, widths[0] + widths[1] + widths[2] + 3);
    int32_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            target[at++] = separator;
        }
        putZeroPadded(values[i], widths[i], target + at);
        at += widths[i];
    }
}

} // namespace

void dateText(int32_t year, int32_t month, int32_t day, char* target) {
    putJoined({month, day, year}, {2, 2, 4}, '/', target);
}

void timeText(int32_t hours, int32_t minutes, int32_t seconds, char* target) {
    putJoined({hours, minutes, seconds}, {2, 2, 2}, ':', target);
}

void shortDate(int32_t dayNumber, char* target) {
    if (target == nullptr) {
        return;
    }
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    dateOf(dayNumber, year, month, day);
    clearText(target, shortDateWidth + 1);
    putZeroPadded(day, 2, target);
    if (month >= 1 && month <= 12) {
        for (int i = 0; i < 3; ++i) {
            target[2 + i] = monthNames[month - 1][i];
        }
    }
    putZeroPadded(year % 100, 2, target + 5);
}

// The hour in 12-hour form, right-aligned in two places, then ":" and the
// minutes, ":" and the seconds when the target is wide enough, and "a" or "p".
void twelveHourTime(const char* source, char* target) {
    if (target == nullptr) {
        return;
    }
    char time[twelveHourWidth + 1];
    setTextTrimmed(time, source);
    const bool withSeconds = textLength(time) >= timeTextWidth;
    clearText(target, withSeconds ? twelveHourWidth + 1 : 7);
    if (isBlank(time)) {
        return;
    }
    // Digit pairs at 0, 3 and 6 in hh:mm:ss, at 0, 2 and 4 in hhmmss.
    const int32_t step = time[2] == ':' ? 3 : 2;
    char hourDigits[3] = {time[0], time[1], 0};
    int32_t hour = parseLong(hourDigits);
    const char suffix = hour >= 12 ? 'p' : 'a';
    if (hour >= 13) {
        hour -= 12;
    }
    if (hour == 0) {
        hour = 12;
    }
    char hourText[3];
    clearText(hourText);
    formatInt(hour, hourText);
    int32_t at = 0;
    target[at++] = hourText[0];
    target[at++] = hourText[1];
    target[at++] = ':';
    target[at++] = time[step];
    target[at++] = time[step + 1];
    if (withSeconds) {
        const int32_t seconds = 2 * step;
        target[at++] = ':';
        target[at++] = time[seconds];
        target[at++] = time[seconds + 1];
    }
    target[at] = suffix;
}

// Digits are read two at a time; a non-digit or a third digit closes a
// number, so "1:2:3", "01:02:03" and "010203" all read 1, 2 and 3.
int32_t parseClock(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    int32_t numbers[3] = {0, 0, 0};
    int32_t found = 0;   // numbers closed so far
    int32_t current = 0; // value of the number being read
    int32_t digits = 0;  // digits in it
    const auto close = [&] {
        if (found < 3) {
            numbers[found] = current;
        }
        ++found;
        current = 0;
        digits = 0;
    };
    for (int32_t i = 0; i < timeTextWidth && text[i] != 0; ++i) {
        const char c = i == 0 && text[i] == ' ' ? '0' : text[i];
        if (!isDigit(c)) {
            close();
            continue;
        }
        if (digits == 2) {
            close();
        }
        current = current * 10 + (c - '0');
        ++digits;
    }
    close();
    return numbers[0] * 3600 + numbers[1] * 60 + numbers[2];
}
