// Readings of the local clock.

#include "text/clock.h"

#include "platform/local_time.h"
#include "text/bounded_text.h"
#include "text/calendar.h"
#include "text/numbers.h"
#include "text/text_shaping.h"
#include "text/time_text.h"
#include "text/vocabulary.h"

int32_t now(char* dateTarget, char* timeTarget) {
    LocalMoment moment{};
    // A failed reading leaves every field 0: no date, and texts of zeros.
    (void)readLocalMoment(moment);
    dateText(moment.year, moment.month, moment.day, dateTarget);
    timeText(moment.hours, moment.minutes, moment.seconds, timeTarget);
    return dayNumber(moment.year, moment.month, moment.day);
}

// Day and second go in right-aligned as d = day + 100000 and s = seconds, or
// as d = 900000 - day and s = 86400 - seconds when reversed, blanks as zeros:
// noon on day 15000 gives "11500043200".
void sortableStamp(char* target, bool reverse) {
    if (target == nullptr) {
        return;
    }
    char time[timeTextWidth + 1];
    const int32_t day = now(nullptr, time);
    const int32_t seconds = parseClock(time);
    clearText(target, stampWidth + 1);
    if (!isNoDate(day)) {
        char dayPart[7];
        char secondPart[6];
        clearText(dayPart);
        clearText(secondPart);
        formatInt(reverse ? 900000 - day : day + 100000, dayPart);
        formatInt(reverse ? 86400 - seconds : seconds, secondPart);
        overlayText(dayPart, target);
        overlayText(secondPart, target + 6);
    }
    replaceChars(punctuation(pairBlankToZero), target);
}

int32_t clockCentiseconds() {
    LocalMoment moment{};
    (void)readLocalMoment(moment);
    return moment.hours * 360000 + moment.minutes * 6000 + moment.seconds * 100 +
           moment.centiseconds;
}
