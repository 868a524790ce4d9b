#pragma once
// The root of the console classes: the console width and plain printing.
//
// All output goes to standard output and is flushed after every Print, so
// nothing printed is lost when an interrupt ends the process at once.

#include <cstdint>

// The console width: DW_COLUMNS, or COLUMNS when DW_COLUMNS is not set, read
// as an unsigned number and held to 32 ... 512; 120 when neither is set.
// "abc" gives 32 and "-1" gives 512.
inline constexpr uint32_t consoleDefaultWidth = 120;
inline constexpr uint32_t consoleNarrowest = 32;
inline constexpr uint32_t consoleWidest = 512;

// Line modes of PrintText.
enum LineMode : int32_t {
    lineNone = 0,      // nothing
    lineSingle = 1,    // the first width - 1 characters, trailing blanks cut, a newline
    lineSliced = 2,    // slices of width - 1 characters, each as lineSingle, at most 64
    lineAsIs = 3,      // the whole text, no newline
    lineAsIsEnded = 4, // the whole text, then a newline
};
inline constexpr int32_t maxLineSlices = 64;

// Program-wide trace layout, shared by all console objects (single-threaded).
// The trace line width is 80 at start; every console construction sets it to
// that console's width.
uint32_t traceLineWidth();
// Column at which the text of a labelled trace line begins: 24.
uint32_t traceLabelColumn();

class dwConsoleSupBase {
  public:
    dwConsoleSupBase();
    virtual ~dwConsoleSupBase();
    dwConsoleSupBase(const dwConsoleSupBase&) = delete;
    dwConsoleSupBase& operator=(const dwConsoleSupBase&) = delete;

    // Writes the text to standard output as it is (no newline added) and
    // flushes; nothing for a null text.
    virtual void Print(const char* text);

    // The first (second false) or second line buffer: a blank bounded text of
    // width - 1 characters, made on first use and cleared on later ones. Null
    // when it cannot be allocated.
    static constexpr bool firstLineBuffer = false;
    static constexpr bool secondLineBuffer = true;
    char* LineBuffer(bool second);

    // Prints the text in a line mode (see LineMode; any other value slices).
    // Nothing for a null text or lineNone; a blank text prints only a newline.
    // Line ends inside the text reach the console unchanged.
    void PrintText(const char* text, int32_t lineMode);

    uint32_t Width() const { return width; }

  protected:
    int32_t ansiMode; // 0: colours go through the console attribute; never set here
    uint32_t width;   // console width in characters, 32 ... 512
    char* firstLine;  // owned line buffer of width bytes; null until first use
    char* secondLine; // the same, for callers that need two lines at once

  private:
    void PrintSlices(const char* text, int32_t lineMode);
};
