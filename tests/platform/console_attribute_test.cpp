#include "platform/console_attribute.h"

#include "support/stdout_capture.h"
#ifndef _WIN32
#include "support/terminal_output.h"
#else
#include "support/windows_headers.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(ConsoleAttribute, SequencesForAttributes) {
    struct Case {
        int32_t attribute;
        const char* sequence;
        const char* why;
    };
    const Case cases[] = {
        {12, "\x1b[0;91m", "bright red"},
        {10, "\x1b[0;92m", "bright green"},
        {14, "\x1b[0;93m", "bright yellow: red and green bits"},
        {9, "\x1b[0;94m", "bright blue"},
        {13, "\x1b[0;95m", "bright magenta"},
        {11, "\x1b[0;96m", "bright cyan"},
        {7, "\x1b[0;37m", "plain white stays an explicit colour"},
        {0, "\x1b[0;30m", "black on the terminal's background"},
        {15, "\x1b[0m", "bright white on black is the plain reset"},
        {0x1F, "\x1b[0;97;44m", "a background colour is shown"},
        {0xFC, "\x1b[0;91;107m", "bright background"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        char sequence[attributeSequenceSize];
        int32_t length = composeAttributeSequence(c.attribute, sequence);
        EXPECT_EQ(std::string(sequence), c.sequence);
        EXPECT_EQ(length, static_cast<int32_t>(std::string(c.sequence).size()));
    }
}

TEST(ConsoleAttribute, NothingWrittenToAFile) {
    unsetenv("NO_COLOR");
    StdoutCapture capture;
    setConsoleTextAttribute(12);
    setConsoleTextAttribute(15);
    EXPECT_EQ(capture.Finish(), "");
}

#ifndef _WIN32
// Windows colours the console through its attributes, never with sequences
// in the output, and has no pseudo-terminal to read them back from.
// While the terminal is standard output a failure's text would go into it
// and could block the test, so the comparisons wait until it is closed.
TEST(ConsoleAttribute, TerminalGetsSequenceUnlessNoColor) {
    struct Case {
        const char* noColor; // null: unset
        int32_t attribute;
        const char* shown;
        const char* why;
    };
    const Case cases[] = {
        {nullptr, 12, "\x1b[0;91m", "no NO_COLOR"},
        {"", 10, "\x1b[0;92m", "an empty NO_COLOR does not count"},
        {"1", 10, "", "NO_COLOR set"},
    };
    std::vector<std::string> shown;
    bool ready = false;
    {
        TerminalOutput terminal;
        ready = terminal.Ready();
        for (const Case& c : cases) {
            if (!ready) {
                break;
            }
            if (c.noColor != nullptr) {
                setenv("NO_COLOR", c.noColor, 1);
            } else {
                unsetenv("NO_COLOR");
            }
            setConsoleTextAttribute(c.attribute);
            shown.push_back(terminal.Shown());
        }
        unsetenv("NO_COLOR");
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

#else
// Standard output made the console of the process for the test: the
// console's screen buffer as descriptor 1 and as the standard output
// handle. The console's own attributes tell what each call set. Wine gives
// a program a console only when it starts on a terminal.
class ConsoleOutput {
  public:
    ConsoleOutput() {
        console_ =
            CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (console_ == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console_, &info)) {
            return;
        }
        std::fflush(stdout);
        savedOutput_ = _dup(1);
        savedHandle_ = GetStdHandle(STD_OUTPUT_HANDLE);
        descriptor_ = _open_osfhandle(reinterpret_cast<intptr_t>(console_), 0);
        ready_ = savedOutput_ >= 0 && descriptor_ >= 0 && _dup2(descriptor_, 1) == 0 &&
                 SetStdHandle(STD_OUTPUT_HANDLE, console_);
    }
    ~ConsoleOutput() {
        std::fflush(stdout);
        if (savedOutput_ >= 0) {
            _dup2(savedOutput_, 1);
            _close(savedOutput_);
            SetStdHandle(STD_OUTPUT_HANDLE, savedHandle_);
        }
        if (descriptor_ >= 0) {
            _close(descriptor_); // closes the console handle with it
        } else if (console_ != INVALID_HANDLE_VALUE) {
            CloseHandle(console_);
        }
    }
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    bool Ready() const { return ready_; }
    // The attributes the console now writes with.
    WORD Attributes() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        return GetConsoleScreenBufferInfo(console_, &info) ? info.wAttributes : WORD{0xFFFF};
    }

  private:
    HANDLE console_ = INVALID_HANDLE_VALUE;
    HANDLE savedHandle_ = nullptr;
    int savedOutput_ = -1;
    int descriptor_ = -1;
    bool ready_ = false;
};

// While the console is standard output a failure's text would go into it,
// so the comparisons wait until standard output is back.
TEST(ConsoleAttribute, ConsoleTakesTheAttributeAndTheResetRestoresItsOwn) {
    unsetenv("NO_COLOR");
    bool ready = false;
    WORD original = 0;
    WORD red = 0;
    WORD onBlue = 0;
    WORD reset = 0;
    WORD withNoColor = 0;
    {
        ConsoleOutput console;
        ready = console.Ready();
        if (ready) {
            original = console.Attributes();
            setConsoleTextAttribute(12);
            red = console.Attributes();
            setConsoleTextAttribute(0x1F);
            onBlue = console.Attributes();
            setConsoleTextAttribute(15);
            reset = console.Attributes();
            setenv("NO_COLOR", "1", 1);
            setConsoleTextAttribute(12);
            withNoColor = console.Attributes();
            unsetenv("NO_COLOR");
        }
    }
    if (!ready && std::getenv("DW_CONSOLE_EXPECTED") == nullptr) {
        // CTest runs this once more on a pseudo-terminal, with
        // DW_CONSOLE_EXPECTED set, where the console must be there.
        GTEST_SKIP() << "the process has no console: Wine gives one only to a program started "
                        "on a terminal";
    }
    ASSERT_TRUE(ready) << "no console for the process";
    EXPECT_EQ(red, 12);
    EXPECT_EQ(onBlue, 0x1F);
    EXPECT_EQ(reset, original) << "15 returns to the console's own attributes";
    EXPECT_EQ(withNoColor, original);
}
#endif

} // namespace
