#include "platform/terminal.h"

#include <io.h>

bool isTerminal(int32_t handle) {
    return _isatty(handle) != 0;
}
