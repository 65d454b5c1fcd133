#pragma once
// What a source search works on, and the ways a move can end.
#include "board/position.h"
#include "board/sjis.h"

namespace kumiban {

struct MoveContext {
    Board& board;
    Hands& hands;
    MoveResult& result;
    Cursor& text;   // right behind the piece name
    int32_t code;   // the mover, side offset included
    int side;       // 0 first player, 1 second player
    int file, rank; // destination

    int Forward() const { return side == 0 ? -1 : 1; }  // rank step toward the opponent
    int32_t At(int f, int r) const { return board[SquareIndex(f, r)]; }
    bool Holds(int f, int r) const { return OnBoard(f, r) && At(f, r) == code; }
};

// The piece on (sf, sr), which must be a square, moves to the destination, capturing what stands there.
// With readSuffix a "成" at the text position promotes it.
void CompleteMove(MoveContext& m, int sf, int sr, bool readSuffix);

// The mover is put on the destination from the hand (also for "打").
void DropOnDestination(MoveContext& m);

}  // namespace kumiban
