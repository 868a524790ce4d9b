// Reading all of a piped standard input, as the client does with a label file
// or a print job. The time per byte should stay flat from 1 to 16 MiB: the
// reported complexity is linear.

#include "console/standard_input.h"
#include "support/piped_input.h"
#include "text/bounded_text.h"
#include "text/heap_block.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The writer hands the pipe whole pipe-fulls, so the reader sets the pace.
constexpr size_t writerPiece = 64 * 1024;

void ReadPipedStandardInput(benchmark::State& state) {
    std::string input;
    for (int64_t i = 0; i < state.range(0); ++i) {
        input += static_cast<char>(i * 131 % 256); // binary, line feeds included
    }
    char message[64];
    clearText(message);
    for (auto _ : state) {
        PipedInput piped(input, writerPiece);
        int32_t length = 0;
        char* block = readStandardInput(&length, message, false);
        if (block == nullptr || length != state.range(0)) {
            state.SkipWithError("readStandardInput failed");
            releaseBlock(block);
            return;
        }
        benchmark::DoNotOptimize(block);
        releaseBlock(block);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ReadPipedStandardInput)
    ->RangeMultiplier(4)
    ->Range(1 << 20, 16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
