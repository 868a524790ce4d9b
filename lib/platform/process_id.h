#pragma once
// The identifier of the running process, as other programs see it.

#include <cstdint>

int32_t currentProcessId();
