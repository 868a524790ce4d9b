#include "console/console_support.h"

#include "text/heap_block.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

// Takes over a heap line and releases it.
std::string taken(char* line) {
    if (line == nullptr) {
        return "(none)";
    }
    std::string text(line);
    releaseBlock(line);
    return text;
}

// A console of width 120 sets the trace line width for the tests below.
class TraceFormat : public testing::Test {
  protected:
    void SetUp() override {
        unsetenv("DW_COLUMNS");
        unsetenv("COLUMNS");
        dwConsoleSupport console;
        ASSERT_EQ(traceLineWidth(), 120u);
    }
};

// Text padded with blanks to column.
std::string at(std::string text, size_t column) {
    text.resize(column, ' ');
    return text;
}

TEST_F(TraceFormat, LinesWithoutStamp) {
    struct Case {
        const char* label;
        const char* value;
        std::string start;
        const char* why;
    };
    const Case cases[] = {
        {"x", "y", at("x", 24) + "y", "one-character label: no colon"},
        {"Client", "value", at("client:", 24) + "value", "label lowered, colon, value at 24"},
        {"info:", "v", at("info:", 24) + "v", "no second colon"},
        {"abcdefghijklmnopqrstuvwxyz", "v", "abcdefghijklmnopqrstuvwxyz:v",
         "a long label pushes the value right after its colon"},
        {nullptr, "value", "value", "no label: the value at the start"},
        {"  ", "value", "value", "a blank label counts as none"},
        {"client", "  ", "client:", "a blank value leaves the rest blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string line = taken(dwConsoleSupFmt::FormatTraceLine(
            c.label, c.value, dwConsoleSupFmt::withoutTimeStamp, 0));
        EXPECT_EQ(line, at(c.start, 119)) << "119 characters, blank-padded, not terminated";
    }
}

TEST_F(TraceFormat, LinesWithStamp) {
    const std::regex stamp("[ 1][0-9]:[0-5][0-9]:[0-6][0-9][ap] ");
    struct Case {
        const char* label;
        const char* value;
        std::string rest; // from column 10
        const char* why;
    };
    const Case cases[] = {
        {"client", "value", at("client:", 14) + "value", "label at 10, value at 24"},
        {"abcdefghijklmn", "value", "abcdefghijklmn:value",
         "a 14-character label pushes the value"},
        {"SocketConnect", "v", "socketconnect:v", "13 characters end right at column 24"},
        {nullptr, "value", "value", "no label: the value at 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string line = taken(
            dwConsoleSupFmt::FormatTraceLine(c.label, c.value, dwConsoleSupFmt::withTimeStamp, 0));
        ASSERT_EQ(line.size(), 119u);
        EXPECT_TRUE(std::regex_match(line.substr(0, 10), stamp)) << line.substr(0, 10);
        EXPECT_EQ(line.substr(10), at(c.rest, 109));
    }
}

TEST_F(TraceFormat, LineSizeAndCutting) {
    EXPECT_EQ(
        taken(dwConsoleSupFmt::FormatTraceLine("x", "y", dwConsoleSupFmt::withoutTimeStamp, 40)),
        at(at("x", 24) + "y", 39));
    EXPECT_EQ(
        taken(dwConsoleSupFmt::FormatTraceLine("x", "y", dwConsoleSupFmt::withoutTimeStamp, 31))
            .size(),
        119u)
        << "a size below 32 means the trace line width";
    const std::string value(200, 'v');
    EXPECT_EQ(taken(dwConsoleSupFmt::FormatTraceLine("x", value.c_str(),
                                                     dwConsoleSupFmt::withoutTimeStamp, 40)),
              at("x", 24) + std::string(15, 'v'))
        << "the value is cut at the line's end";
}

TEST_F(TraceFormat, Separators) {
    struct Case {
        const char* label;
        int32_t count;
        int32_t offset;
        int32_t size;
        std::string line;
        const char* why;
    };
    const Case cases[] = {
        {"client", 0, 0, 0, "-------- client " + std::string(101, '-'), "trace width 120: 117"},
        {"client", 1, 2, 0, "-------- client " + std::string(89, '-'),
         "count and offset shorten it"},
        {"x", 0, 0, 50, "-------- x " + std::string(38, '-'), "a size above 32 is taken"},
        {"x", 0, 0, 32, "-------- x " + std::string(106, '-'), "size 32 means the trace width"},
        {nullptr, 0, 0, 40, "--------  " + std::string(29, '-'), "no label: two blanks"},
        {"client", 0, 0, 36, "-------- client " + std::string(19, '-'), "35 characters"},
        {"client", 3, 0, 36, "-----", "too short for the label: dashes only"},
        {"client", 4, 0, 40, "(none)", "no room at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(taken(dwConsoleSupFmt::FormatSeparator(c.label, c.count, c.offset, c.size)),
                  c.line);
    }
}

} // namespace
