#include "preview/graphic_inflate.h"

#include <zlib.h>

bool inflateGraphic(const uint8_t* data, uint32_t count, uint8_t* out, uint32_t capacity) {
    uLongf written = capacity;
    return uncompress(out, &written, data, count) == Z_OK;
}
