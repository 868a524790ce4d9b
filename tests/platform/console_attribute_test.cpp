#include "platform/console_attribute.h"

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

#endif

} // namespace
