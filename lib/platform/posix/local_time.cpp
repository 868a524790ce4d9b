// Local calendar time through the POSIX clock and the re-entrant time-zone
// conversion, so no shared static result is involved.

#include "platform/local_time.h"

#include <ctime>

bool readLocalMoment(LocalMoment& moment) {
    moment = LocalMoment{};
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return false;
    }
    tm local{};
    if (localtime_r(&now.tv_sec, &local) == nullptr) {
        return false;
    }
    moment.year = local.tm_year + 1900;
    moment.month = local.tm_mon + 1;
    moment.day = local.tm_mday;
    moment.hours = local.tm_hour;
    moment.minutes = local.tm_min;
    moment.seconds = local.tm_sec;
    moment.centiseconds = static_cast<int32_t>(now.tv_nsec / 10000000);
    return true;
}
