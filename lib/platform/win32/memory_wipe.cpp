#include "platform/memory_wipe.h"

#include <windows.h>

void wipeMemory(void* bytes, int32_t count) {
    if (bytes != nullptr && count > 0) {
        SecureZeroMemory(bytes, static_cast<SIZE_T>(count));
    }
}
