// ParseMove on the positions of real games: ns/move and moves/s.
#include <benchmark/benchmark.h>

#include "bench/sample_games.h"
#include "board/move_parser.h"

namespace kumiban::bench {
namespace {

void Count(benchmark::State& state, std::size_t moves) {
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(moves);
    state.counters["moves/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["time/move"] = benchmark::Counter(n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The games played through in order on one board: each move meets the position the game reached.
void BM_ParseMoveReplay(benchmark::State& state) {
    const auto& moves = SampleMoves();
    Board board;
    Hands hands;
    MoveResult result;
    for (auto _ : state) {
        for (const PlayedMove& m : moves) {
            if (m.moveIndex == 0) ResetPosition(board, hands);
            ParseMove(board, m.text, result, m.moveIndex, hands);
        }
        benchmark::DoNotOptimize(board);
        benchmark::DoNotOptimize(result);
    }
    Count(state, moves.size());
}
BENCHMARK(BM_ParseMoveReplay);

// Each move on its own copy of the position before it; without parse, the copies alone.
template <bool parse>
void OnCopies(benchmark::State& state) {
    const auto& moves = SampleMoves();
    for (auto _ : state) {
        for (const PlayedMove& m : moves) {
            Board board = m.board;
            Hands hands = m.hands;
            MoveResult result = m.previous;
            if constexpr (parse) ParseMove(board, m.text, result, m.moveIndex, hands);
            benchmark::DoNotOptimize(result);
            benchmark::DoNotOptimize(board);
            benchmark::DoNotOptimize(hands);
        }
    }
    Count(state, moves.size());
}

// The copy is part of the time.
void BM_ParseMoveOnCopies(benchmark::State& state) { OnCopies<true>(state); }
BENCHMARK(BM_ParseMoveOnCopies);

// To tell the copies' share of BM_ParseMoveOnCopies.
void BM_CopyPositionsOnly(benchmark::State& state) { OnCopies<false>(state); }
BENCHMARK(BM_CopyPositionsOnly);

}  // namespace
}  // namespace kumiban::bench
