#pragma once
// Captures what the process writes to standard output (descriptor 1) while
// the object lives: the descriptor is pointed at a temporary file and put
// back by Finish or the destructor. Both stdio and direct writes are caught.

#include <cstdio>
#include <string>
#include <unistd.h>

class StdoutCapture {
  public:
    StdoutCapture() {
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = dup(STDOUT_FILENO);
        if (file_ != nullptr && saved_ >= 0) {
            dup2(fileno(file_), STDOUT_FILENO);
        }
    }
    ~StdoutCapture() {
        Finish();
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Restores standard output and returns everything written meanwhile.
    std::string Finish() {
        if (saved_ >= 0) {
            std::fflush(stdout);
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
            saved_ = -1;
            text_.clear();
            if (file_ != nullptr) {
                std::rewind(file_);
                char chunk[4096];
                size_t got;
                while ((got = std::fread(chunk, 1, sizeof chunk, file_)) > 0) {
                    text_.append(chunk, got);
                }
            }
        }
        return text_;
    }

  private:
    std::FILE* file_ = nullptr; // temporary file that descriptor 1 points at
    int saved_ = -1;            // the original descriptor 1; -1 once restored
    std::string text_;          // captured output, after Finish
};
