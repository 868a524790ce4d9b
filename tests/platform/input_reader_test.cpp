#include "platform/input_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Standard input comes from a pipe that a thread fills with data in small
// writes, so the reader meets many short reads.
class PipedInput {
  public:
    explicit PipedInput(std::string data) : data_(std::move(data)) {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        saved_ = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        int writeEnd = ends[1];
        writer_ = std::thread([this, writeEnd] {
            for (size_t at = 0; at < data_.size();) {
                size_t piece = std::min<size_t>(1000, data_.size() - at);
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

  private:
    std::string data_;
    int saved_ = -1;
    std::thread writer_;
};

TEST(InputReader, FillsChunksAcrossShortReadsAndKeepsEveryByte) {
    std::string data;
    for (int i = 0; i < 300000; i++) {
        data.push_back(static_cast<char>(i * 7 % 256)); // CR, LF, NUL, Ctrl-Z included
    }
    PipedInput input(data);
    std::string got;
    char chunk[100000];
    int64_t count;
    while ((count = readInputChunk(chunk, sizeof chunk)) > 0) {
        if (got.size() + static_cast<size_t>(count) < data.size()) {
            EXPECT_EQ(count, static_cast<int64_t>(sizeof chunk)) << "only the last chunk is short";
        }
        got.append(chunk, static_cast<size_t>(count));
    }
    EXPECT_EQ(count, 0);
    EXPECT_EQ(got, data);
}

} // namespace
