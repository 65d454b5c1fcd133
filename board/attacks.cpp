#include "board/attacks.h"

#include <algorithm>

#include "board/lines.h"

namespace kumiban {
namespace {

enum : unsigned { Front = 1, Back = 2, Sides = 4 | 8, FrontDiagonals = 16 | 32, BackDiagonals = 64 | 128 };
constexpr unsigned Orthogonal = Front | Back | Sides, Diagonal = FrontDiagonals | BackDiagonals;

// How each piece moves, for the first player, by kind and promotion (index code & 15).
struct Movement {
    unsigned steps = 0, rays = 0;
    bool knight = false;
};
constexpr unsigned kGoldSteps = Front | Back | Sides | FrontDiagonals;
constexpr Movement kMovement[16] = {
    {},                          // 0: no piece
    {Front, 0},                  // pawn
    {0, Front},                  // lance
    {0, 0, true},                // knight
    {Front | Diagonal, 0},       // silver
    {kGoldSteps, 0},             // gold
    {0, Diagonal},               // bishop
    {0, Orthogonal},             // rook
    {Orthogonal | Diagonal, 0},  // king
    {kGoldSteps, 0},
    {kGoldSteps, 0},
    {kGoldSteps, 0},
    {kGoldSteps, 0},         // と 成香 成桂 成銀
    {},                      // 13: no piece
    {Orthogonal, Diagonal},  // horse
    {Diagonal, Orthogonal},  // dragon
};

// A set of directions mapped through a permutation of the eight.
constexpr unsigned Map(unsigned set, const int (&to)[8]) {
    unsigned out = 0;
    for (int dir = 0; dir < 8; ++dir)
        if (set & 1u << dir) out |= 1u << to[dir];
    return out;
}
constexpr int kReversed[8] = {1, 0, 3, 2, 7, 6, 5, 4};  // the opposite direction
constexpr int kFlipped[8] = {1, 0, 2, 3, 6, 7, 4, 5};   // front and back exchanged

// By code: the directions from a destination to the squares this piece could come from, by one step or
// along a ray, and the rank offset of its two knight squares (0: none).
struct Reach {
    unsigned steps = 0, rays = 0;
    int knightRank = 0;
};
constexpr auto kReach = [] {
    std::array<Reach, 33> reach{};
    for (Cell code = 1; code < 32; ++code) {
        if (code == SecondFlag) continue;
        const Movement& m = kMovement[code & 15];
        const bool second = code & SecondFlag;
        const auto from = [&](unsigned moves) { return Map(second ? Map(moves, kFlipped) : moves, kReversed); };
        reach[code] = {from(m.steps), from(m.rays), m.knight ? (second ? -2 : 2) : 0};
    }
    return reach;
}();

const Reach& ReachOf(Cell code) {
    static constexpr Reach kNone{};
    return code >= 0 && code <= 32 ? kReach[code] : kNone;
}

}  // namespace

bool SquareList::Contains(int square) const {
    for (std::uint8_t s : *this)
        if (s == square) return true;
    return false;
}

SquareList Reachers(const Board& board, Cell code, int to) {
    SquareList list;
    const Reach& reach = ReachOf(code);
    const auto add = [&](int at) { list.squares[list.size++] = static_cast<std::uint8_t>(at); };
    for (int dir = 0; dir < 8; ++dir) {
        const bool ray = reach.rays & 1u << dir;
        if (!ray && !(reach.steps & 1u << dir)) continue;
        int at = to;
        for (int k = ray ? kRoom[to][dir] : kRoom[to][dir] != 0; k > 0; --k)
            if (board[at += Delta(dir)] != Empty) {
                if (board[at] == code) add(at);
                break;
            }
    }
    if (reach.knightRank) {
        const int f = FileOf(to), r = RankOf(to) + reach.knightRank;
        for (int sf : {f - 1, f + 1})
            if (OnBoard(sf, r) && board[SquareIndex(sf, r)] == code) add(SquareIndex(sf, r));
    }
    return list;
}

bool Reaches(const Board& board, Cell code, int from, int to) {
    // The direction from a destination to a source, by the signs of their file and rank differences.
    static constexpr int kDirectionOf[3][3] = {{4, 2, 6}, {0, -1, 1}, {5, 3, 7}};
    const Reach& reach = ReachOf(code);
    const int df = FileOf(from) - FileOf(to), dr = RankOf(from) - RankOf(to);
    if (reach.knightRank && dr == reach.knightRank && (df == 1 || df == -1)) return true;
    if (df != 0 && dr != 0 && df != dr && df != -dr) return false;
    const int dir = kDirectionOf[(df > 0) - (df < 0) + 1][(dr > 0) - (dr < 0) + 1];
    if (dir < 0) return false;
    const unsigned bit = 1u << dir;
    if (df <= 1 && df >= -1 && dr <= 1 && dr >= -1) return (reach.steps | reach.rays) & bit;
    if (!(reach.rays & bit)) return false;
    for (int at = to + Delta(dir); at != from; at += Delta(dir))
        if (board[at] != Empty) return false;
    return true;
}

namespace {

// The board as it stands, or as it would stand after a move.
struct AsItStands {
    const Board& board;
    Cell operator()(int square) const { return board[square]; }
};
struct AfterMove {
    const Board& board;
    int from, to;
    Cell piece;
    Cell operator()(int square) const { return square == to ? piece : square == from ? Empty : board[square]; }
};

template <class Cells>
bool AttackedOn(const Cells& cell, int square, Side by) {
    for (int dir = 0; dir < 8; ++dir) {
        if (!kRoom[square][dir]) continue;
        // Most squares next to a king are taken: only the open directions are followed further.
        int at = square + Delta(dir);
        bool near = true;
        for (int k = kRoom[square][dir]; cell(at) == Empty && --k > 0; near = false) at += Delta(dir);
        const Cell code = cell(at);
        if (code == Empty || !OwnedBy(code, by)) continue;
        const Reach& reach = kReach[code];
        if ((reach.rays & 1u << dir) || (near && (reach.steps & 1u << dir))) return true;
    }
    const Cell knight = CodeOf(Knight, by);
    const int f = FileOf(square), r = RankOf(square) + kReach[knight].knightRank;
    for (int sf : {f - 1, f + 1})
        if (OnBoard(sf, r) && cell(SquareIndex(sf, r)) == knight) return true;
    return false;
}

// The first square from index `at` on, in board order, that holds `king`; 0 when none does. The cells
// from 11 to 99 in index order are the squares in board order, with the cells of rank 0 between files.
int KingSquareFrom(const Board& board, Cell king, int at = SquareIndex(1, 1)) {
    const Cell* cells = board.data();
    const Cell* end = cells + SquareIndex(9, 9) + 1;
    for (const Cell* c = std::find(cells + at, end, king); c != end; c = std::find(c + 1, end, king))
        if (RankOf(static_cast<int>(c - cells)) != 0) return static_cast<int>(c - cells);
    return 0;
}

}  // namespace

bool Attacked(const Board& board, int square, Side by) { return AttackedOn(AsItStands{board}, square, by); }

int KingSquare(const Board& board, Side side) { return KingSquareFrom(board, CodeOf(King, side)); }

bool KingAttacked(const Board& board, Side side) {
    const int king = KingSquare(board, side);
    return king != 0 && Attacked(board, king, Opponent(side));
}

bool LeavesKingAttacked(const Board& board, Side side, int from, int to, Cell piece) {
    // The king's square after the move, found on the board as it stands: the source and the destination
    // are passed over, and the destination is the king's when the king moves there first in board order.
    const Cell king = CodeOf(King, side);
    int square = KingSquareFrom(board, king);
    while (square != 0 && (square == from || square == to)) square = KingSquareFrom(board, king, square + 1);
    if (piece == king && (square == 0 || to < square)) square = to;
    return square != 0 && AttackedOn(AfterMove{board, from, to, piece}, square, Opponent(side));
}

}  // namespace kumiban
