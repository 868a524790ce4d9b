#pragma once
// Points standard input (descriptor 0) at a pipe while the object lives; a
// thread writes the data into it in pieces (small unless told otherwise) and
// then closes it, so the reader meets short reads and finally the end of the
// input.

#include <algorithm>
#include <string>
#include <thread>
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#endif

class PipedInput {
  public:
    explicit PipedInput(std::string data, size_t pieceSize = 1000) : data_(std::move(data)) {
        int ends[2];
        if (openPipe(ends) != 0) {
            return;
        }
        saved_ = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        const int writeEnd = ends[1];
        writer_ = std::thread([this, writeEnd, pieceSize] {
            for (size_t at = 0; at < data_.size();) {
                // Pieces are small: Windows counts them in an unsigned int.
                const auto piece =
                    static_cast<unsigned int>(std::min<size_t>(pieceSize, data_.size() - at));
                ssize_t put = write(writeEnd, data_.data() + at, piece);
                if (put <= 0) {
                    break;
                }
                at += static_cast<size_t>(put);
            }
            close(writeEnd);
        });
    }
    ~PipedInput() {
        if (writer_.joinable()) {
            writer_.join();
        }
        if (saved_ >= 0) {
            dup2(saved_, STDIN_FILENO);
            close(saved_);
        }
    }
    PipedInput(const PipedInput&) = delete;
    PipedInput& operator=(const PipedInput&) = delete;

  private:
    // A pipe in binary mode on Windows, where the run-time would otherwise
    // translate line ends.
    static int openPipe(int ends[2]) {
#ifdef _WIN32
        return _pipe(ends, 65536, _O_BINARY);
#else
        return pipe(ends);
#endif
    }

    std::string data_;   // what the writer sends
    int saved_ = -1;     // the original descriptor 0
    std::thread writer_; // fills the pipe, then closes its end
};
