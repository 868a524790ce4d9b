#pragma once
// Byte moves over plain memory areas (not bounded texts).

#include <cstdint>

void fillBytes(void* buffer, int c, int32_t n);
void zeroBytes(void* buffer, int32_t n);
// Copies n bytes, correctly also when the two areas overlap.
void moveBytes(const void* source, void* target, int32_t n);
