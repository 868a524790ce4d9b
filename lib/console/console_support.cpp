#include "console/console_support.h"

#include "text/heap_block.h"

dwConsoleSupLog::dwConsoleSupLog() : logFileName(nullptr), logActive(0) {}

dwConsoleSupLog::~dwConsoleSupLog() {
    releaseBlock(logFileName);
    logFileName = nullptr;
    logActive = 0;
}

dwConsoleSupUtil::~dwConsoleSupUtil() = default;

dwConsoleSupport::~dwConsoleSupport() = default;

dwTcpConsoleSupport::~dwTcpConsoleSupport() = default;

void dwTcpConsoleSupport::Print(const char* text) {
    dwConsoleSupport::Print(text);
}
