// Local calendar time from the system clock, already in the local time zone.

#include "platform/local_time.h"

#include <windows.h>

bool readLocalMoment(LocalMoment& moment) {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    moment.year = local.wYear;
    moment.month = local.wMonth;
    moment.day = local.wDay;
    moment.hours = local.wHour;
    moment.minutes = local.wMinute;
    moment.seconds = local.wSecond;
    moment.centiseconds = local.wMilliseconds / 10;
    return true;
}
