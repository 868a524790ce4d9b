#include "console/console_support.h"

#include "support/stdout_capture.h"
#ifndef _WIN32
#include "support/terminal_output.h"
#endif

#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(ConsoleColour, NoEscapeBytesWhenOutputIsAFile) {
    unsetenv("DW_COLUMNS");
    unsetenv("COLUMNS");
    unsetenv("NO_COLOR");
    dwConsoleSupport console;
    StdoutCapture capture;
    console.PrintInColour(std::string(300, 'r').c_str(), colourRed, lineSingle, backgroundBlack);
    console.SetColour(colourGreen, backgroundBlack);
    console.PrintInColour("  ", colourYellow, lineSingle, backgroundBlack);
    EXPECT_EQ(capture.Finish(), std::string(119, 'r') + "\n" + "\n");
}

// A console in ANSI mode, which no operation of the program switches on.
class AnsiModeConsole : public dwConsoleSupport {
  public:
    AnsiModeConsole() { ansiMode = 1; }
};

TEST(ConsoleColour, AnsiModePrintsTheNumbersAsGiven) {
    unsetenv("DW_COLUMNS");
    unsetenv("COLUMNS");
    AnsiModeConsole console;
    StdoutCapture capture;
    console.SetColour(colourRed, backgroundBlack);
    console.PrintInColour("ok", colourGreen, lineSingle, 44);
    console.SetColour(99, 7);
    EXPECT_EQ(capture.Finish(), "\x1b[0;31;40m"
                                "\x1b[0;32;44mok\n\x1b[0;37;40m"
                                "\x1b[0;99;7m")
        << "written through Print, the numbers in decimal, the reset as white on black";
}

#ifndef _WIN32
// Windows colours the console through its attributes, never with sequences
// in the output, and has no pseudo-terminal to read them back from.
// While the terminal is standard output a failure's text would go into it
// and could block the test, so the comparisons wait until it is closed.
TEST(ConsoleColour, TerminalTurnsBrightAndBackToWhite) {
    unsetenv("DW_COLUMNS");
    unsetenv("COLUMNS");
    unsetenv("NO_COLOR");
    struct Case {
        const char* text;
        int32_t foreground;
        std::string shown;
        const char* why;
    };
    const std::string red300(300, 'r');
    const Case cases[] = {
        {red300.c_str(), colourRed, "\x1b[0;91m" + std::string(119, 'r') + "\n\x1b[0m",
         "bright red, one cut line, bright white again"},
        {"ok", colourGreen, "\x1b[0;92mok\n\x1b[0m", "bright green"},
        {"  ", colourCyan, "\x1b[0;96m\n\x1b[0m",
         "blank text: colour set and reset around a newline"},
        {"plain", 0, "plain\n", "foreground 0: no colour change"},
        {"dark", 30, "\x1b[0;30mdark\n\x1b[0m", "30 is attribute 0, without the bright bit"},
        {"odd", 99, "\x1b[0;30modd\n\x1b[0m", "an unknown number also gives attribute 0"},
        {nullptr, colourRed, "", "a missing text: nothing at all"},
    };
    std::vector<std::string> shown;
    bool ready = false;
    {
        TerminalOutput terminal;
        ready = terminal.Ready();
        dwConsoleSupport console;
        for (const Case& c : cases) {
            if (!ready) {
                break;
            }
            console.PrintInColour(c.text, c.foreground, lineSingle, backgroundBlack);
            shown.push_back(terminal.Shown());
        }
    }
    if (!ready) {
        GTEST_SKIP() << "no pseudo-terminal available";
    }
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].why);
        EXPECT_EQ(shown[i], cases[i].shown);
    }
}

#endif

} // namespace
