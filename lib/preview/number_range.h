#pragma once
// A command's number kept within the range the printer takes.
//
//   clampTo(12, 1, 10) is 10; clampTo(-3, 0, 1000) is 0.

#include <cstdint>

inline int32_t clampTo(int32_t value, int32_t lowest, int32_t highest) {
    return value < lowest ? lowest : (value > highest ? highest : value);
}
