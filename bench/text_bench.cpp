// Appending byte by byte, as standard input is read, and escaping a large
// label text, as the client does before a request.

#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"
#include "text/heap_block.h"
#include "text/url_escape.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void ByteAtATimeAppend(benchmark::State& state) {
    const auto total = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        dwBufferDynamic buffer;
        for (uint32_t i = 0; i < total; ++i) {
            const char c = static_cast<char>('a' + i % 26);
            if (!buffer.Add(&c, 1, nullptr, nullptr)) {
                state.SkipWithError("Add failed");
                return;
            }
        }
        benchmark::DoNotOptimize(buffer.Contents(nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total);
}
BENCHMARK(ByteAtATimeAppend)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void EscapeLabelText(benchmark::State& state) {
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) {
        text += static_cast<char>(i % 97 == 0 ? '\n' : ' ' + i % 95);
    }
    char message[64];
    clearText(message);
    for (auto _ : state) {
        int32_t length = 0;
        char* escaped =
            escape(text.data(), static_cast<int32_t>(text.size()), &length, message, true);
        if (escaped == nullptr) {
            state.SkipWithError("escape failed");
            return;
        }
        benchmark::DoNotOptimize(escaped);
        releaseBlock(escaped);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(EscapeLabelText)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
