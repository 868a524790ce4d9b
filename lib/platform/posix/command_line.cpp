#include "platform/command_line.h"

// Arguments reach a POSIX program as the bytes they were given in.
ProcessCommandLine readCommandLine(int32_t count, char** vector) {
    return {count, vector, nullptr};
}
