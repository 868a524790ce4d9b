// What a run prints when it ends before the network: usage, the red result
// line, and formatName.
#include "client.h"

#include "client/stored_arguments.h"
#include "support/stdout_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

struct RunResult {
    bool ok = false;
    std::vector<std::string> lines; // standard output, line by line
};

// Run on the command line, standard output captured.
RunResult runWith(const std::vector<std::string>& arguments) {
    StoredArguments stored(arguments);
    StdoutCapture capture;
    RunResult result;
    {
        jtClient client;
        result.ok = client.Run();
    }
    result.lines = linesOf(capture.Finish());
    return result;
}

TEST(ClientRun, NoArgumentsShowsBannerUsageAndNeedArguments) {
    const RunResult run = runWith({});
    const std::vector<std::string>& lines = run.lines;
    EXPECT_FALSE(run.ok);
    ASSERT_EQ(lines.size(), 3u + 24u + 1u);
    EXPECT_EQ(lines[0].size(), 3u + 71u);
    EXPECT_EQ(lines[0].substr(0, 40), "// --- Tagwire client (tagwire.example) ");
    EXPECT_EQ(lines[2], "//");
    EXPECT_EQ(lines[3], "// Purpose: The Tagwire client is used to submit label print");
    EXPECT_EQ(lines[6], "//");
    EXPECT_EQ(lines[18], "//");
    EXPECT_EQ(lines[26], "//    properly formatted for the requested printer.");
    for (size_t i = 0; i + 1 < lines.size(); i++) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].substr(0, 2), "//");
        EXPECT_LE(lines[i].size(), 79u);
    }
    // Not a terminal: the colour reaches no byte of the output.
    EXPECT_EQ(lines[27], "0need arguments");
}

// The block --help adds after the 24 usage lines, as a user reads it.
const char* const longOptionBlock[] = {
    "//",
    "// Long options:",
    "//   --preview=FILE     draw the label as an SVG picture into FILE",
    "//                      (- for standard output) instead of sending it",
    "//   --dpmm=N           dots per millimetre of the preview: 8, 12 or 24",
    "//   --check            check the label text, send nothing",
    "//   --timeout=SECONDS  give up on a server that is silent for SECONDS,",
    "//                      while connecting and at each wait for the reply",
    "//   --version          the program's and the TLS library's versions",
    "//   --                 every later argument is the address or a label line",
    "//",
    "// See tagwcl(1)",
};
constexpr size_t longOptionLines = sizeof longOptionBlock / sizeof longOptionBlock[0];

// Help and the version are what was asked for: the run succeeds with them
// on standard output and no result line, wherever the option stands, and
// they win over a preview asked for on the same command line (no picture
// is written, nothing is drawn on standard output).
TEST(ClientRun, HelpIsAnAnswerNotAFailure) {
    const std::vector<std::string> spellings[] = {
        {"--help"},
        {"-h"},
        {"-?"},
        {"10.0.0.5", "line", "--help"},
        {"-v", "-h"},
        {"--preview=-", "line", "--help"},
        {"--help", "--preview=-", "line"},
        {"-h", "--dpmm=99"},
    };
    for (const std::vector<std::string>& arguments : spellings) {
        SCOPED_TRACE(arguments.back());
        const RunResult run = runWith(arguments);
        const std::vector<std::string>& lines = run.lines;
        EXPECT_TRUE(run.ok);
        ASSERT_EQ(lines.size(), 3u + 24u + longOptionLines);
        EXPECT_EQ(lines[0].substr(0, 40), "// --- Tagwire client (tagwire.example) ");
        EXPECT_EQ(lines[26], "//    properly formatted for the requested printer.");
        for (size_t i = 0; i < longOptionLines; i++) {
            EXPECT_EQ(lines[27 + i], longOptionBlock[i]);
        }
    }
}

TEST(ClientRun, VersionWinsOverPreview) {
    const RunResult run = runWith({"--preview=-", "--version", "line"});
    EXPECT_TRUE(run.ok);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0].substr(0, 7), "tagwcl ");
}

TEST(ClientRun, HelpAndVersionSpellingsAreExact) {
    for (const char* spelling : {"-H", "-help", "--helpme", "-?x", "--Version"}) {
        SCOPED_TRACE(spelling);
        const RunResult run = runWith({spelling, "10.0.0.5", "line"});
        EXPECT_FALSE(run.ok);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), std::string("0unknown option ") + spelling);
    }
}

TEST(ClientRun, CommentLines) {
    const struct {
        const char* text;
        std::string shown;
    } cases[] = {
        {"", "//\n"},
        {"word", "// word\n"},
        {"  indented", "//   indented\n"},
        {"trailing   ", "// trailing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StdoutCapture capture;
        jtClient::PrintCommentLine(c.text);
        EXPECT_EQ(capture.Finish(), c.shown);
    }
    const std::string longText(100, 'x');
    StdoutCapture capture;
    jtClient::PrintCommentLine(longText.c_str());
    EXPECT_EQ(capture.Finish(), "// " + std::string(76, 'x') + "\n");
}

TEST(ClientRun, FormatNames) {
    EXPECT_STREQ(formatName(formatNull), "null");
    EXPECT_STREQ(formatName(formatEpl), "epl");
    EXPECT_STREQ(formatName(formatZpl), "zpl");
    EXPECT_STREQ(formatName(formatAscii), "ascii");
    EXPECT_STREQ(formatName(formatPage), "page");
    EXPECT_EQ(formatName(5), nullptr);
}

} // namespace
