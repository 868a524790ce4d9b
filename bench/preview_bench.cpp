// Previewing a label text whose every command is reported as not drawn: the
// report grows with the text, and the time must grow in step with it, not
// with its square.

#include "preview/label_preview.h"
#include "text/bounded_text.h"
#include "text/buffer_dynamic.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void PreviewUnknownCommands(benchmark::State& state) {
    std::string text = "^XA";
    for (int64_t i = 0; i < state.range(0); ++i) {
        text += "^QQ";
    }
    text += "^XZ";
    char message[128];
    clearText(message);
    for (auto _ : state) {
        dwBufferDynamic svg;
        dwBufferDynamic report;
        if (!previewLabels(previewZpl, text.data(), static_cast<int32_t>(text.size()), 8, svg,
                           report, message)) {
            state.SkipWithError(message);
            return;
        }
        benchmark::DoNotOptimize(report.Contents(nullptr));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PreviewUnknownCommands)
    ->RangeMultiplier(4)
    ->Range(1 << 18, 1 << 22)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
