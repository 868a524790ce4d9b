#include "console/console_support.h"

#include "support/stdout_capture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Sets DW_COLUMNS and COLUMNS for one test (null: unset) and restores both.
class ColumnsEnvironment {
  public:
    ColumnsEnvironment(const char* dwColumns, const char* columns) {
        Keep("DW_COLUMNS", savedDw_, hadDw_);
        Keep("COLUMNS", saved_, had_);
        Put("DW_COLUMNS", dwColumns);
        Put("COLUMNS", columns);
    }
    ~ColumnsEnvironment() {
        Put("DW_COLUMNS", hadDw_ ? savedDw_.c_str() : nullptr);
        Put("COLUMNS", had_ ? saved_.c_str() : nullptr);
    }

  private:
    static void Keep(const char* name, std::string& value, bool& had) {
        const char* current = std::getenv(name);
        had = current != nullptr;
        value = had ? current : "";
    }
    static void Put(const char* name, const char* value) {
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }
    std::string savedDw_, saved_;
    bool hadDw_ = false, had_ = false;
};

TEST(ConsoleWidth, FromEnvironment) {
    struct Case {
        const char* dwColumns;
        const char* columns;
        uint32_t width;
        const char* why;
    };
    const Case cases[] = {
        {"80", nullptr, 80, "DW_COLUMNS taken as it is"},
        {nullptr, "1000", 512, "COLUMNS alone, held to the widest"},
        {nullptr, "100", 100, "COLUMNS alone"},
        {"abc", "100", 32, "not a number gives the narrowest; COLUMNS not looked at"},
        {"-1", nullptr, 512, "a negative number reads as a huge unsigned one"},
        {"5", nullptr, 32, "held to the narrowest"},
        {nullptr, nullptr, 120, "nothing set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ColumnsEnvironment environment(c.dwColumns, c.columns);
        dwConsoleSupport console;
        EXPECT_EQ(console.Width(), c.width);
        EXPECT_EQ(traceLineWidth(), c.width) << "every construction sets the trace line width";
    }
}

std::string printed(const char* text, int32_t lineMode) {
    dwConsoleSupport console;
    StdoutCapture capture;
    console.PrintText(text, lineMode);
    return capture.Finish();
}

TEST(ConsolePrintText, LineModesAtWidth120) {
    ColumnsEnvironment environment(nullptr, nullptr);
    const std::string long300(300, 'a');
    std::string sliced250;
    for (int i = 0; i < 250; i++) {
        sliced250.push_back(static_cast<char>('a' + i % 26));
    }
    struct Case {
        const char* text;
        int32_t lineMode;
        std::string output;
        const char* why;
    };
    const Case cases[] = {
        {long300.c_str(), lineSingle, std::string(119, 'a') + "\n", "cut at width - 1"},
        {sliced250.c_str(), lineSliced,
         sliced250.substr(0, 119) + "\n" + sliced250.substr(119, 119) + "\n" +
             sliced250.substr(238) + "\n",
         "slices of 119, 119 and 12"},
        {sliced250.c_str(), 7,
         sliced250.substr(0, 119) + "\n" + sliced250.substr(119, 119) + "\n" +
             sliced250.substr(238) + "\n",
         "an unknown mode slices"},
        {"ab   ", lineSingle, "ab\n", "trailing blanks cut"},
        {"  ", lineSingle, "\n", "blank text: only a newline"},
        {"", lineSliced, "\n", "empty text: only a newline"},
        {"  ", lineAsIs, "\n", "blank text: a newline whatever the mode"},
        {"a\r\nb", lineSingle, "a\r\nb\n", "line ends inside pass unchanged"},
        {"ab  ", lineAsIs, "ab  ", "whole text, no newline"},
        {"ab  ", lineAsIsEnded, "ab  \n", "whole text and a newline"},
        {"ab", lineNone, "", "mode 0 prints nothing"},
        {nullptr, lineSingle, "", "a missing text prints nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(printed(c.text, c.lineMode), c.output);
    }
}

TEST(ConsolePrintText, SingleLineFollowsWidthAndSlicesStopAt64) {
    {
        ColumnsEnvironment environment("80", nullptr);
        EXPECT_EQ(printed(std::string(200, 'b').c_str(), lineSingle), std::string(79, 'b') + "\n");
    }
    ColumnsEnvironment environment("32", nullptr);
    const std::string output = printed(std::string(31 * 70, 'c').c_str(), lineSliced);
    const std::string line = std::string(31, 'c') + "\n";
    std::string expected;
    for (int i = 0; i < maxLineSlices; i++) {
        expected += line;
    }
    EXPECT_EQ(output, expected);
}

TEST(ConsoleLineBuffer, BlankOfWidthMinusOneAndClearedOnReuse) {
    ColumnsEnvironment environment("40", nullptr);
    dwConsoleSupport console;
    char* first = console.LineBuffer(dwConsoleSupBase::firstLineBuffer);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first), std::string(39, ' '));
    first[0] = 'x';
    first[5] = '\0'; // as after terminateText
    EXPECT_EQ(console.LineBuffer(dwConsoleSupBase::firstLineBuffer), first)
        << "made once, then reused";
    EXPECT_EQ(std::string(first), std::string(39, ' '));
    char* second = console.LineBuffer(dwConsoleSupBase::secondLineBuffer);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

// The network classes print through their own Print, which ends in the base one.
TEST(ConsolePrint, TcpConsolePrintsLikeTheBase) {
    dwTcpConsoleSupport console;
    dwConsoleSupBase& base = console;
    StdoutCapture capture;
    base.Print("trace ");
    base.Print(nullptr);
    base.PrintText("line", lineSingle);
    EXPECT_EQ(capture.Finish(), "trace line\n");
}

} // namespace
