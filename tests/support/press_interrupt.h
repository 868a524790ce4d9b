#pragma once
// Presses Ctrl-C for the running process, as a test's child does to reach
// the interrupt handler.
//
// POSIX: the interrupt signal, handled before this returns. Windows: Ctrl-C
// on a console of the process's own; the system runs the console control
// handler on a thread of its own, so this waits for it (a handler that ends
// the process ends the wait). One that lets the program go on gives no sign,
// so the wait is long enough for it to have run.

#ifdef _WIN32
#include "support/windows_headers.h"

#include <chrono>
#include <thread>
#else
#include <csignal>
#endif

inline void pressInterrupt() {
#ifdef _WIN32
    FreeConsole();
    AllocConsole();
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
#else
    raise(SIGINT);
#endif
}
