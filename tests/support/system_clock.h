#pragma once
// The local date and time read through the C++ and C run-times
// (system_clock, localtime), another way than the library reads its clock,
// for tests that check the library's texts of the present moment.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

struct SystemMoment {
    int32_t year;
    int32_t month; // 1 to 12
    int32_t day;
    int32_t secondOfDay; // 0 to 86399 (86400 on a leap second)

    // "mm/dd/yyyy"
    std::string DateText() const {
        char text[48];
        (void)std::snprintf(text, sizeof text, "%02d/%02d/%04d", static_cast<int>(month),
                            static_cast<int>(day), static_cast<int>(year));
        return text;
    }
};

// The seconds of the present moment from the clock the library reads. On
// Linux time() reads a coarse clock that lags the precise one by up to a
// tick, so right after a second boundary the library's reading would lie
// past an oracle read later; system_clock reads the precise one, as the
// library does. Windows has one clock for both.
inline std::time_t systemSeconds() {
#ifdef _WIN32
    return std::time(nullptr);
#else
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
#endif
}

inline SystemMoment systemMoment() {
    const std::time_t seconds = systemSeconds();
    std::tm local{};
#ifdef _WIN32
    (void)localtime_s(&local, &seconds);
#else
    (void)localtime_r(&seconds, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}

// True when second (of the day) lies from before to after, both read from
// the system around the library's reading; a midnight between them is
// allowed for.
inline bool secondBetween(int32_t second, const SystemMoment& before, const SystemMoment& after) {
    if (before.secondOfDay <= after.secondOfDay) {
        return second >= before.secondOfDay && second <= after.secondOfDay;
    }
    return second >= before.secondOfDay || second <= after.secondOfDay;
}
