#pragma once
// Points standard output at a new pseudo-terminal while the object lives, in
// raw mode (line feeds stay line feeds), and reads back what reached it.

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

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
        termios mode{};
        if (tcgetattr(slave, &mode) == 0) {
            cfmakeraw(&mode);
            tcsetattr(slave, TCSANOW, &mode);
        }
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~TerminalOutput() {
        if (saved_ >= 0) {
            std::fflush(stdout);
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // False when the system has no pseudo-terminals to give.
    bool Ready() const { return saved_ >= 0; }

    // What reached the terminal since the last call.
    std::string Shown() {
        std::fflush(stdout);
        std::string shown;
        char chunk[4096];
        ssize_t got;
        while ((got = read(master_, chunk, sizeof chunk)) > 0) {
            shown.append(chunk, static_cast<size_t>(got));
        }
        return shown;
    }

  private:
    int master_ = -1; // our end of the terminal
    int saved_ = -1;  // the original descriptor 1
};
