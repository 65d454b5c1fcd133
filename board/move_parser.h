#pragma once
#include <cstdint>
#include <string_view>

#include "board/flag_set.h"
#include "board/position.h"

namespace kumiban {

enum class MoveEnd : unsigned {
    Completed,     // from a source square on the board
    ExplicitDrop,  // written with 打
    FallbackDrop,  // no source found, or none legal: played as a drop written without 打
    Unresolved,    // nothing played; the source fields keep the previous move's values
};

// What makes a stored move doubtful: it may not be what the record meant. ParseMove finds the ones up to
// MendedToDrop; a reader that takes sources written beside the notation adds SourceNotMover.
enum class MoveDoubt : std::uint8_t {
    Unresolved,          // no source: nothing was played, the stored source is the move before's
    DropNotHeld,         // a drop (either end) of a kind the mover held none of before it
    DragonSecondSearch,  // the dragon was found by its second search (a straight move written 右/左)
    MendedSource,        // the legality mend chose another source than the search found first
    MendedToDrop,        // the legality mend made the move a drop (end FallbackDrop)
    SourceNotMover,      // a written source (77) holds no piece of the mover: the notation was searched
    NotAsWritten,        // a move written by its squares that the board does not bear out: played as written
};
using MoveDoubts = FlagSet<MoveDoubt, std::uint8_t>;

// How ParseMove read a move. Two small fields, so that it is passed back in registers.
struct MoveOutcome {
    MoveEnd end = MoveEnd::Unresolved;
    MoveDoubts doubts{};  // besides the end: an unresolved move is doubtful by its end alone

    // Every doubt, the unresolved end's among them.
    MoveDoubts Doubts() const { return end == MoveEnd::Unresolved ? doubts | MoveDoubt::Unresolved : doubts; }
};

// Reads one KI2 move (the text behind its ▲/△ mark, up to the end of the line), finds its source on the
// board and plays it. The side comes from the parity of moveIndex. Never fails: every text ends in a
// completion, a drop, or an unresolved move that leaves board and hands alone.
MoveOutcome ParseMove(Board& board, std::string_view text, MoveResult& result, int moveIndex, Hands& hands);

}  // namespace kumiban
