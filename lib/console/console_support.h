#pragma once
// The console classes that callers construct, and the layers between.
//
// Tower, root first: dwConsoleSupBase (width, printing), dwConsoleSupColor
// (colours), dwConsoleSupFmt (trace layouts), dwConsoleSupLog (log settings),
// dwConsoleSupUtil, dwConsoleSupport; dwTcpConsoleSupport for the network
// classes. Every construction reads the console width from the environment
// again and sets the program-wide trace line width to it.

#include "console/trace_format.h"

class dwConsoleSupLog : public dwConsoleSupFmt {
  public:
    dwConsoleSupLog();
    ~dwConsoleSupLog() override;

  protected:
    char* logFileName;  // owned heap text; null: no log file named
    uint32_t logActive; // 1 while a log file is in use; 0 here
};

class dwConsoleSupUtil : public dwConsoleSupLog {
  public:
    ~dwConsoleSupUtil() override;
};

// The console object callers construct, for example one per result line.
class dwConsoleSupport : public dwConsoleSupUtil {
  public:
    ~dwConsoleSupport() override;
};

// The console object each network object embeds for its trace lines.
class dwTcpConsoleSupport : public dwConsoleSupport {
  public:
    ~dwTcpConsoleSupport() override;
    void Print(const char* text) override;
};
