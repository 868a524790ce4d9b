#include "platform/terminal.h"

#include <sys/stat.h>
#include <unistd.h>

bool isTerminal(int32_t handle) {
    return isatty(handle) == 1;
}

bool isCharacterDevice(int32_t handle) {
    struct stat status {};
    return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}
