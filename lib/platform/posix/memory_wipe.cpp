#include "platform/memory_wipe.h"

#include <cstddef>
#include <string.h>

void wipeMemory(void* bytes, int32_t count) {
    if (bytes != nullptr && count > 0) {
        explicit_bzero(bytes, static_cast<std::size_t>(count));
    }
}
