#pragma once
// Points standard input (descriptor 0) at a new pseudo-terminal while the
// object lives, so the program sees an interactive console. Windows has no
// pseudo-terminals: there it is the NUL device, a character device that the
// run-time counts as a terminal, as a console is.

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

class TerminalInput {
  public:
    TerminalInput() {
#ifdef _WIN32
        TakeStandardInput(open("NUL", O_RDONLY));
#else
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        TakeStandardInput(open(ptsname(master_), O_RDWR | O_NOCTTY));
#endif
    }
    ~TerminalInput() {
        if (saved_ >= 0) {
            dup2(saved_, STDIN_FILENO);
            close(saved_);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    TerminalInput(const TerminalInput&) = delete;
    TerminalInput& operator=(const TerminalInput&) = delete;

    // False when the system has no pseudo-terminals to give.
    bool Ready() const { return saved_ >= 0; }

  private:
    // Descriptor 0 becomes the device (kept aside first); a device that did
    // not open leaves it as it was.
    void TakeStandardInput(int device) {
        if (device < 0) {
            return;
        }
        saved_ = dup(STDIN_FILENO);
        dup2(device, STDIN_FILENO);
        close(device);
    }

    int master_ = -1; // our end of the terminal
    int saved_ = -1;  // the original descriptor 0
};
