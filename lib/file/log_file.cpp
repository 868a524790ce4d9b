#include "file/log_file.h"

#include "text/bounded_text.h"
#include "text/char_class.h"
#include "text/clock.h"
#include "text/heap_block.h"
#include "text/message.h"
#include "text/text_shaping.h"
#include "text/time_text.h"

#include <new>

namespace {

const char* const messageLogName = "message.log";
const char* const errorLogName = "error.log";
const char* const defaultLogName = "dw.log";

// Header line positions (0-based) and widths.
constexpr int32_t timeColumn = 12;
constexpr int32_t kindColumn = 22;
constexpr int32_t kindWidth = 18;
constexpr int32_t descriptionColumn = 40;
constexpr int32_t separatorWidth = 79;

// Bare log names are put after the log folder; nothing sets it, so it stays
// an empty prefix and they land in the current working folder.
const char* const logFolder = "";

bool hasPathSeparator(const char* name) {
    for (; name != nullptr && *name != '\0'; ++name) {
        if (isPathSeparator(static_cast<unsigned char>(*name))) {
            return true;
        }
    }
    return false;
}

// "05/07/2024  13:05:09  kind              description", terminated.
void composeHeader(const char* kind, const char* description, const char* payload, int32_t length,
                   char* header) {
    char date[dateTextWidth + 1];
    char time[timeTextWidth + 1];
    clearText(date);
    clearText(time);
    (void)now(date, time);
    char kindField[kindWidth + 1];
    clearText(kindField);
    copyText(kind, kindField);

    clearText(header, dwLogHeaderCapacity + 1);
    overlayText(date, header);
    overlayText(time, header + timeColumn);
    overlayText(kindField, header + kindColumn);
    copyText(description, header + descriptionColumn);
    if (payload != nullptr && length == 0) {
        int32_t payloadColumn = textLength(header) + 2;
        if (payloadColumn < dwLogHeaderCapacity) {
            overlayText(payload, header + payloadColumn);
        }
    }
    terminateText(header);
}

} // namespace

dwLogFile::dwLogFile(const char* name) {
    clearText(logPath);
    if (!isBlank(name)) {
        (void)SetName(name);
    }
}

dwLogFile::~dwLogFile() {
    Close();
}

bool dwLogFile::SetName(const char* name) {
    clearText(logPath);
    if (isBlank(name)) {
        composeMessage(messageArea, {wordNeed, wordLog, menuFile, menuName});
        return false;
    }
    if (!hasPathSeparator(name)) {
        copyText(logFolder, logPath);
    }
    appendText(name, logPath);
    return true;
}

bool dwLogFile::EnsureOpen(const char* name) {
    if (IsLinkOpen()) {
        return true;
    }
    if (!isBlank(name) && !SetName(name)) {
        return false;
    }
    uint32_t created = 0;
    return OpenOrCreate(logPath, &created);
}

bool dwLogFile::WriteLine(const char* text) {
    if (!EnsureOpen(nullptr)) {
        return false;
    }
    (void)WriteText(text);
    (void)WriteNl();
    return true;
}

logFileFmt::logFileFmt(const char* kind, const char* description, const char* payload,
                       int32_t length, const char* logName, uint32_t separator)
    : dwLogFile(isBlankOrDot(logName) ? defaultLogName : logName) {
    if (!EnsureOpen(nullptr)) {
        return;
    }
    if (separator != 0) {
        char hyphens[separatorWidth + 1];
        clearText(hyphens);
        replaceChar(' ', '-', hyphens);
        (void)WriteString(hyphens);
        (void)WriteNl();
    }
    char header[dwLogHeaderCapacity + 1];
    composeHeader(kind, description, payload, length, header);
    (void)WriteLine(header);
    if (payload != nullptr && length > 0) {
        (void)WriteNl();
        (void)Write(payload, length);
        (void)WriteNl();
    }
}

bool dwLogRecordTo(const char* kind, const char* description, const char* payload, int32_t length,
                   const char* fileName, uint32_t separator) {
    if (allocationRefused()) {
        return false;
    }
    auto* record =
        new (std::nothrow) logFileFmt(kind, description, payload, length, fileName, separator);
    const bool opened = record != nullptr && record->IsLinkOpen();
    delete record;
    return opened;
}

bool dwLogRecord(const char* kind, const char* description, uint32_t errorFlag, const char* payload,
                 int32_t length, uint32_t separator) {
    return dwLogRecordTo(kind, description, payload, length,
                         errorFlag != 0 ? errorLogName : messageLogName, separator);
}
