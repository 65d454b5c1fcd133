#pragma once
// Where pieces can move by their ordinary movement on the board as it stands: rays stop at the first
// occupied square, whatever it holds; pins and checks are not looked at. Codes that name no piece (0,
// 13, 16, 29, 32) move nowhere and attack nothing.
#include <array>
#include <cstdint>

#include "board/position.h"

namespace kumiban {

// A few board indices; no piece can come to a square from more than eight.
struct SquareList {
    std::array<std::uint8_t, 8> squares{};
    int size = 0;

    const std::uint8_t* begin() const { return squares.data(); }
    const std::uint8_t* end() const { return squares.data() + size; }
    bool Contains(int square) const;
};

// The squares holding `code` from which that piece could move to square `to`.
SquareList Reachers(const Board& board, Cell code, int to);

// Whether a piece `code` standing on square `from` could move to square `to` (another square); the same
// as Reachers(board, code, to).Contains(from) when `from` holds `code`, with one line looked at.
bool Reaches(const Board& board, Cell code, int from, int to);

// Whether any piece of side `by` could move to `square`.
bool Attacked(const Board& board, int square, Side by);

// The side's king: the first square in board order (file 1..9, rank 1..9 within a file) holding its
// king's code; 0 when there is none.
int KingSquare(const Board& board, Side side);

// Whether the side's king stands attacked by the other side; false when the side has no king.
bool KingAttacked(const Board& board, Side side);

// Whether the side's king would stand attacked once `piece` has gone from `from` (0 for a drop) to `to`,
// whatever stood on `to` being removed.
bool LeavesKingAttacked(const Board& board, Side side, int from, int to, Cell piece);

}  // namespace kumiban
