#include "preview/label_preview.h"

#include "preview/label_picture.h"
#include "preview/label_readers.h"
#include "preview/svg_writer.h"

#include "text/bounded_text.h"
#include "text/message.h"

#include <new>

namespace {

// 203, 300 and 600 dots per inch for 8, 12 and 24 dots per mm.
int32_t dotsPerInch(int32_t dotsPerMm) {
    return dotsPerMm == 8 ? 203 : dotsPerMm * 25;
}

constexpr int32_t defaultWidthInches = 4;
constexpr int32_t defaultHeightInches = 6;

} // namespace

bool isPrinterResolution(int32_t dotsPerMm) {
    return dotsPerMm == 8 || dotsPerMm == 12 || dotsPerMm == 24;
}

bool previewLabels(uint32_t language, const char* text, int32_t length, int32_t dotsPerMm,
                   dwBufferDynamic& svg, dwBufferDynamic& report, char* message) {
    const int32_t inch = dotsPerInch(dotsPerMm);
    // The picture holds every element of the text: too large for the stack.
    auto* picture = new (std::nothrow)
        dwLabelPicture(dotsPerMm, defaultWidthInches * inch, defaultHeightInches * inch);
    if (!checkMemory(picture, message)) {
        return false;
    }
    bool read = false;
    if (language == previewZpl) {
        read = readZpl(text, length, *picture);
    } else if (language == previewEpl) {
        read = readEpl(text, length, *picture);
    } else {
        read = readAsciiLines(text, length, *picture);
    }
    bool done = read;
    if (!read) {
        copyText(picture->Message(), message);
    } else {
        done = report.AddText(picture->Omissions(), message, 0) && writeSvg(*picture, svg, message);
    }
    delete picture;
    return done;
}
