#include "net/tcp_display.h"

#include "net/tcp_words.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/peer_text.h"
#include "text/vocabulary.h"

namespace {

// Verbose flag of every new object.
constexpr int32_t defaultVerbose = 1;

// Longest first line of a trace text that is laid out; the line itself is
// cut again at the console width.
constexpr int32_t traceTextCapacity = 255;

void traceToConsole(void* context, const char* label, const char* text, int32_t colour,
                    bool forced) {
    static_cast<dwTcpDisplay*>(context)->WriteTraceLine(label, text, colour, forced);
}

// Characters before the first carriage return, line feed or form feed.
int32_t firstLineLength(const char* text) {
    int32_t length = 0;
    while (text[length] != '\0' && text[length] != '\r' && text[length] != '\n' &&
           text[length] != '\f') {
        length += 1;
    }
    return length;
}

} // namespace

dwTcpBase::dwTcpBase() : objectNumber(0) {
    clearText(message);
}

dwTcpBase::~dwTcpBase() = default;

dwTcpIpAddress::~dwTcpIpAddress() = default;

dwTcpDisplay::dwTcpDisplay()
    : verbose(defaultVerbose), traceContext(this), traceCallback(traceToConsole), quiet(0) {
    clearText(displayName);
    clearText(labelText);
}

dwTcpDisplay::~dwTcpDisplay() {
    if (verbose != 0) {
        char label[nameCapacity + 1];
        clearText(label);
        copyText(tcpWord(tcpWordTcp), label);
        appendWord(word(wordObject), label);
        ShowLine(DisplayLabel(label), tcpWord(tcpWordGoingAway), colourYellow, false);
    }
}

void dwTcpDisplay::SetDisplayName(const char* name) {
    copyText(name, displayName);
}

// The label text is cleared on every call, so its capacity never shrinks
// with the terminations of earlier calls: "client 4120" with object number
// 3 gives "client 4120-3".
const char* dwTcpDisplay::DisplayLabel(const char* defaultLabel) {
    clearText(labelText);
    if (textLength(displayName) == 0) {
        copyText(defaultLabel, labelText);
    } else {
        copyText(displayName, labelText);
        if (objectNumber != 0) {
            appendWords(labelText, {touching(punctDash), touching(objectNumber)});
        }
    }
    terminateText(labelText);
    return labelText;
}

void dwTcpDisplay::ShowLine(const char* label, const char* text, int32_t colour, bool forced) {
    if (quiet != 0) {
        return;
    }
    traceCallback(traceContext, label, text, colour, forced);
}

void dwTcpDisplay::WriteTraceLine(const char* label, const char* text, int32_t colour,
                                  bool forced) {
    if (verbose == 0 && !forced) {
        return;
    }
    char firstLine[traceTextCapacity + 1];
    clearText(firstLine);
    if (text != nullptr) {
        copyTextLimited(text, firstLine, firstLineLength(text));
    }
    // Header values, status lines and messages may hold the peer's bytes.
    makePeerTextShowable(firstLine);
    char* line =
        dwConsoleSupFmt::FormatTraceLine(label, firstLine, dwConsoleSupFmt::withTimeStamp, 0);
    if (line == nullptr) {
        return;
    }
    console.PrintInColour(line, colour, lineSingle, backgroundBlack);
    releaseBlock(line);
}

void dwTcpDisplay::ShowSeparator(const char* text, int32_t colour) {
    char* line = dwConsoleSupFmt::FormatSeparator(text, 0, 0, 0);
    if (line == nullptr) {
        return;
    }
    ShowLine(nullptr, line, colour, false);
    releaseBlock(line);
}

void dwTcpDisplay::ShowError() {
    if (textLength(message) > 0) {
        ShowLine(DisplayLabel(tcpWord(tcpWordSocket)), message, colourRed, true);
    }
}

void dwTcpDisplay::SetTraceCallback(dwTraceCallback callback, void* context) {
    if (callback == nullptr) {
        traceCallback = traceToConsole;
        traceContext = this;
        return;
    }
    traceCallback = callback;
    traceContext = context;
}
