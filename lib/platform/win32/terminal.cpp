#include "platform/terminal.h"

#include <io.h>

bool isTerminal(int32_t handle) {
    return _isatty(handle) != 0;
}

// The run-time's terminal test is true for every character device already.
bool isCharacterDevice(int32_t handle) {
    return _isatty(handle) != 0;
}
