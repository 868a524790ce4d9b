// Console-handler-safe output: straight to the standard output handle, past
// the run-time's buffers and its locks.

#include "platform/signal_safe.h"

#include <stdlib.h>
#include <windows.h>

void writeOutputSignalSafe(const char* bytes, int32_t count) {
    const DWORD savedError = GetLastError();
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (bytes != nullptr && count > 0 && output != nullptr && output != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        if (!WriteFile(output, bytes, static_cast<DWORD>(count), &written, nullptr) ||
            written == 0) {
            break;
        }
        bytes += written;
        count -= static_cast<int32_t>(written);
    }
    SetLastError(savedError);
}

void exitImmediately(int32_t status) {
    _exit(status);
}
