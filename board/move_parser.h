#pragma once
#include <string_view>

#include "board/position.h"

namespace kumiban {

// Reads one KI2 move (the text behind its ▲/△ mark, up to the end of the line), finds its source on the
// board and plays it. The side comes from the parity of moveIndex. Never fails: every text ends in a
// completion, a drop, or an unresolved move that leaves board and hands alone.
void ParseMove(Board& board, std::string_view text, MoveResult& result, int moveIndex, Hands& hands);

}  // namespace kumiban
