// The replay of stored games that the dump and the export share, on the sample games' move blocks:
// every move checked against the rules and played, as the export takes a game. ns/move and moves/s.
#include <benchmark/benchmark.h>

#include "bench/sample_games.h"
#include "convert/ki2_reader.h"
#include "export/replay.h"

namespace kumiban::bench {
namespace {

void BM_ReplayGame(benchmark::State& state) {
    std::vector<MoveBlock> blocks;
    std::size_t moves = 0;
    for (const std::string& f : SampleFiles()) {
        GameState game;
        ReadKi2Bytes(f, game);
        blocks.push_back(game.moveBlock);
        moves += static_cast<std::size_t>(StoredMoveCount(game.moveBlock));
    }
    ReplayedGame replay;
    for (auto _ : state) {
        for (const MoveBlock& block : blocks) {
            ReplayGame(block, replay);
            benchmark::DoNotOptimize(replay.played);
        }
    }
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(moves);
    state.counters["moves/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["time/move"] = benchmark::Counter(n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayGame);

}  // namespace
}  // namespace kumiban::bench
