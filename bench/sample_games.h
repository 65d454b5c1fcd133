#pragma once
// The bundled real games, loaded once for the micro-benchmarks.
#include <string>
#include <vector>

#include "board/position.h"

namespace kumiban::bench {

// Every samples/ki2 file's bytes, in name order.
const std::vector<std::string>& SampleFiles();

// One move as the reader meets it: the position before it and its text up to the end of its line.
struct PlayedMove {
    Board board;
    Hands hands;
    MoveResult previous;  // what the move before left behind (同 and unresolved moves read it)
    int moveIndex;
    std::string text;
};

// The moves of every sample game in order, collected by replaying them; checked against the move
// blocks the reader itself produces.
const std::vector<PlayedMove>& SampleMoves();

}  // namespace kumiban::bench
