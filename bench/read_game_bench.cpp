// Reading one whole game already in memory, header lines included: ns/game and games/s.
#include <benchmark/benchmark.h>

#include "bench/sample_games.h"
#include "convert/ki2_reader.h"

namespace kumiban::bench {
namespace {

void BM_ReadKi2Bytes(benchmark::State& state) {
    const auto& files = SampleFiles();
    GameState game;
    std::size_t bytes = 0;
    for (const std::string& f : files) bytes += f.size();
    for (auto _ : state) {
        for (const std::string& f : files) benchmark::DoNotOptimize(ReadKi2Bytes(f, game));
        benchmark::DoNotOptimize(game);
    }
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(files.size());
    state.counters["games/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["time/game"] = benchmark::Counter(n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadKi2Bytes);

}  // namespace
}  // namespace kumiban::bench
