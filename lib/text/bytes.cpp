#include "text/bytes.h"

#include <cstring>

void fillBytes(void* buffer, int c, int32_t n) {
    if (buffer != nullptr && n > 0) {
        std::memset(buffer, c, static_cast<std::size_t>(n));
    }
}

void zeroBytes(void* buffer, int32_t n) {
    fillBytes(buffer, 0, n);
}

void moveBytes(const void* source, void* target, int32_t n) {
    if (source != nullptr && target != nullptr && n > 0) {
        std::memmove(target, source, static_cast<std::size_t>(n));
    }
}
