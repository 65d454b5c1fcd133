#pragma once
// A stored game replayed from the initial position for export: each move code is checked against the
// position before it and played, up to the first one that cannot be played.
#include <array>
#include <cstdint>
#include <string_view>

#include "board/position.h"
#include "convert/game_files.h"
#include "convert/move_code.h"

namespace kumiban {

struct PlayedMove {
    std::uint8_t from, to;  // board indices; from is 0 for a drop
    Cell piece;             // the mover before the move, side included (for a drop, the dropped piece)
    bool promote;
    bool couldPromote;  // a piece that can promote, moving into, out of or inside the far camp, that did not
    bool same;          // to the previous move's destination

    bool Drop() const { return from == 0; }
    int ToFile() const { return to / 10; }
    int ToRank() const { return to % 10; }
    int FromFile() const { return from / 10; }
    int FromRank() const { return from % 10; }
    Side Mover() const { return piece & SecondFlag ? Second : First; }
};

// Why a move code cannot be played on the position before it.
enum class Unplayable : std::uint8_t {
    None,
    NotASquare,      // a square number outside 1..81
    NoSuchDrop,      // a drop kind outside 1..7, or a drop marked promoting
    NotInHand,       // a drop of a piece the side does not hold
    DropOnPiece,     // a drop onto an occupied square
    NoMover,         // a board move from a square that does not hold the side's piece
    OntoOwnPiece,    // a board move onto the side's own piece
    NotItsMovement,  // a board move the piece cannot make by its movement
    CannotPromote,   // a promotion of a gold, a king or a promoted piece
    KingLeftAttacked,
};
std::string_view Describe(Unplayable why);

struct ReplayedGame {
    std::array<PlayedMove, kMaxMoves> moves;
    int played = 0;  // moves[0 .. played) were played
    int stored = 0;  // the block's stored moves
    Unplayable why = Unplayable::None;  // of the move at index played, when played < stored
    MoveCode stopCode{};
};

void ReplayGame(const MoveBlock& block, ReplayedGame& game);

}  // namespace kumiban
