// The header lines of a reply, as text up to its first NUL, at each HTTP
// level; the kept slots must read back as texts.

#include "net/http_lines.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    dwHttp http;
    http.SetLevel(data[0] % 3);
    if (http.ParseReplyHeaders(text.c_str())) {
        for (int32_t slot = 0; slot < httpSlotCount; slot++) {
            const char* value = http.Slot(slot);
            if (value != nullptr) {
                (void)std::strlen(value);
            }
        }
    }
    return 0;
}
