#include "net/tcp_display.h"

#include "support/stdout_capture.h"
#include "support/trace_recorder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

// A display whose message area a test can fill, with the console width set
// by DW_COLUMNS for the time of the test.
class Display : public dwTcpDisplay {
  public:
    void Fail(const char* text) { setMessage(text); }

  private:
    void setMessage(const char* text) {
        std::string padded(text);
        padded.resize(tcpMessageCapacity, ' ');
        padded.copy(message, tcpMessageCapacity);
    }
};

class ConsoleWidth {
  public:
    explicit ConsoleWidth(const char* columns) { setenv("DW_COLUMNS", columns, 1); }
    ~ConsoleWidth() { unsetenv("DW_COLUMNS"); }
};

std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(output.substr(start, end - start));
    }
    return lines;
}

// A trace line from column 9 on: the blank after the stamp, the label area
// of 14 characters from column 10, then the text from column 24.
std::string tail(const std::string& label, const std::string& text) {
    std::string line = " " + label;
    if (line.size() < 15) {
        line.resize(15, ' ');
    }
    line += text;
    return line;
}

// " 9:05:07a" or "12:30:00p" and a blank: the stamp of a trace line.
const std::regex stampPattern("^[ 1][0-9]:[0-5][0-9]:[0-6][0-9][ap] ");

TEST(TcpDisplay, TraceLineLayout) {
    ConsoleWidth width("60");
    StdoutCapture capture;
    {
        Display display;
        display.SetVerbose(false); // no destructor line
        display.ShowLine("Socket", "sending 57 bytes", colourUnchanged, true);
        display.ShowLine("SocketConnect", "vm is domain=yes", colourUnchanged, true);
        display.ShowLine("abcdefghijklmn", "text", colourUnchanged, true);
        display.ShowLine("info:", "x", colourUnchanged, true);
        display.ShowLine(nullptr, "no label", colourUnchanged, true);
        display.ShowLine("socket", "first line\r\nsecond line", colourRed, true);
        display.ShowLine("socket", std::string(100, 'x').c_str(), colourUnchanged, true);
        // A peer's bytes: control characters show as "?", a bare CR ends the line.
        display.ShowLine("buffer", "a\x1b[2Jb\tc\x7f", colourUnchanged, true);
        display.ShowLine("buffer", "text/\x1b]0;x\a\rforged", colourUnchanged, true);
    }
    std::vector<std::string> lines = linesOf(capture.Finish());
    ASSERT_EQ(lines.size(), 9u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_search(line, stampPattern)) << line;
        EXPECT_LE(line.size(), 59u) << "cut to the console width less one";
    }
    EXPECT_EQ(lines[0].substr(9), tail("socket:", "sending 57 bytes"));
    // A 13-character label ends at column 24, where the text begins; a
    // longer one pushes the text to just after its colon.
    EXPECT_EQ(lines[1].substr(9), " socketconnect:vm is domain=yes");
    EXPECT_EQ(lines[2].substr(9), " abcdefghijklmn:text");
    EXPECT_EQ(lines[3].substr(9), tail("info:", "x")) << "no second colon";
    EXPECT_EQ(lines[4].substr(9), " no label");
    EXPECT_EQ(lines[5].substr(9), tail("socket:", "first line"));
    EXPECT_EQ(lines[6].substr(24), std::string(35, 'x'));
    EXPECT_EQ(lines[7].substr(9), tail("buffer:", "a?[2Jb?c?"));
    EXPECT_EQ(lines[8].substr(9), tail("buffer:", "text/?]0;x?"));
}

TEST(TcpDisplay, VerboseQuietAndForced) {
    StdoutCapture capture;
    {
        Display display;
        display.ShowLine("a", "shown while verbose", colourUnchanged, false);
        display.SetVerbose(false);
        display.ShowLine("b", "dropped when not verbose", colourUnchanged, false);
        display.ShowLine("c", "forced passes", colourUnchanged, true);
        display.SetQuiet(true);
        display.ShowLine("d", "quiet drops forced lines", colourUnchanged, true);
        display.Fail("quiet drops errors");
        display.ShowError();
        display.SetVerbose(true); // the destructor line would show, but quiet
    }
    std::string output = capture.Finish();
    EXPECT_NE(output.find("shown while verbose"), std::string::npos);
    EXPECT_EQ(output.find("dropped"), std::string::npos);
    EXPECT_NE(output.find("forced passes"), std::string::npos);
    EXPECT_EQ(output.find("quiet"), std::string::npos);
    EXPECT_EQ(output.find("going away"), std::string::npos);
    EXPECT_EQ(linesOf(output).size(), 2u);
}

TEST(TcpDisplay, ErrorSeparatorAndGoingAwayLines) {
    ConsoleWidth width("60");
    StdoutCapture capture;
    {
        Display display;
        display.ShowError(); // blank message: nothing
        display.Fail("socket need client");
        display.SetVerbose(false);
        display.ShowError(); // forced
        display.SetVerbose(true);
        display.ShowSeparator("incoming data", colourCyan);
    }
    std::vector<std::string> lines = linesOf(capture.Finish());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(9), tail("socket:", "socket need client"));
    // The rule (width - 3 = 57 characters, the text from its column 8) starts
    // at column 10 and is cut at the end of the 59-character line.
    std::string rule = "-------- incoming data " + std::string(57 - 23, '-');
    EXPECT_EQ(lines[1].substr(10), rule.substr(0, 59 - 10));
    EXPECT_EQ(lines[2].substr(9), tail("tcp object:", "going away"));
}

TEST(TcpDisplay, DisplayLabelReplacesDefaults) {
    Display display;
    display.SetVerbose(false);
    EXPECT_STREQ(display.DisplayLabel("dns remote"), "dns remote");
    display.SetDisplayName("client 4120");
    EXPECT_STREQ(display.DisplayLabel("dns remote"), "client 4120");
    display.SetObjectNumber(3);
    EXPECT_STREQ(display.DisplayLabel("socket"), "client 4120-3");
    display.SetDisplayName(std::string(40, 'n').c_str());
    EXPECT_STREQ(display.DisplayLabel("socket"), std::string(31, 'n').c_str());
}

TEST(TcpDisplay, TraceCallbackReceivesWhatShowLineLetsThrough) {
    std::vector<TraceLine> seen;
    {
        Display display;
        display.SetTraceCallback(recordTraceLine, &seen);
        display.SetDisplayName("client 7");
        display.Fail("boom");
        display.ShowError();
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].label, "client 7");
    EXPECT_EQ(seen[0].text, "boom");
    EXPECT_EQ(seen[0].colour, colourRed);
    EXPECT_TRUE(seen[0].forced);
    EXPECT_EQ(seen[1].text, "going away");
    EXPECT_EQ(seen[1].colour, colourYellow);
    EXPECT_FALSE(seen[1].forced);
}

} // namespace
