#include "console/trace_format.h"

#include "text/bounded_text.h"
#include "text/bytes.h"
#include "text/char_class.h"
#include "text/clock.h"
#include "text/heap_block.h"
#include "text/text_shaping.h"
#include "text/time_text.h"

namespace {

// Where the label goes after a time stamp (" 1:05:09p" and a blank).
constexpr int32_t stampedLabelColumn = twelveHourWidth + 1;
// Where the label of a separator goes.
constexpr int32_t separatorLabelColumn = 8;
constexpr int32_t separatorWidthPerCount = 10;

// The 12-hour time of now at the start of the line: " 1:05:09p".
void putTimeStamp(char* line) {
    char clock[timeTextWidth + 1];
    clearText(clock);
    now(nullptr, clock);
    char stamp[twelveHourWidth + 1];
    clearText(stamp);
    twelveHourTime(clock, stamp);
    overlayText(stamp, line);
}

// A blank text of length - 1 characters, or null; no failure is reported.
char* blankLine(int64_t length) {
    if (length < 1 || length > maxBlockSize) {
        return nullptr;
    }
    char message[64];
    clearText(message);
    return newDwCopy(nullptr, static_cast<int32_t>(length), message, nullptr);
}

} // namespace

dwConsoleSupFmt::dwConsoleSupFmt()
    : stampOn(1), savedStampOn(1), labelColumn(22), savedLabelColumn(22) {
    clearText(label);
    clearText(savedLabel);
}

dwConsoleSupFmt::~dwConsoleSupFmt() = default;

char* dwConsoleSupFmt::FormatTraceLine(const char* label, const char* value, bool withStamp,
                                       int32_t size) {
    if (size < static_cast<int32_t>(consoleNarrowest)) {
        size = static_cast<int32_t>(traceLineWidth());
    }
    char* line = blankLine(size);
    if (line == nullptr) {
        return nullptr;
    }
    int32_t labelAt = 0;
    if (withStamp) {
        putTimeStamp(line);
        labelAt = stampedLabelColumn;
    }
    const bool hasLabel = !isBlank(label);
    copyText(label, line + labelAt);
    lowerText(line + labelAt);
    int32_t length = textLength(line);
    if (hasLabel && length > 1 && line[length - 1] != ':') {
        appendText(":", line);
    }
    const int32_t col = textLength(line);
    if (!isBlank(value)) {
        int32_t start = hasLabel ? static_cast<int32_t>(traceLabelColumn())
                                 : (withStamp ? stampedLabelColumn : col);
        if (start < col) {
            start = col;
        }
        if (start < static_cast<int32_t>(traceLineWidth()) && start < size - 1) {
            copyText(value, line + start);
        }
    }
    return line;
}

char* dwConsoleSupFmt::FormatSeparator(const char* label, int32_t count, int32_t offset,
                                       int32_t size) {
    char* piece = blankLine(static_cast<int64_t>(textLength(label)) + 3);
    if (piece == nullptr) {
        return nullptr;
    }
    overlayText(label, piece + 1);
    const int64_t full = size > static_cast<int32_t>(consoleNarrowest)
                             ? size
                             : static_cast<int64_t>(traceLineWidth()) - 2;
    const int64_t n = full - static_cast<int64_t>(count) * separatorWidthPerCount - offset;
    char* line = blankLine(n);
    if (line != nullptr) {
        fillBytes(line, '-', static_cast<int32_t>(n - 1));
        // A line that ends before the label column stays dashes only: the
        // label would land past its end.
        if (n - 1 > separatorLabelColumn) {
            overlayText(piece, line + separatorLabelColumn);
        }
    }
    releaseBlock(piece);
    return line;
}
