#include "platform/console_attribute.h"

#include "support/stdout_capture.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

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

// Points standard output at a new pseudo-terminal while the object lives.
class TerminalOutput {
  public:
    TerminalOutput() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave < 0) {
            return;
        }
        fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
    }
    ~TerminalOutput() {
        if (saved_ >= 0) {
            fflush(stdout);
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    bool Ready() const { return saved_ >= 0; }
    // What reached the terminal so far (non-blocking).
    std::string Shown() {
        fcntl(master_, F_SETFL, O_NONBLOCK);
        std::string shown;
        char chunk[256];
        ssize_t got;
        while ((got = read(master_, chunk, sizeof chunk)) > 0) {
            shown.append(chunk, static_cast<size_t>(got));
        }
        return shown;
    }

  private:
    int master_ = -1;
    int saved_ = -1;
};

TEST(ConsoleAttribute, TerminalGetsSequenceUnlessNoColor) {
    TerminalOutput terminal;
    if (!terminal.Ready()) {
        GTEST_SKIP() << "no pseudo-terminal available";
    }
    unsetenv("NO_COLOR");
    setConsoleTextAttribute(12);
    EXPECT_EQ(terminal.Shown(), "\x1b[0;91m");

    setenv("NO_COLOR", "", 1);
    setConsoleTextAttribute(10);
    EXPECT_EQ(terminal.Shown(), "\x1b[0;92m") << "an empty NO_COLOR does not count";

    setenv("NO_COLOR", "1", 1);
    setConsoleTextAttribute(10);
    EXPECT_EQ(terminal.Shown(), "");
    unsetenv("NO_COLOR");
}

} // namespace
