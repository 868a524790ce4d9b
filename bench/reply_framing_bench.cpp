// A reply that a peer feeds a byte at a time must cost about what it costs
// in one piece: the client frames what each read adds, not all it holds.
// Each case feeds one reply of about 64 KiB to an HTTP client's receive
// path (the buffer and the completion test that runs after every read) in
// pieces of the size given, 1 byte or all at once, with no socket, so that
// callgrind counts it repeatably (one iteration each):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*feedReply*'
//     build/release/bench/dw_bench --benchmark_filter=ReplyFed --benchmark_min_time=0
// (one command line).
// The replies: a 64 KiB body sized by Content-Length; the same body in
// chunks of 16 bytes; a head of 64 KiB (header lines) before a short body.

#include "net/http_client.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr uint32_t bodyBytes = 64 * 1024;

std::string sizedReply() {
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bodyBytes) +
                        "\r\nServer: bench\r\n\r\n1";
    reply.append(bodyBytes - 1, 'x');
    return reply;
}

std::string chunkedReply() {
    std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (uint32_t chunk = 0; chunk < bodyBytes / 16; ++chunk) {
        reply += "10\r\n";
        reply.append(16, chunk == 0 ? '1' : 'x');
        reply += "\r\n";
    }
    return reply + "0\r\n\r\n";
}

std::string longHeadReply() {
    std::string reply = "HTTP/1.1 200 OK\r\n";
    for (uint32_t line = 0; reply.size() < bodyBytes; ++line) {
        reply += "X-Padding-" + std::to_string(line) + ": " + std::string(40, 'p') + "\r\n";
    }
    return reply + "Content-Length: 3\r\n\r\n1ok";
}

// Feeds the reply in pieces of piece bytes; true once the client takes it
// as whole, which must be at its last byte.
[[gnu::noinline]] bool feedReply(const std::string& reply, uint32_t piece) {
    dwTcpHttp http("http://127.0.0.1:9/", "", 0, 0);
    http.SetQuiet(true);
    bool whole = false;
    for (uint32_t at = 0; at < reply.size() && !whole; at += piece) {
        const auto left = static_cast<uint32_t>(reply.size()) - at;
        if (!http.AddChunk(reply.data() + at, left < piece ? left : piece, "bench")) {
            return false;
        }
        whole = http.IsComplete();
        if (whole && at + piece < reply.size()) {
            return false;
        }
    }
    return whole;
}

void ReplyFed(benchmark::State& state, const std::string& reply) {
    const auto piece = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        if (!feedReply(reply, piece)) {
            state.SkipWithError("the reply was not whole at its last byte");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(reply.size()));
}

void ReplyFedSized(benchmark::State& state) {
    static const std::string reply = sizedReply();
    ReplyFed(state, reply);
}

void ReplyFedChunked(benchmark::State& state) {
    static const std::string reply = chunkedReply();
    ReplyFed(state, reply);
}

void ReplyFedLongHead(benchmark::State& state) {
    static const std::string reply = longHeadReply();
    ReplyFed(state, reply);
}

} // namespace

BENCHMARK(ReplyFedSized)->Arg(1)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplyFedChunked)->Arg(1)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplyFedLongHead)->Arg(1)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
