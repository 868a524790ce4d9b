#pragma once
// This process's id as the system's run-time gives it, for tests that check
// what the library made of it.

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

inline long systemProcessId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}
