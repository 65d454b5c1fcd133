#pragma once
// Stored move codes replayed from the initial position and written as KI2 moves with their sources
// (▲７六歩(77), △同　歩(34), ▲５五角打, ▲２三歩成(24)) or as USI moves (7g7f, B*5e, 2c2b+), each
// checked against the rules of the game on the replayed board.
#include <string>

#include "board/position.h"
#include "convert/move_code.h"

namespace kumiban {

// Why a move cannot be played as the rules of the game stand, as bits; 0 when it can.
enum MoveFault : unsigned {
    Undecodable = 1,       // a square number outside 1..81, or a drop kind outside 1..7
    NotInHand = 2,         // a drop of a kind the side holds none of
    OntoOccupied = 4,      // a drop onto a square that is not empty
    EmptySource = 8,       // a board move from an empty square
    OthersPiece = 16,      // a board move of a piece that is not the side's
    OntoOwnPiece = 32,     // onto a piece of the side
    NotItsMove = 64,       // the piece does not move from the source to the destination
    CannotPromote = 128,   // marked promoting, but the piece does not promote, nor there
    NeverMovesAgain = 256, // a pawn, lance or knight left where it has no move
    SecondPawn = 512,      // a pawn dropped on a file that holds an unpromoted pawn of the side
    KingLeftAttacked = 1024,
};

class MoveReplay {
public:
    MoveReplay() { ResetPosition(board_, hands_); }

    // Writes the move of the given slot (its parity is the side to move), plays it and gives its faults.
    // An undecodable code is written invalid[XX,YY], its two bytes in hex, and leaves the position as it
    // was; the move after it is never written 同. Any other move is played as stored, as the converter
    // plays it (a board move takes whatever stands on the source to the destination, capturing what stood
    // there, even its own piece; a drop overwrites the destination), and a move with faults is written
    // with a trailing "?" and their reasons: ▲７四飛(28)? onto its own piece, not a move of that piece.
    unsigned Write(MoveCode code, int slot, bool usi, std::string& out);

private:
    unsigned Faults(const DecodedMove& d, Side side, int from, int to, Cell piece) const;

    Board board_{};
    Hands hands_{};
    int lastTo_ = 0;  // board index of the previous move's destination; 0 when there is none
};

}  // namespace kumiban
