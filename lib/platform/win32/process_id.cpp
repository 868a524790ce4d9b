#include "platform/process_id.h"

#include <windows.h>

int32_t currentProcessId() {
    return static_cast<int32_t>(GetCurrentProcessId());
}
