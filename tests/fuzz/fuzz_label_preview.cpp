// Label previews: any label text in any of the three languages draws
// without harm, and the picture stays one SVG document whose text holds no
// control characters (XML forbids them). The first byte picks the language
// and the resolution.

#include "preview/label_preview.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) {
        return 0;
    }
    constexpr int32_t resolutions[] = {8, 12, 24};
    const uint32_t language = data[0] % 3U;
    const int32_t dotsPerMm = resolutions[(data[0] / 3U) % 3U];
    dwBufferDynamic svg;
    dwBufferDynamic report;
    char message[128];
    std::memset(message, ' ', sizeof message - 1);
    message[sizeof message - 1] = '\0';
    if (!previewLabels(language, reinterpret_cast<const char*>(data + 1),
                       static_cast<int32_t>(size - 1), dotsPerMm, svg, report, message)) {
        return 0;
    }
    uint32_t length = 0;
    const char* picture = svg.Contents(&length);
    constexpr char end[] = "</svg>\n";
    if (picture == nullptr || length < sizeof end ||
        std::memcmp(picture + length - (sizeof end - 1), end, sizeof end - 1) != 0) {
        std::abort(); // the document is not whole
    }
    for (uint32_t at = 0; at < length; at++) {
        const auto c = static_cast<unsigned char>(picture[at]);
        if ((c < 0x20 && c != '\n') || c == 0x7F) {
            std::abort(); // a control character reached the document
        }
    }
    return 0;
}
