#include "platform/terminal.h"

#include <unistd.h>

bool isTerminal(int32_t handle) {
    return isatty(handle) == 1;
}
