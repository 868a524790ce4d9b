#include "console/standard_input.h"

#include "support/piped_input.h"
#include "support/temp_folder.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

struct ReadResult {
    bool present;        // a block came back
    std::string data;    // its bytes up to the length
    int32_t length;      // the length out
    bool nulAfter;       // a NUL follows the data
    std::string message; // the message area afterwards
};

ReadResult readPiped(const std::string& input, bool dropFinalNewline) {
    PipedInput piped(input);
    char message[128];
    setText(message, "untouched");
    int32_t length = -5;
    char* block = readStandardInput(&length, message, dropFinalNewline);
    ReadResult result{block != nullptr, "", length, false, message};
    if (block != nullptr) {
        result.data.assign(block, static_cast<size_t>(length));
        result.nulAfter = block[length] == '\0';
        releaseBlock(block);
    }
    return result;
}

TEST(StandardInput, ReadsPipedInput) {
    struct Case {
        std::string input;
        bool drop;
        std::string data;
        const char* why;
    };
    const Case cases[] = {
        {"a\n", true, "a", "final line feed dropped"},
        {"a\n", false, "a\n", "final line feed kept"},
        {"a\r\n", true, "a\r", "binary: the carriage return stays"},
        {"a\n\n", true, "a\n", "only one line feed is dropped"},
        {"\n", true, "", "a lone line feed gives an empty block"},
        {"ab", true, "ab", "without a final line feed nothing is dropped"},
        {std::string("x\0y\x1az", 5), false, std::string("x\0y\x1az", 5),
         "NUL and Ctrl-Z do not end the input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ReadResult result = readPiped(c.input, c.drop);
        ASSERT_TRUE(result.present) << result.message;
        EXPECT_EQ(result.data, c.data);
        EXPECT_EQ(result.length, static_cast<int32_t>(c.data.size()));
        EXPECT_TRUE(result.nulAfter);
    }
}

TEST(StandardInput, EmptyInputGivesNoneWithoutMessage) {
    ReadResult result = readPiped("", true);
    EXPECT_FALSE(result.present);
    EXPECT_EQ(result.length, 0);
    EXPECT_EQ(result.message, std::string("untouched") + std::string(118, ' '));
}

TEST(StandardInput, LargeBinaryInputComesThroughWhole) {
    std::string input;
    for (int i = 0; i < 3000000; i++) {
        input.push_back(static_cast<char>((i * 131 + i / 7) % 256));
    }
    input += "\r\n";
    ReadResult result = readPiped(input, true);
    ASSERT_TRUE(result.present) << result.message;
    EXPECT_EQ(result.length, static_cast<int32_t>(input.size() - 1));
    EXPECT_TRUE(result.data == input.substr(0, input.size() - 1)) << "bytes differ";
    EXPECT_TRUE(result.nulAfter);
}

TEST(StandardInput, NullLengthIsRefused) {
    char message[64];
    clearText(message);
    EXPECT_EQ(readStandardInput(nullptr, message, false), nullptr);
    terminateText(message);
    EXPECT_STREQ(message, "NULL data");
}

TEST(StandardInput, FailingReadIsReported) {
    TempFolder folder;
    ASSERT_TRUE(folder.Made());
    // Reading a descriptor opened for writing only fails.
    const int writeOnly = open((folder / "out").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(writeOnly, 0);
    const int saved = dup(STDIN_FILENO);
    dup2(writeOnly, STDIN_FILENO);
    close(writeOnly);
    char message[64];
    clearText(message);
    int32_t length = -5;
    char* block = readStandardInput(&length, message, false);
    dup2(saved, STDIN_FILENO);
    close(saved);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);
    terminateText(message);
    EXPECT_STREQ(message, "readStandardInput read failure");
}

TEST(StandardInput, PipeCountsAsRedirected) {
    PipedInput piped("");
    EXPECT_TRUE(stdinRedirected());
}

// Descriptor 0 pointed at the named file while the object lives; with an
// empty path, closed.
class InputFrom {
  public:
    explicit InputFrom(const std::string& path) : saved_(dup(STDIN_FILENO)) {
        if (path.empty()) {
            ready_ = close(STDIN_FILENO) == 0;
            return;
        }
        const int opened = open(path.c_str(), O_RDONLY);
        ready_ = opened >= 0;
        if (ready_) {
            dup2(opened, STDIN_FILENO);
            close(opened);
        }
    }
    ~InputFrom() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    InputFrom(const InputFrom&) = delete;
    InputFrom& operator=(const InputFrom&) = delete;
    bool Ready() const { return ready_; }

  private:
    int saved_;
    bool ready_ = false;
};

// A file is input to read; the null device, like a terminal, is none: a run
// from cron or a service may pass its label lines as arguments. So is a
// standard input closed before the program started (`<&-`).
TEST(StandardInput, FileIsRedirectedNullDeviceAndClosedInputAreNot) {
    TempFolder folder;
    ASSERT_TRUE(folder.Made());
    const std::string file = folder / "labels.txt";
    {
        std::ofstream(file) << "text";
    }
#ifdef _WIN32
    const std::string nullDevice = "NUL";
#else
    const std::string nullDevice = "/dev/null";
#endif
    const struct {
        std::string path;
        bool redirected;
    } cases[] = {{file, true}, {nullDevice, false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.empty() ? "closed" : c.path);
        InputFrom input(c.path);
        ASSERT_TRUE(input.Ready());
        EXPECT_EQ(stdinRedirected(), c.redirected);
    }
}

} // namespace
