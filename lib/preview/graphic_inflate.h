#pragma once
// zlib data inflated into a buffer of known size.

#include <cstdint>

// Inflates count bytes of zlib data into out, which has room for capacity
// bytes; true when the data is whole and fits.
[[nodiscard]] bool inflateGraphic(const uint8_t* data, uint32_t count, uint8_t* out,
                                  uint32_t capacity);
