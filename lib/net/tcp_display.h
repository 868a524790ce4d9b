#pragma once
// Root of the TCP class tower and its trace display.
//
//   dwTcpBase        the message area every layer of the tower reports into
//   dwTcpIpAddress   a layer of the tower without fields of its own
//   dwTcpDisplay     trace lines of what the network layers do
//
// Two flags decide whether a trace line reaches the console: quiet shows
// nothing at all, not even forced lines; verbose (on by default) lets the
// ordinary lines through, and a forced line passes also when it is off.
//
// A trace line: the 12-hour time at column 0, the label in lower case with
// ":" at column 10, the text from column 24 (or right after a long label's
// colon), all cut to the console width less one:
//   " 9:05:07a client 4120:  sending 57 bytes on socket 1932 to 192.0.2.7"

#include "console/console_support.h"

#include <cstdint>

// Trace colours are the console's ANSI foreground numbers (colourRed and so
// on, always on black); this one leaves the colour as it is.
inline constexpr int32_t colourUnchanged = 0;

// Capacity of the tower's message area, in characters.
inline constexpr int32_t tcpMessageCapacity = 127;

class dwTcpBase {
  public:
    dwTcpBase();
    virtual ~dwTcpBase();
    dwTcpBase(const dwTcpBase&) = delete;
    dwTcpBase& operator=(const dwTcpBase&) = delete;

    // The last failure message; blank when nothing has failed.
    const char* Message() const { return message; }
    void SetObjectNumber(int32_t number) { objectNumber = number; }

  protected:
    char message[tcpMessageCapacity + 1]; // last failure of any layer; blank after construction
    int32_t objectNumber;                 // 0; when set, DisplayLabel adds "-<number>"
};

class dwTcpIpAddress : public dwTcpBase {
  public:
    dwTcpIpAddress() = default;
    ~dwTcpIpAddress() override;
};

// Receives every line that ShowLine lets through. label may be null.
using dwTraceCallback = void (*)(void* context, const char* label, const char* text, int32_t colour,
                                 bool forced);

class dwTcpDisplay : public dwTcpIpAddress {
  public:
    // Capacities of the display name and the label text, in characters.
    static constexpr int32_t nameCapacity = 31;

    dwTcpDisplay();
    // Shows "going away" in yellow when verbose.
    ~dwTcpDisplay() override;

    // The name that replaces every default label from now on ("client 4120").
    void SetDisplayName(const char* name);
    // The display name, with "-<object number>" when that is not 0, or the
    // default label while no display name is set. Held in the object's label
    // text until the next call.
    const char* DisplayLabel(const char* defaultLabel);
    // When set, nothing is shown at all.
    void SetQuiet(bool flag) { quiet = flag ? 1 : 0; }
    void SetVerbose(bool flag) { verbose = flag ? 1 : 0; }
    bool Verbose() const { return verbose != 0; }
    // Whether a line shown only when verbose goes anywhere. The layers ask
    // this before composing such a line (or reading the clock for it).
    bool ShowsVerboseLines() const { return verbose != 0 && quiet == 0; }

    // The forced argument of ShowLine: a trace line shown only when verbose,
    // or one shown also when not (errors, notices).
    static constexpr bool traceWhenVerbose = false;
    static constexpr bool traceAlways = true;

    // Hands the line to the trace callback unless the object is quiet.
    void ShowLine(const char* label, const char* text, int32_t colour, bool forced);
    // The callback every object installs for itself: the text's first line
    // (up to CR, LF or form feed), its other control characters shown as
    // "?", as a trace line on the console, when verbose or forced.
    void WriteTraceLine(const char* label, const char* text, int32_t colour, bool forced);
    // A rule of dashes with the text in it, shown without a label.
    void ShowSeparator(const char* text, int32_t colour);
    // The message area as a forced red line, when it is not blank.
    void ShowError();

    // Sends the lines somewhere else than the console (a test, a window);
    // a null callback restores the object's own WriteTraceLine.
    void SetTraceCallback(dwTraceCallback callback, void* context);

  protected:
    int32_t verbose;                    // 1 at construction
    dwTcpConsoleSupport console;        // where trace lines are written
    void* traceContext;                 // first argument of traceCallback; this object
    dwTraceCallback traceCallback;      // receives the lines; this object's WriteTraceLine
    char displayName[nameCapacity + 1]; // blank until SetDisplayName
    char labelText[nameCapacity + 1];   // working text that DisplayLabel returns
    int32_t quiet;                      // 0; when set nothing is shown
};
