// The console interrupt through the console control handler. The system
// calls it on a thread of its own while the main thread goes on; the handler
// given here runs there, and returning marks the event as handled, so the
// process is not ended by the system.

#include "platform/interrupt_signal.h"

#include <atomic>
#include <windows.h>

namespace {

std::atomic<InterruptHandler> installedHandler{nullptr};

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    InterruptHandler handler = installedHandler.load();
    if (handler == nullptr) {
        return FALSE;
    }
    handler(interruptSignal);
    return TRUE;
}

} // namespace

bool installInterruptHandler(InterruptHandler handler) {
    installedHandler.store(handler);
    return SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
}
