#include "console/console_base.h"

#include "console/process_environment.h"
#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/heap_block.h"
#include "text/numbers.h"

#include <cstdio>

namespace {

uint32_t sharedTraceLineWidth = 80;
const uint32_t sharedTraceLabelColumn = 24;

// A value that is not a number reads as 0 and a negative one as a huge
// unsigned number, so they end at the narrow and the wide limit.
uint32_t widthFromEnvironment() {
    char value[8];
    clearText(value);
    if (!getEnvironment("DW_COLUMNS", value) && !getEnvironment("COLUMNS", value)) {
        return consoleDefaultWidth;
    }
    uint32_t columns = static_cast<uint32_t>(parseLong(value));
    if (columns < consoleNarrowest) {
        return consoleNarrowest;
    }
    return columns > consoleWidest ? consoleWidest : columns;
}

} // namespace

uint32_t traceLineWidth() {
    return sharedTraceLineWidth;
}

uint32_t traceLabelColumn() {
    return sharedTraceLabelColumn;
}

dwConsoleSupBase::dwConsoleSupBase()
    : ansiMode(0), width(widthFromEnvironment()), firstLine(nullptr), secondLine(nullptr) {
    sharedTraceLineWidth = width;
}

dwConsoleSupBase::~dwConsoleSupBase() {
    releaseBlock(firstLine);
    releaseBlock(secondLine);
}

void dwConsoleSupBase::Print(const char* text) {
    if (text == nullptr) {
        return;
    }
    (void)std::fputs(text, stdout);
    (void)std::fflush(stdout);
}

char* dwConsoleSupBase::LineBuffer(bool second) {
    char*& line = second ? secondLine : firstLine;
    if (line == nullptr) {
        char message[64];
        clearText(message);
        line = newDwCopy(nullptr, static_cast<int32_t>(width), message, nullptr);
    } else {
        clearText(line, static_cast<int32_t>(width));
    }
    return line;
}

void dwConsoleSupBase::PrintText(const char* text, int32_t lineMode) {
    if (text == nullptr || lineMode == lineNone) {
        return;
    }
    if (isBlank(text)) {
        Print("\n");
        return;
    }
    if (lineMode == lineAsIs || lineMode == lineAsIsEnded) {
        Print(text);
        if (lineMode == lineAsIsEnded) {
            Print("\n");
        }
        return;
    }
    PrintSlices(text, lineMode);
}

// Each slice is copied into the line buffer, which cuts it at width - 1
// characters: 250 characters at width 120 print as 119, 119 and 12. When the
// heap has no line buffer to give, a buffer on the stack stands in: a result
// line must be shown even then.
void dwConsoleSupBase::PrintSlices(const char* text, int32_t lineMode) {
    const int32_t length = textLength(text);
    const int32_t sliceLength = static_cast<int32_t>(width) - 1;
    char spare[consoleWidest + 1];
    int32_t offset = 0;
    for (int32_t slice = 0; slice < maxLineSlices && offset < length; slice++) {
        char* line = LineBuffer(firstLineBuffer);
        if (line == nullptr) {
            clearText(spare, static_cast<int32_t>(width));
            line = spare;
        }
        copyText(text + offset, line);
        terminateText(line);
        Print(line);
        Print("\n");
        if (lineMode == lineSingle) {
            return;
        }
        offset += sliceLength;
    }
}
