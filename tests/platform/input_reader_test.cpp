/*
 * Checks that readInputChunk fills each buffer completely even when the piped input arrives in
 * smaller reads. Every byte, control characters included, must come back unchanged, and a final
 * zero marks the end.
 */
#include "platform/input_reader.h"

#include "support/piped_input.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(InputReader, FillsChunksAcrossShortReadsAndKeepsEveryByte) {
    std::string data;
    for (int i = 0; i < 300000; i++) {
        // Seven and 256 share no factor, so the pattern runs through every byte value.
        data.push_back(static_cast<char>(i * 7 % 256)); // CR, LF, NUL, Ctrl-Z included
    }
    PipedInput input(data);
    std::string got;
    char chunk[100000];
    int64_t count;
    while ((count = readInputChunk(chunk, sizeof chunk)) > 0) {
        // Any chunk that does not reach the end of the data must have filled the whole buffer.
        if (got.size() + static_cast<size_t>(count) < data.size()) {
            EXPECT_EQ(count, static_cast<int64_t>(sizeof chunk)) << "only the last chunk is short";
        }
        got.append(chunk, static_cast<size_t>(count));
    }
    EXPECT_EQ(count, 0);
    EXPECT_EQ(got, data);
}

} // namespace
