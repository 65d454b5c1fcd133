#pragma once
// The position of the game being read: 100 cells (square (file, rank) at file * 10 + rank; cells whose
// file or rank is 0 are not squares and stay 0) and 16 hand counters (side * 8 + kind).
#include <array>
#include <cstdint>

namespace kumiban {

using Board = std::array<int32_t, 100>;
using Hands = std::array<int32_t, 16>;

// Piece code: kind in the low three bits (0 king, 1 pawn .. 7 rook), +8 promoted (the king is 8),
// +16 for the second player.
inline constexpr int32_t Empty = 0, Pawn = 1, Lance = 2, Knight = 3, Silver = 4, Gold = 5, Bishop = 6, Rook = 7,
                          King = 8, Tokin = 9, PromotedLance = 10, PromotedKnight = 11, PromotedSilver = 12,
                          HorsePiece = 14, DragonPiece = 15;
inline constexpr int32_t PromotedFlag = 8, GoteFlag = 16;

constexpr int32_t KindOf(int32_t code) { return code & 7; }
constexpr int32_t PromotedOf(int32_t code) { return code | PromotedFlag; }
constexpr int32_t SideOffset(int side) { return side * GoteFlag; }
constexpr int SideOfCode(int32_t code) { return (code & GoteFlag) ? 1 : 0; }

constexpr int SquareIndex(int file, int rank) { return file * 10 + rank; }
constexpr bool OnBoard(int file, int rank) { return file >= 1 && file <= 9 && rank >= 1 && rank <= 9; }
constexpr int HandIndex(int side, int32_t kind) { return side * 8 + kind; }

// The five fields a move leaves behind. A source file of 0 marks a drop; the source rank then holds the
// dropped kind. Never reset between moves: "同" refers to the previous destination.
struct MoveResult {
    int32_t toFile = 0, toRank = 0, fromFile = 0, fromRank = 0, promote = 0;
};

// Initial position, stored by rank (rows) and file (columns).
extern const int32_t kInitialPosition[10][10];

void ResetPosition(Board& board, Hands& hands);

}  // namespace kumiban
