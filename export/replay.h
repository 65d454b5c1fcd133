#pragma once
// Stored games replayed from the initial position: a position that takes a game's move codes one after
// the other, checks each against the rules of the game on the position before it and plays it, and can
// be looked at between moves. The dump shows every move with what the rules say against it; the
// export writes a game up to its first move that cannot be played.
#include <array>
#include <cstdint>
#include <string_view>

#include "board/flag_set.h"
#include "board/position.h"
#include "board/square.h"
#include "convert/game_files.h"
#include "convert/move_code.h"

namespace kumiban {

// What the rules of the game say against a move code on the position before it.
enum class Fault : std::uint8_t {
    NotASquare,        // a square number outside 1..81
    NoSuchKind,        // a drop of a kind outside 1..7
    NotInHand,         // a drop of a kind the side holds none of
    OntoOccupied,      // a drop onto a square that is not empty
    EmptySource,       // a board move from an empty square
    OthersPiece,       // a board move of a piece that is not the side's
    OntoOwnPiece,      // a board move onto a piece of the side
    NotItsMove,        // the piece does not move from the source to the destination
    PromotedDrop,      // a drop marked promoting
    NeverPromotes,     // a promotion of a gold, a king or a promoted piece
    OutsideFarCamp,    // a promotion of a move that neither enters, leaves nor stays in the far camp
    NeverMovesAgain,   // a pawn, lance or knight left where it has no move
    SecondPawn,        // a pawn dropped on a file that holds an unpromoted pawn of the side
    KingLeftAttacked,  // the side's own king stands attacked after the move
};
using Faults = FlagSet<Fault, std::uint16_t>;

// A code that names no squares or no kind to drop: it is not played.
inline constexpr Faults kUnreadable{Fault::NotASquare, Fault::NoSuchKind};
// What makes a move unplayable; the rest (a promotion outside the far camp, a piece that can never move
// again, a second pawn on a file) is against the rules but can be played and written as it stands.
inline constexpr Faults kUnplayable =
    kUnreadable | Faults{Fault::NotInHand,    Fault::OntoOccupied,  Fault::EmptySource,
                         Fault::OthersPiece,  Fault::OntoOwnPiece,  Fault::NotItsMove,
                         Fault::PromotedDrop, Fault::NeverPromotes, Fault::KingLeftAttacked};

// The first of the unplayable faults in the order a note names one: the squares, the drop's kind and
// promotion, the hand, the destination of a drop, the source, the destination, the piece's movement,
// its promotion, the king.
Fault FirstUnplayable(Faults faults);
// Words for a fault: a few, as a dump's reasons list them ("not in hand"; "" for an unreadable code,
// which the dump shows by its bytes), and a whole reason for a note ("a drop of a piece the side does
// not hold"; "" for a fault that does not make the move unplayable).
std::string_view Reason(Fault fault);
std::string_view Sentence(Fault fault);

// A move as it was played: its squares, its piece, and what its notation needs.
struct PlayedMove {
    Square from, to;  // from: no square for a drop
    Cell piece;       // what stood on the source, side included (for a drop, the dropped piece)
    Side side;        // the side to move, by the slot's parity
    bool promote;
    bool couldPromote;  // a piece of the side that can promote, entering, leaving or inside the far camp, did not
    bool same;          // to the previous move's destination

    bool Drop() const { return !from.OnBoard(); }
};

// The move played on a board: a drop puts the piece on the destination, a board move takes whatever
// stands on the source there (capturing what stood on the destination), promoted when it promotes.
inline void PlayOn(Board& board, Hands& hands, const PlayedMove& m) {
    if (m.Drop()) PlayDrop(board, hands, m.side, m.piece, m.to.Index());
    else PlayMove(board, hands, m.side, m.from.Index(), m.to.Index(), m.piece, m.promote);
}

class Replay {
public:
    Replay() { Reset(); }
    // The initial position, before the first slot.
    void Reset();

    // Takes the move code of the next slot (its parity gives the side to move): its faults on the
    // position before it, and the move in `move`. An unreadable code (kUnreadable) leaves the position as
    // it was and `move` unset, and the move after it is not to the "same" square. Any other code is
    // played as stored, faults and all, as the converter plays moves: a board move takes whatever stands
    // on the source to the destination, capturing what stood there, even a piece of its own side; a drop
    // overwrites the destination.
    Faults Play(MoveCode code, PlayedMove& move);

    const Board& board() const { return board_; }
    const Hands& hands() const { return hands_; }
    int Ply() const { return ply_; }  // slots taken
    Side ToMove() const { return SideOfMove(ply_); }

private:
    Board board_{};
    Hands hands_{};
    int ply_ = 0;
    Square lastTo_;
    // While every move so far could be played, each side has one king, on kings_, and inCheck_ says
    // whether the side to move stands in check: a move then exposes its own king only when it is the
    // king's, when it leaves a line through the king, or when the king stood in check.
    bool sound_ = true, inCheck_ = false;
    int kings_[2] = {};
};

// A stored game for the export: its moves up to the first that cannot be played.
struct ReplayedGame {
    std::array<PlayedMove, kMaxMoves> moves;
    int played = 0;                  // moves[0 .. played) were played
    int stored = 0;                  // the block's stored moves
    Fault stop = Fault::NotASquare;  // why the move at index played cannot be, when played < stored
    MoveCode stopCode{};
};

void ReplayGame(const MoveBlock& block, ReplayedGame& game);

}  // namespace kumiban
