/*
 * Tests the log writers: dwLogRecord appends records to message.log or error.log, dwLogRecordTo
 * writes to a named file, and dwLogFile writes lines to a file it opens once. Expected texts are
 * built column by column, with the date and time stamp checked by pattern and then cut off, since
 * its value differs on each run.
 */
#include "file/log_file.h"

#include "folder_fixture.h"
#include "support/stdout_capture.h"
#include "support/system_clock.h"
#include "text/bounded_text.h"

#include <filesystem>
#include <regex>
#include <sys/stat.h>

namespace {

using LogFile = InTempFolder;

const std::string separatorLine = std::string(79, '-') + "\r\n";

// Today's date as the system's run-time gives it.
std::string todayText() {
    return systemMoment().DateText();
}

// Splits the date and time columns off a header line, checking their form
// and that the date is today's (taken before or after the record).
std::string withoutStamp(const std::string& header, const std::string& todayBefore) {
    // Date, two blanks, time, two blanks: 10 + 2 + 8 + 2 = 22 characters, which is why the rest
    // starts at 22.
    static const std::regex stamp(R"(^\d\d/\d\d/\d{4}  \d\d:\d\d:\d\d  )");
    EXPECT_TRUE(std::regex_search(header, stamp)) << header;
    const std::string date = header.substr(0, 10);
    // Either date is accepted because midnight can pass while the record is written.
    EXPECT_TRUE(date == todayBefore || date == todayText()) << date;
    // A short header gives an empty string, so substr is never asked to start past the end.
    return header.size() < 22 ? std::string() : header.substr(22);
}

// The record's header line: from after the separator to its CR LF.
std::string headerOf(const std::string& record, size_t from) {
    return record.substr(from, record.find("\r\n", from) - from);
}

TEST_F(LogFile, SendRecordByteForByteThenAppended) {
    const std::string today = todayText();
    dwLogRecord("send", "client 42, 5 bytes", 0, "he\0lo", 5, 1);
    std::string log = readWholeFile(folder / "message.log");
    ASSERT_EQ(log.compare(0, separatorLine.size(), separatorLine), 0);
    const std::string header = headerOf(log, separatorLine.size());
    // The header is the 22-character stamp, the kind padded to 18, and the 18 characters of
    // "client 42, 5 bytes".
    EXPECT_EQ(header.size(), 22u + 18 + 18);
    EXPECT_EQ(withoutStamp(header, today), "send              client 42, 5 bytes");
    // After the header come an empty line, the payload bytes exactly as given (NUL included), and
    // CR LF.
    const std::string expected =
        separatorLine + header + "\r\n" + "\r\n" + std::string("he\0lo", 5) + "\r\n";
    EXPECT_EQ(log, expected);

    dwLogRecord("receipt", "client 42, 2 bytes", 0, "ok", 2, 1);
    std::string both = readWholeFile(folder / "message.log");
    ASSERT_GT(both.size(), expected.size());
    EXPECT_EQ(both.substr(0, expected.size()), expected) << "the first record stays";
    std::string second = both.substr(expected.size());
    EXPECT_EQ(withoutStamp(headerOf(second, separatorLine.size()), today),
              "receipt           client 42, 2 bytes");
    EXPECT_EQ(second.substr(second.size() - 6), "\r\nok\r\n");
}

TEST_F(LogFile, HeaderColumns) {
    const std::string today = todayText();
    const std::string longDescription(120, 'd');
    struct Case {
        const char* name;
        const char* kind;
        std::string description;
        const char* payload;
        std::string afterStamp;
    };
    // After the stamp, the kind fills 18 columns, cut if longer, and the description follows. The
    // header stops at 127 characters, leaving 127 - 22 - 18 = 87 for the description. A payload
    // with length 0 goes on the header line after two blanks, and trailing blanks are dropped.
    const Case cases[] = {
        {"kind of 20 shows 18", "abcdefghijklmnopqrst", "x", nullptr, "abcdefghijklmnopqrx"},
        {"description cut at column 127", "k", longDescription, nullptr,
         "k" + std::string(17, ' ') + std::string(87, 'd')},
        {"payload of length 0 on the header line", "note", "start", "text",
         "note              start  text"},
        {"trailing blanks dropped", "k ", "desc   ", nullptr, "k                 desc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "h.log");
        // A last argument of 0 writes only the header line.
        dwLogRecordTo(c.kind, c.description.c_str(), c.payload, 0, "h.log", 0);
        const std::string log = readWholeFile(folder / "h.log");
        const std::string header = headerOf(log, 0);
        EXPECT_EQ(log, header + "\r\n") << "no separator, no payload block";
        EXPECT_LE(header.size(), 127u);
        EXPECT_EQ(withoutStamp(header, today), c.afterStamp);
    }
}

TEST_F(LogFile, ReadOnlyLogDropsTheRecordSilently) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permission bits make the log read-only; Windows keeps read-only as a file attribute";
#endif
    writeWholeFile(folder / "message.log", "old\r\n");
    ASSERT_EQ(chmod((folder / "message.log").c_str(), 0444), 0);
    StdoutCapture output;
    dwLogRecord("send", "client 1, 3 bytes", 0, "abc", 3, 1);
    // The record is dropped without any text on standard output, and the old content stays.
    EXPECT_EQ(output.Finish(), "");
    EXPECT_EQ(readWholeFile(folder / "message.log"), "old\r\n");
}

TEST_F(LogFile, FileNames) {
    std::filesystem::create_directory(folder / "logs");
    struct Case {
        const char* name;
        const char* fileName;
        uint32_t errorFlag;
        const char* written;
    };
    // A blank name or a lone dot writes dw.log, and back slashes are stored as forward slashes
    // here.
    const Case cases[] = {
        {"blank name", "  ", 0, "dw.log"},
        {"a lone dot", " . ", 0, "dw.log"},
        {"name with a folder", "logs/x.log", 0, "logs/x.log"},
        {"name with back slashes", "logs\\y.log", 0, "logs/y.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dwLogRecordTo("k", "d", nullptr, 0, c.fileName, 1);
        EXPECT_TRUE(fileExists(folder / c.written));
    }
    // A third argument of 1 sends the record to error.log instead of message.log.
    dwLogRecord("k", "d", 1, nullptr, 0, 1);
    EXPECT_TRUE(fileExists(folder / "error.log"));
    EXPECT_FALSE(fileExists(folder / "message.log"));
}

TEST_F(LogFile, LogFileNamesAndLines) {
    dwLogFile log("");
    EXPECT_EQ(shownText(log.LogPath()), "");
    EXPECT_FALSE(log.SetName(" "));
    EXPECT_EQ(shownText(log.Message()), "need log file name");
    EXPECT_FALSE(log.WriteLine("nowhere"));

    const std::string longName(70, 'n');
    EXPECT_TRUE(log.SetName(longName.c_str()));
    // Names longer than 63 characters are cut to 63.
    EXPECT_EQ(shownText(log.LogPath()), longName.substr(0, 63));

    EXPECT_TRUE(log.EnsureOpen("lines.log"));
    EXPECT_TRUE(log.WriteLine("one  "));
    // EnsureOpen ignores its name while a file is open, so "two" also goes to lines.log.
    EXPECT_TRUE(log.EnsureOpen("other.log")) << "already open: the name is ignored";
    EXPECT_TRUE(log.WriteLine("two"));
    EXPECT_TRUE(log.Close());
    // WriteLine drops trailing blanks and ends each line with CR LF.
    EXPECT_EQ(readWholeFile(folder / "lines.log"), "one\r\ntwo\r\n");
    EXPECT_FALSE(fileExists(folder / "other.log"));
}

} // namespace
