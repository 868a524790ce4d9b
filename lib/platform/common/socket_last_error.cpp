// The last socket error code, kept per thread like the system's own.

#include "platform/socket_errors.h"

namespace {

// Per thread, like errno: a call on one thread does not spoil another's code.
thread_local int32_t lastCode = 0;

} // namespace

int32_t socketLastError() {
    return lastCode;
}

void setSocketLastError(int32_t code) {
    lastCode = code;
}
