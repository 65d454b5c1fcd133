// Where pawns, lances, knights, silvers, golds, the gold movers and kings come from.
#include <gtest/gtest.h>

#include "tests/move_fixture.h"

namespace kumiban {
namespace {

using test::End;
using test::Position;
using test::Square;
using Order = std::vector<Square>;

// Every square a stepping piece could come from: the eight neighbours and the four knight squares.
const std::vector<Square> kAround = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1},   {1, -1},
                                     {1, 0},   {1, 1},  {-1, 2}, {1, 2},  {-1, -2}, {1, -2}};

struct OrderCase {
    const char* piece;  // name and modifiers behind ５五
    int32_t code;       // first player's
    Order first, second;
    End end;
};

// The squares examined, in order, with the mover on every square around ５五, for both players.
const OrderCase kOrders[] = {
    {"歩", 1, {{0, 1}}, {{0, -1}}, End::Dropped},
    {"桂", 3, {{-1, 2}, {1, 2}}, {{-1, -2}, {1, -2}}, End::Dropped},
    {"銀",
     4,
     {{-1, -1}, {-1, 1}, {0, 1}, {1, -1}, {1, 1}},
     {{1, -1}, {1, 1}, {0, -1}, {-1, -1}, {-1, 1}},
     End::Dropped},
    {"銀右", 4, {{-1, -1}, {-1, 1}}, {{1, -1}, {1, 1}}, End::Dropped},
    {"銀左", 4, {{1, -1}, {1, 1}}, {{-1, -1}, {-1, 1}}, End::Dropped},
    {"銀上", 4, {{-1, 1}, {0, 1}, {1, 1}}, {{1, -1}, {0, -1}, {-1, -1}}, End::Dropped},
    {"銀引", 4, {{-1, -1}, {1, -1}}, {{1, 1}, {-1, 1}}, End::Dropped},
    {"銀右上", 4, {{-1, 1}}, {{1, -1}}, End::Dropped},
    {"銀右引", 4, {{-1, -1}}, {{1, 1}}, End::Dropped},
    {"銀左上", 4, {{1, 1}}, {{-1, -1}}, End::Dropped},
    {"銀左引", 4, {{1, -1}}, {{-1, 1}}, End::Dropped},
    {"銀上右", 4, {{-1, 1}, {0, 1}, {1, 1}}, {{1, -1}, {0, -1}, {-1, -1}}, End::Dropped},  // 右 out of order
    {"銀寄",
     4,
     {{-1, -1}, {-1, 1}, {0, 1}, {1, -1}, {1, 1}},
     {{1, -1}, {1, 1}, {0, -1}, {-1, -1}, {-1, 1}},
     End::Dropped},  // not a silver word
    {"金",
     5,
     {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {1, 1}},
     {{1, -1}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 0}},
     End::Dropped},
    {"金右", 5, {{-1, 0}, {-1, 1}}, {{1, -1}, {1, 0}}, End::Dropped},
    {"金左", 5, {{1, 0}, {1, 1}}, {{-1, -1}, {-1, 0}}, End::Dropped},
    {"金上", 5, {{-1, 1}, {0, 1}, {1, 1}}, {{1, -1}, {0, -1}, {-1, -1}}, End::Dropped},
    {"金引", 5, {{0, -1}}, {{0, 1}}, End::Dropped},
    {"金寄", 5, {{-1, 0}, {1, 0}}, {{1, 0}, {-1, 0}}, End::Dropped},
    {"金右上", 5, {{-1, 1}}, {{1, -1}}, End::Dropped},
    {"金右寄", 5, {{-1, 0}}, {{1, 0}}, End::Dropped},
    {"金左上", 5, {{1, 1}}, {{-1, -1}}, End::Dropped},
    {"金左寄", 5, {{1, 0}}, {{-1, 0}}, End::Dropped},
    {"金右引", 5, {}, {}, End::Dropped},
    {"金左引", 5, {}, {}, End::Dropped},
    {"金寄右", 5, {{-1, 0}, {1, 0}}, {{1, 0}, {-1, 0}}, End::Dropped},  // 右 after 寄 is not read
    {"と",
     9,
     {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {1, 1}},
     {{1, -1}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 0}},
     End::Dropped},
    {"成香寄", 10, {{-1, 0}, {1, 0}}, {{1, 0}, {-1, 0}}, End::Dropped},
    {"成桂右", 11, {{-1, 0}, {-1, 1}}, {{1, -1}, {1, 0}}, End::Dropped},
    {"成銀引", 12, {{0, -1}}, {{0, 1}}, End::Dropped},
    {"玉",
     8,
     {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
     {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
     End::Unresolved},
    {"玉右",
     8,
     {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
     {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
     End::Unresolved},  // no king words
};

TEST(StepSearch, OrderOfSourcesByPieceAndModifiers) {
    for (const OrderCase& c : kOrders)
        for (int side : {0, 1}) {
            const auto got =
                test::OrderOfSources(std::string("５五") + c.piece, side, c.code + 16 * side, {5, 5}, kAround);
            SCOPED_TRACE(std::string(c.piece) + " side " + std::to_string(side));
            EXPECT_EQ(got.sources, side == 0 ? c.first : c.second);
            EXPECT_EQ(got.last, c.end);
        }
}

// The lance looks along its file behind the destination; the first piece it meets decides.
TEST(StepSearch, LanceTakesTheFirstPieceBehind) {
    struct Case {
        const char* move;
        int side;
        std::vector<std::pair<Square, int32_t>> pieces;
        int fromRank;  // 0: dropped
    } cases[] = {
        {"１三香", 0, {{{1, 9}, 2}}, 9},
        {"１三香", 0, {{{1, 9}, 2}, {{1, 6}, 1}}, 0},   // own piece in between
        {"１三香", 0, {{{1, 9}, 2}, {{1, 6}, 17}}, 0},  // opposing piece in between
        {"１三香", 0, {{{1, 9}, 18}}, 0},               // the other player's lance
        {"１三香", 0, {{{1, 2}, 2}}, 0},                // in front does not count
        {"１九香", 0, {{{1, 8}, 2}}, 0},                // nothing behind rank 9
        {"９七香", 1, {{{9, 1}, 18}}, 1},
        {"９七香", 1, {{{9, 1}, 18}, {{9, 4}, 10}}, 0},
        {"９一香", 1, {{{9, 2}, 18}}, 0},
    };
    for (const Case& c : cases) {
        Position p;
        for (auto [sq, code] : c.pieces) p.At(sq.first, sq.second) = code;
        p.Play(c.move, c.side);
        SCOPED_TRACE(c.move);
        EXPECT_EQ(p.result.fromRank, c.fromRank == 0 ? 2 : c.fromRank);
        EXPECT_EQ(p.result.fromFile, c.fromRank == 0 ? 0 : p.result.toFile);
        EXPECT_EQ(p.At(p.result.toFile, p.result.toRank), 2 + 16 * c.side);
    }
}

// A square that a modifier names (the knight's 右/左, the silver's and gold's 直) is taken whatever it
// holds: its piece is removed, not counted. Named off the board, the move is a drop.
TEST(StepSearch, NamedSquareIsTakenUnexamined) {
    struct Case {
        const char* move;
        int side;
        int32_t mover;          // code put on the destination
        Square from;            // {0, 0}: a drop
        int32_t standingThere;  // what stood on the named square
    } cases[] = {
        {"３七桂右", 0, 3, {2, 9}, 1},   {"３七桂左", 0, 3, {4, 9}, 0},  {"３三桂右", 1, 19, {4, 1}, 5},
        {"３三桂左", 1, 19, {2, 1}, 19}, {"５八銀直", 0, 4, {5, 9}, 1},  {"５二銀直", 1, 20, {5, 1}, 24},
        {"５八金直", 0, 5, {5, 9}, 0},   {"５二金直", 1, 21, {5, 1}, 4}, {"１七桂右", 0, 3, {0, 0}, 0},
        {"９七桂左", 0, 3, {0, 0}, 0},   {"９三桂右", 1, 19, {0, 0}, 0}, {"１二桂左", 1, 19, {0, 0}, 0},
        {"５八桂右", 0, 3, {0, 0}, 0},  // rank 10 is off the board
        {"５九銀直", 0, 4, {0, 0}, 0},   {"５一銀直", 1, 20, {0, 0}, 0}, {"５九金直", 0, 5, {0, 0}, 0},
        {"５一金直", 1, 21, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        Position p;
        if (c.from.first) p.At(c.from.first, c.from.second) = c.standingThere;
        p.Play(c.move, c.side);
        SCOPED_TRACE(c.move);
        EXPECT_EQ(p.result.fromFile, c.from.first);
        EXPECT_EQ(p.result.fromRank, c.from.first ? c.from.second : c.mover & 7);
        EXPECT_EQ(p.At(p.result.toFile, p.result.toRank), c.mover);
        Hands hands{};
        if (!c.from.first) hands[c.side * 8 + (c.mover & 7)] = -1;
        EXPECT_EQ(p.hands, hands);
        Board board{};
        board[SquareIndex(p.result.toFile, p.result.toRank)] = c.mover;
        EXPECT_EQ(p.board, board);
    }
}

}  // namespace
}  // namespace kumiban
