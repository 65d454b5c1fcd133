#pragma once
// The position of the game being read: 100 cells (square (file, rank) at file * 10 + rank; cells whose
// file or rank is 0 are not squares and stay 0) and 16 hand counters (side * 8 + kind).
#include <array>
#include <cstdint>

namespace kumiban {

// A cell holds a piece code, 0 when empty. Codes that name no piece (13, 16, 29, 32, or whatever an
// explicit drop of such a code writes) are kept as they are.
using Cell = std::int32_t;
using Board = std::array<Cell, 100>;
using Hands = std::array<std::int32_t, 16>;

enum Side : int { First, Second };

constexpr Side Opponent(Side side) { return Side(side ^ 1); }
constexpr Side SideOfMove(int moveIndex) { return Side(moveIndex & 1); }

// Piece code: kind in the low three bits (0 king, 1 pawn .. 7 rook), +8 promoted (the king is 8),
// +16 for the second player. The values are the first player's.
enum Piece : Cell {
    Empty = 0,
    Pawn,
    Lance,
    Knight,
    Silver,
    Gold,
    Bishop,
    Rook,
    King,
    Tokin,
    PromotedLance,
    PromotedKnight,
    PromotedSilver,
    Horse = 14,
    Dragon = 15,
};
inline constexpr Cell PromotedFlag = 8, SecondFlag = 16;

constexpr Cell KindOf(Cell code) { return code & 7; }
constexpr Cell PromotedOf(Cell code) { return code | PromotedFlag; }
constexpr Cell SideOffset(Side side) { return side * SecondFlag; }
constexpr Cell CodeOf(Piece piece, Side side) { return piece + SideOffset(side); }
// Codes 1..15 are the first player's, 17..31 the second player's; 0, 16 and 32 nobody's.
constexpr bool OwnedBy(Cell code, Side side) {
    return side == First ? code >= 1 && code <= 15 : code >= 17 && code <= 31;
}

constexpr int SquareIndex(int file, int rank) { return file * 10 + rank; }
constexpr int FileOf(int square) { return square / 10; }
constexpr int RankOf(int square) { return square % 10; }
constexpr bool OnBoard(int file, int rank) { return file >= 1 && file <= 9 && rank >= 1 && rank <= 9; }
constexpr int HandIndex(Side side, Cell kind) { return side * 8 + kind; }

// The five fields a move leaves behind. A source file of 0 marks a drop; the source rank then holds the
// dropped kind. Never reset between moves: "同" refers to the previous destination.
struct MoveResult {
    std::int32_t toFile = 0, toRank = 0, fromFile = 0, fromRank = 0, promote = 0;
};

void ResetPosition(Board& board, Hands& hands);

// A board move of `piece` from square `from` to square `to` (board indices): the source empties first,
// then whatever stands on the destination goes to the mover's hand as its unpromoted kind (a king adds
// nothing), and the destination takes the piece, OR 8 when it promotes.
inline void PlayMove(Board& board, Hands& hands, Side side, int from, int to, Cell piece, bool promote) {
    board[from] = Empty;
    if (const Cell kind = KindOf(board[to])) hands[HandIndex(side, kind)] += 1;
    board[to] = promote ? PromotedOf(piece) : piece;
}

// A drop of `code` on square `to`: the destination is overwritten, not captured, and the counter of the
// code's kind goes down by one without a check.
inline void PlayDrop(Board& board, Hands& hands, Side side, Cell code, int to) {
    board[to] = code;
    hands[HandIndex(side, KindOf(code))] -= 1;
}

}  // namespace kumiban
