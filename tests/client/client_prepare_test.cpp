// The argument scan, the label content and the composed request, without the
// network: Prepare runs on a stored command line with standard input a
// pseudo-terminal or a pipe.
#include "client.h"

#include "client/stored_arguments.h"
#include "support/piped_input.h"
#include "support/stdout_capture.h"
#include "support/terminal_input.h"
#include "text/base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string trimmed(const char* text) {
    std::string result = text == nullptr ? std::string() : std::string(text);
    while (!result.empty() && result.back() == ' ') {
        result.pop_back();
    }
    return result;
}

struct Prepared {
    bool ok = false;
    std::string message;
    std::string urlBase;
    std::string urlData;
    std::string shown;
};

// Prepare on the command line, with standard input a terminal (stdinData
// null) or a pipe carrying stdinData.
Prepared prepare(std::vector<std::string> arguments, const std::string* stdinData = nullptr) {
    StoredArguments stored(std::move(arguments));
    std::unique_ptr<TerminalInput> terminal;
    std::unique_ptr<PipedInput> pipe;
    if (stdinData == nullptr) {
        terminal = std::make_unique<TerminalInput>();
        EXPECT_TRUE(terminal->Ready());
    } else {
        pipe = std::make_unique<PipedInput>(*stdinData);
    }
    Prepared result;
    StdoutCapture capture;
    {
        jtClient client;
        result.ok = client.Prepare();
        result.message = trimmed(client.Message());
        result.urlBase = trimmed(client.UrlBase());
        result.urlData = trimmed(client.UrlData());
    }
    result.shown = capture.Finish();
    return result;
}

struct RequestCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* urlBase;
    const char* urlData;
};

TEST(ClientPrepare, LabelLinesBecomeTheRequestPath) {
    const RequestCase cases[] = {
        {"zpl lines", {"-zpl", "10.0.0.5", "^XA", "^XZ"}, "http://10.0.0.5", "/zpl/%5eXA/%5eXZ"},
        {"ascii by default, blank escaped", {"10.0.0.5", "Box 12", "A-1"}, "http://10.0.0.5",
         "/ascii/Box%2012/A-1"},
        {"secure, address trailing blanks cut", {"-s", "host.example  ", "x"},
         "https://host.example", "/ascii/x"},
        {"-secure and -verbose spellings", {"-secure", "-verbose", "h", "x"}, "https://h",
         "/ascii/x"},
        {"letter case ignored, first matching rule", {"-EPL", "h", "x"}, "http://h", "/epl/x"},
        {"-zplx is zpl", {"-zplx", "h", "x"}, "http://h", "/zpl/x"},
        {"-eplzpl is epl", {"-eplzpl", "h", "x"}, "http://h", "/epl/x"},
        {"last format wins", {"-zpl", "-ascii", "-epl", "h", "x"}, "http://h", "/epl/x"},
        {"options after the address", {"h", "x", "-zpl"}, "http://h", "/zpl/x"},
        {"trailing blanks cut, leading kept", {"h", "abc   ", "  ab"}, "http://h",
         "/ascii/abc/%20%20ab"},
        {"blank lines keep their place", {"h", "line 1", "", "   ", "line 3"}, "http://h",
         "/ascii/line%201/%20/%20/line%203"},
        {"slash and backslash", {"h", "C:\\x/y"}, "http://h", "/ascii/C%3a%efx%eey"},
        {"-- ends the options", {"-zpl", "h", "--", "-5 C", "--", "-v"}, "http://h",
         "/zpl/-5%20C/--/-v"},
        {"the address after --", {"--", "h", "-x"}, "http://h", "/ascii/-x"},
        {"a bare address with a single /", {"10.0.0.5:8080/", "x"}, "http://10.0.0.5:8080",
         "/ascii/x"},
        {"--timeout= anywhere", {"h", "x", "--timeout=30"}, "http://h", "/ascii/x"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Prepared result = prepare(c.arguments);
        EXPECT_TRUE(result.ok) << result.message;
        EXPECT_EQ(result.urlBase, c.urlBase);
        EXPECT_EQ(result.urlData, c.urlData);
        // Only the verbose row shows the banner and the request lines.
        const bool verbose =
            std::find(c.arguments.begin(), c.arguments.end(), "-verbose") != c.arguments.end();
        EXPECT_EQ(result.shown.find("// url data:       " + std::string(c.urlData)) !=
                      std::string::npos,
                  verbose)
            << result.shown;
    }
}

struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* stdinData; // null: standard input is a terminal
    std::string message;
};

TEST(ClientPrepare, FailuresLeaveTheirMessageAndComposeNothing) {
    const std::string longOption = std::string("-").append(200, 'q');
    const FailureCase cases[] = {
        {"no arguments", {}, nullptr, "need arguments"},
        {"verbose alone", {"-v"}, nullptr, "no text to print"},
        {"address alone at a terminal", {"h"}, nullptr, "no text to print"},
        {"lines with a pipe", {"h", "a"}, "data", "can not use text arguments with stdin"},
        {"lines with an empty pipe", {"h", "a"}, "", "can not use text arguments with stdin"},
        {"unknown option", {"h", "-x", "a"}, nullptr, "unknown option -x"},
        {"a line that begins with -", {"h", "-5 deg"}, nullptr, "unknown option -5 deg"},
        {"a lone -", {"h", "-"}, nullptr, "unknown option -"},
        {"upper-case S", {"-S", "h", "a"}, nullptr, "unknown option -S"},
        {"upper-case Verbose", {"-Verbose", "h", "a"}, nullptr, "unknown option -Verbose"},
        {"blank address", {"", "a"}, nullptr, "need ip address"},
        {"empty standard input", {"h"}, "", "no text to print"},
        {"empty standard input for a job", {"-print=HP4", "h"}, "", "no text to print"},
        {"message cut at 127", {longOption}, nullptr,
         ("unknown option " + longOption).substr(0, 127)},
        // The bare form refuses what the URL form refuses: the path would
        // go in front of the label data as a format.
        {"bare address with a path", {"127.0.0.1:8080/zpl", "^XA", "^XZ"}, nullptr,
         "address 127.0.0.1:8080/zpl holds a path; give host and port only"},
        {"bare address with a query", {"h?x=1", "a"}, nullptr,
         "address h?x=1 holds a query; give host and port only"},
        {"bare address with a user part", {"user@h", "a"}, nullptr,
         "address user@h holds a user part; give host and port only"},
        // A page-printer job must name its printer after "=": any other
        // spelling would send the job to another printer.
        {"-printer=HP4", {"-printer=HP4", "h"}, "job", "unknown option -printer=HP4"},
        {"-printHP4", {"-printHP4", "h"}, "job", "unknown option -printHP4"},
        {"-print alone", {"-print", "h"}, "job", "unknown option -print"},
        {"-print= without a name", {"-print=", "h"}, "job", "unknown option -print="},
        {"-print= and blanks", {"-print=  ", "h"}, "job", "unknown option -print="},
        {"--dpmm= without --preview=", {"--dpmm=12", "h", "a"}, nullptr,
         "--dpmm is for --preview= only"},
        {"--timeout without a value", {"--timeout", "h", "a"}, nullptr,
         "unknown option --timeout"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = c.stdinData == nullptr ? std::string() : c.stdinData;
        const Prepared result = prepare(c.arguments, c.stdinData == nullptr ? nullptr : &data);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.urlBase, "");
        EXPECT_EQ(result.urlData, "");
    }
}

// The command line `h L2 ... Ln`: n arguments, the address and n - 1 lines.
std::vector<std::string> numberedLines(int count) {
    std::vector<std::string> arguments = {"h"};
    for (int i = 2; i <= count; i++) {
        arguments.push_back(std::string("L").append(std::to_string(i)));
    }
    return arguments;
}

// What does not fit its text, or arguments past the 63 looked at, fail the
// run before anything is composed, instead of going cut or dropped; what
// just fits goes whole.
TEST(ClientPrepare, NothingIsCutOrDropped) {
    const std::string long300(300, 'x');
    const std::string tail = ": send the label text on standard input";
    const FailureCase refused[] = {
        {"label line 3 of 300 characters", {"h", "a", "b", long300}, nullptr,
         "label line 3 too long, 300 characters, at most 255"},
        {"80 arguments", numberedLines(80), nullptr, "too many arguments, 80, at most 63" + tail},
        {"64 arguments", numberedLines(64), nullptr, "too many arguments, 64, at most 63" + tail},
        {"64 arguments with standard input a pipe", numberedLines(64), "text",
         "too many arguments, 64, at most 63" + tail},
        {"address of 128 characters", {std::string(128, 'a'), "x"}, nullptr,
         "address too long, 128 characters, at most 127"},
        {"printer name of 64 characters", {"-print=" + std::string(64, 'P'), "h"}, "job",
         "printer name too long, 64 characters, at most 63"},
        {"printer name past the argument text", {"-print=" + long300, "h"}, "job",
         "printer name too long, 300 characters, at most 63"},
    };
    for (const FailureCase& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string data = c.stdinData == nullptr ? std::string() : c.stdinData;
        const Prepared result = prepare(c.arguments, c.stdinData == nullptr ? nullptr : &data);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.urlData, "");
    }

    std::string sixtyTwoLines = "/ascii";
    for (int i = 2; i <= 63; i++) {
        sixtyTwoLines.append("/L").append(std::to_string(i));
    }
    const std::string line255(255, 'y');
    const std::string address127(127, 'a');
    const std::string job = "Man";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const std::string* stdinData;
        std::string urlBase;
        std::string urlData;
    } accepted[] = {
        {"63 arguments", numberedLines(63), nullptr, "http://h", sixtyTwoLines},
        {"label line of 255 characters", {"h", line255}, nullptr, "http://h", "/ascii/" + line255},
        {"address of 127 characters", {address127, "x"}, nullptr, "http://" + address127,
         "/ascii/x"},
        {"printer name of 63 characters", {"-print=" + std::string(63, 'P'), "h"}, &job,
         "http://h", "/print-" + std::string(63, 'P') + "/base64:TWFu"},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.name);
        const Prepared result = prepare(c.arguments, c.stdinData);
        EXPECT_TRUE(result.ok) << result.message;
        EXPECT_EQ(result.urlBase, c.urlBase);
        EXPECT_EQ(result.urlData, c.urlData);
    }
}

// The server unescapes the codes of the bytes 0xEE and 0xEF as "/" and "\",
// so label text holding them would print changed: it is refused. Other
// UTF-8 text goes through, and a print job (base64) may hold any byte.
TEST(ClientPrepare, BytesTheServerReadsAsSeparatorsAreRefused) {
    const std::string reads = ", which the server reads as ";
    const FailureCase refused[] = {
        {"0xef in label line 2", {"h", "ab", "abcdef\xefx"}, nullptr,
         "label line 2 holds byte 0xef at 7" + reads + "\"\\\""},
        {"full-width yen sign, EF BF A5", {"h", "\xef\xbf\xa5" "500"}, nullptr,
         "label line 1 holds byte 0xef at 1" + reads + "\"\\\""},
        {"0xee in standard input", {"-zpl", "h"}, "Line 1\n\xee\x80\x80",
         "standard input holds byte 0xee at offset 7" + reads + "\"/\""},
        {"0xee in a printer name", {"-print=HP\xee", "h"}, "job",
         "printer name holds byte 0xee at 3" + reads + "\"/\""},
    };
    for (const FailureCase& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string data = c.stdinData == nullptr ? std::string() : c.stdinData;
        const Prepared result = prepare(c.arguments, c.stdinData == nullptr ? nullptr : &data);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.urlData, "");
    }
    const std::string text = "\xce\xa9mega caf\xc3\xa9";
    const Prepared lines = prepare({"h", text});
    EXPECT_TRUE(lines.ok) << lines.message;
    EXPECT_EQ(lines.urlData, "/ascii/%ce%a9mega%20caf%c3%a9");
    const Prepared input = prepare({"h"}, &text);
    EXPECT_TRUE(input.ok) << input.message;
    EXPECT_EQ(input.urlData, "/ascii/%ce%a9mega%20caf%c3%a9");
}

TEST(ClientPrepare, StandardInputIsEscapedAsOnePiece) {
    const std::string text = "Line 1\nLine 2\n";
    const Prepared result = prepare({"-epl", "10.0.0.5"}, &text);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.urlData, "/epl/Line%201%0aLine%202%0a");
}

// The job is read back with the library's own decoder, byte for byte.
TEST(ClientPrepare, PrintJobTravelsAsUrlSafeBase64) {
    std::string job(10000, '\0');
    for (size_t i = 0; i < job.size(); i++) {
        job[i] = static_cast<char>((i * 7 + 3) % 256);
    }
    const std::string printer(40, 'P');
    const Prepared result = prepare({"-print=" + printer, "10.0.0.5"}, &job);
    ASSERT_TRUE(result.ok) << result.message;
    const std::string prefix = "/print-" + printer + "/base64:";
    ASSERT_EQ(result.urlData.substr(0, prefix.size()), prefix);
    const std::string encoded = result.urlData.substr(prefix.size());
    EXPECT_EQ(encoded.find_first_of("+/"), std::string::npos);
    dwBase64 codec;
    ASSERT_TRUE(codec.Decode(encoded.data(), static_cast<uint32_t>(encoded.size()), false, true));
    uint32_t length = 0;
    const unsigned char* bytes = codec.Decoded(&length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length), job);
}

TEST(ClientPrepare, PrinterNameOptions) {
    const std::string job = "Man";
    const RequestCase cases[] = {
        {"-print=HP4", {"-print=HP4", "h"}, "http://h", "/print-HP4/base64:TWFu"},
        {"letter case ignored", {"-PRINT=HP4", "h"}, "http://h", "/print-HP4/base64:TWFu"},
        {"later -print= replaces the name", {"-print=A", "-print=B", "h"}, "http://h",
         "/print-B/base64:TWFu"},
        {"a later format wins over -print=", {"-print=HP4", "-zpl", "h"}, "http://h",
         "/zpl/Man"},
        {"-print= wins over an earlier format", {"-zpl", "-print=HP4", "h"}, "http://h",
         "/print-HP4/base64:TWFu"},
        {"name escaped in the path", {"-print=Hall 2/B", "h"}, "http://h",
         "/print-Hall%202%eeB/base64:TWFu"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Prepared result = prepare(c.arguments, &job);
        EXPECT_TRUE(result.ok) << result.message;
        EXPECT_EQ(result.urlData, c.urlData);
    }
}

// --timeout= takes the seconds DW_TCP_TIMEOUT takes, as written, or fails
// the run before anything is sent; it never falls back to waiting forever.
TEST(ClientPrepare, TimeoutOption) {
    const std::string limit = "from 0 to 2147482";
    const struct {
        const char* value;
        int32_t seconds; // -2: refused
    } cases[] = {
        {"30", 30},   {"0", 0},     {"2147482", 2147482}, {" 5 ", 5},     {"0x2", -2},
        {"-1", -2},   {"15s", -2},  {"", -2},             {"2147483", -2}, {"1.5", -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string option = std::string("--timeout=") + c.value;
        StoredArguments stored({option, "h", "x"});
        TerminalInput terminal;
        ASSERT_TRUE(terminal.Ready());
        jtClient client;
        const bool ok = client.Prepare();
        if (c.seconds == -2) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(trimmed(client.Message()),
                      option + " is not a whole number of seconds " + limit);
            EXPECT_EQ(client.UrlData(), nullptr);
        } else {
            EXPECT_TRUE(ok) << client.Message();
            EXPECT_EQ(client.Options().timeoutSeconds, c.seconds);
        }
    }
    StoredArguments stored({"h", "x"});
    TerminalInput terminal;
    jtClient client;
    ASSERT_TRUE(client.Prepare());
    EXPECT_EQ(client.Options().timeoutSeconds, timeoutNotGiven);
}

// Standard input closed before the program starts (`<&-`) is no input,
// like /dev/null: the label lines given are sent.
TEST(ClientPrepare, ClosedStandardInputIsNoInput) {
    StoredArguments stored({"h", "line 1"});
    const int saved = dup(0);
    ASSERT_EQ(close(0), 0);
    bool ok = false;
    std::string message;
    std::string urlData;
    {
        jtClient client;
        ok = client.Prepare();
        message = trimmed(client.Message());
        urlData = trimmed(client.UrlData());
    }
    dup2(saved, 0);
    close(saved);
    EXPECT_TRUE(ok) << message;
    EXPECT_EQ(urlData, "/ascii/line%201");
}

TEST(ClientPrepare, VerboseShowsBannerOnceAndTheRequestLines) {
    const Prepared result = prepare({"-v", "-zpl", "-v", "10.0.0.5", "^XA", "^XZ"});
    ASSERT_TRUE(result.ok) << result.message;
    const std::string expected = "// --- Tagwire client (tagwire.example) " + std::string(71 - 37, '-') +
                                 "\n// Copyright (c) the Tagwire client developers. All rights "
                                 "reserved.\n//\n"
                                 "// ip address:     10.0.0.5\n"
                                 "// url base:       http://10.0.0.5\n"
                                 "// url data:       /zpl/%5eXA/%5eXZ\n";
    EXPECT_EQ(result.shown, expected);
}

TEST(ClientPrepare, NoBannerWhenTheScanStopsBeforeVerbose) {
    const Prepared result = prepare({"-x", "-v", "h", "a"});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.shown, "");
}

TEST(ClientPrepare, RequestLinesAreCutAt79Characters) {
    const std::string line(120, 'a');
    const Prepared result = prepare({"-v", "h", line});
    ASSERT_TRUE(result.ok);
    const std::string last = result.shown.substr(result.shown.rfind("// url data:"));
    EXPECT_EQ(last, "// url data:       /ascii/" + std::string(79 - 26, 'a') + "\n");
}

} // namespace
