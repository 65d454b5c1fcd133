// Where bishops, rooks, horses and dragons come from.
#include <gtest/gtest.h>

#include "tests/move_fixture.h"

namespace kumiban {
namespace {

using test::End;
using test::Position;
using test::Square;
using Order = std::vector<Square>;

int Sign(int v) { return (v > 0) - (v < 0); }

// The mover in all eight directions from ５五: two cells out along the piece's rays (so that only a ray
// reaches it), one cell out elsewhere.
std::vector<Square> Stands(bool diagonalRays) {
    std::vector<Square> stands;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr) continue;
            const int far = (df && dr) == diagonalRays ? 2 : 1;
            stands.push_back({df * far, dr * far});
        }
    return stands;
}

struct OrderCase {
    const char* piece;    // name and modifiers behind ５五
    int32_t code;         // first player's
    Order first, second;  // directions, in the order their cells were taken
};

constexpr Square LF{-1, -1}, LB{-1, 1}, HB{1, 1}, HF{1, -1};  // diagonals: Low/High file, rank -1/+1
constexpr Square H{1, 0}, F{0, -1}, L{-1, 0}, B{0, 1};        // orthogonals: file +1, rank -1, file -1, rank +1

const OrderCase kOrders[] = {
    {"角", 6, {LF, LB, HB, HF}, {LF, LB, HB, HF}},
    {"角右", 6, {LF, LB}, {HB, HF}},
    {"角左", 6, {HB, HF}, {LF, LB}},
    {"角上", 6, {LB, HB}, {LF, HF}},
    {"角行", 6, {LB, HB}, {LF, HF}},
    {"角引", 6, {LF, HF}, {LB, HB}},
    {"角右上", 6, {LB}, {HF}},
    {"角上右", 6, {LB, HB}, {LF, HF}},  // 右 after 上 is not read
    {"角右左", 6, {}, {HB, HF}},        // both words only in the side's own order
    {"角引上", 6, {}, {LB, HB}},
    {"角寄", 6, {LF, LB, HB, HF}, {LF, LB, HB, HF}},  // no bishop word
    {"角直", 6, {LF, LB, HB, HF}, {LF, LB, HB, HF}},
    {"飛", 7, {H, F, L, B}, {H, F, L, B}},
    {"飛右", 7, {L}, {H}},
    {"飛左", 7, {H}, {L}},
    {"飛上", 7, {B}, {F}},
    {"飛行", 7, {B}, {F}},
    {"飛引", 7, {F}, {B}},
    {"飛寄", 7, {H, L}, {H, L}},
    {"飛右寄上", 7, {L}, {H}},  // 右 and 寄; 上 after 寄 is not read
    {"飛左右", 7, {H}, {}},
    {"飛寄右", 7, {H, L}, {H, L}},
    {"飛直", 7, {H, F, L, B}, {H, F, L, B}},  // no rook word
    {"馬", 14, {LF, LB, HB, HF, H, B, L, F}, {LF, LB, HB, HF, H, B, L, F}},
    {"馬上", 14, {LB, HB, B}, {LF, HF, F}},
    {"馬行", 14, {LB, HB, B}, {LF, HF, F}},
    // 引: while the horse straight in front stands there, only it is looked at; then the diagonals.
    {"馬引", 14, {F, LF, HF}, {B, LB, HB}},
    {"馬寄", 14, {H, L}, {H, L}},
    {"馬引上", 14, {}, {B, LB, HB}},
    {"馬上引", 14, {LB, HB, B}, {}},
    {"龍", 15, {H, F, L, B, LB, LF, HF, HB}, {H, F, L, B, LB, LF, HF, HB}},
    {"竜", 15, {H, F, L, B, LB, LF, HF, HB}, {H, F, L, B, LB, LF, HF, HB}},
    {"龍直", 15, {B}, {F}},
    {"龍上", 15, {B, LB, HB}, {F, LF, HF}},
    {"龍行", 15, {B, LB, HB}, {F, LF, HF}},
    {"龍引", 15, {F, LF, HF}, {B, LB, HB}},
    {"龍寄", 15, {H, L}, {H, L}},
    {"龍引上", 15, {}, {B, LB, HB}},
    // 右/左: first the dragons on the named side; once none is left, the dragon farthest to that side of
    // those that reach the square, the first found on equal files (a dragon that moved straight).
    {"龍右", 15, {L, LB, LF, F, B, HF, HB, H}, {H, HF, HB, F, B, LB, LF, L}},
    {"龍左", 15, {H, HF, HB, F, B, LB, LF, L}, {L, LB, LF, F, B, HF, HB, H}},
    {"龍右上", 15, {LB, B, HB}, {HF, F, LF}},
    {"龍右直", 15, {L, LB, LF, F, B, HF, HB, H}, {H, HF, HB, F, B, LB, LF, L}},  // 直 comes first or not at all
    {"龍直右", 15, {B}, {F}},
};

TEST(RangingSearch, OrderOfSourcesByPieceAndModifiers) {
    for (const OrderCase& c : kOrders)
        for (int side : {0, 1}) {
            const bool diagonalRays = (c.code & 7) == 6;
            const auto got = test::OrderOfSources(std::string("５五") + c.piece, side, c.code + 16 * side, {5, 5},
                                                  Stands(diagonalRays));
            Order directions;
            for (auto [df, dr] : got.sources) directions.push_back({Sign(df), Sign(dr)});
            SCOPED_TRACE(std::string(c.piece) + " side " + std::to_string(side));
            EXPECT_EQ(directions, side == 0 ? c.first : c.second);
            EXPECT_EQ(got.last, c.code < 8 ? End::Dropped : End::Unresolved);
        }
}

// A ray ends at the first piece it meets, whoever owns it; a step looks one cell out only.
TEST(RangingSearch, RaysStopAtTheFirstPiece) {
    struct Case {
        const char* move;
        int side;
        std::vector<std::pair<Square, int32_t>> pieces;
        Square from;  // {0, 0}: no source
    } cases[] = {
        {"５五角", 0, {{{3, 3}, 6}, {{4, 4}, 1}, {{7, 7}, 6}}, {7, 7}},
        {"５五角", 0, {{{3, 3}, 6}, {{4, 4}, 17}, {{7, 7}, 6}}, {7, 7}},
        {"５五角", 0, {{{3, 3}, 6}, {{4, 4}, 22}}, {0, 0}},  // the other player's bishop blocks, not moves
        {"５五角", 1, {{{1, 1}, 22}}, {1, 1}},
        {"５五飛", 1, {{{5, 9}, 23}, {{5, 8}, 7}}, {0, 0}},
        {"５五飛", 0, {{{9, 5}, 7}, {{1, 5}, 7}}, {9, 5}},
        {"５五龍", 0, {{{3, 3}, 15}}, {0, 0}},  // a diagonal is one step for the dragon
        {"５五馬", 1, {{{5, 3}, 30}}, {0, 0}},  // and a straight line for the horse
        {"５五龍", 1, {{{5, 1}, 31}, {{4, 4}, 31}}, {5, 1}},
    };
    for (const Case& c : cases) {
        Position p;
        for (auto [sq, code] : c.pieces) p.At(sq.first, sq.second) = code;
        p.result.fromFile = test::kNoSource;
        p.Play(c.move, c.side);
        SCOPED_TRACE(c.move);
        if (c.from.first) {
            EXPECT_EQ(p.result.fromFile, c.from.first);
            EXPECT_EQ(p.result.fromRank, c.from.second);
        } else {
            EXPECT_NE(test::EndOf(p.result), End::Completed);
        }
    }
}

// The bishop and rook look for 成 where the reading of their words stopped; horse and dragon never promote.
TEST(RangingSearch, PromotionSuffixBehindTheWords) {
    struct Case {
        const char* move;
        int32_t piece;
        Square from;
        int promote;
    } cases[] = {
        {"５五角成", 6, {3, 3}, 1},     {"５五角不成", 6, {3, 3}, 0}, {"５五角右上成", 6, {4, 6}, 1},
        {"５五角上右成", 6, {4, 6}, 0}, {"５五角寄成", 6, {3, 3}, 0}, {"５五飛寄成", 7, {8, 5}, 1},
        {"５五飛寄", 7, {8, 5}, 0},     {"５五馬成", 14, {3, 3}, 0},  {"５五龍右成", 15, {4, 5}, 0},
    };
    for (const Case& c : cases)
        for (int side : {0, 1}) {
            Position p;
            const int32_t code = c.piece + 16 * side;
            // Mirror the board for the second player so that the words point at the same piece.
            const Square from = side == 0 ? c.from : Square{10 - c.from.first, 10 - c.from.second};
            p.At(from.first, from.second) = code;
            p.Play(c.move, side);
            SCOPED_TRACE(std::string(c.move) + " side " + std::to_string(side));
            EXPECT_EQ(p.result.fromFile, from.first);
            EXPECT_EQ(p.result.fromRank, from.second);
            EXPECT_EQ(p.result.promote, c.promote);
            EXPECT_EQ(p.At(5, 5), c.promote ? code | 8 : code);
        }
}

// The horse's 直, 右 and 左 come before its other words and pick a square without a direction search.
TEST(RangingSearch, HorseStraightRightAndLeft) {
    struct Case {
        const char* move;
        int side;
        std::vector<Square> horses;
        Square from;  // {0, 0}: unresolved
    } cases[] = {
        {"５五馬直", 0, {}, {5, 6}},  // taken whatever the cell holds
        {"５五馬直", 1, {}, {5, 4}},
        {"５九馬直", 0, {{5, 8}}, {0, 0}},  // the cell behind is off the board
        {"５一馬直", 1, {{5, 2}}, {0, 0}},
        {"５五馬右", 0, {{3, 3}, {7, 8}}, {3, 3}},
        {"５五馬左", 0, {{3, 3}, {7, 8}}, {7, 8}},
        {"５五馬右", 1, {{3, 3}, {7, 8}}, {7, 8}},
        {"５五馬左", 1, {{3, 3}, {7, 8}}, {3, 3}},
        {"５五馬右", 0, {{5, 3}, {5, 8}}, {5, 8}},  // one file: the second found, for either word and side
        {"５五馬左", 0, {{5, 3}, {5, 8}}, {5, 8}},
        {"５五馬右", 1, {{5, 3}, {5, 8}}, {5, 8}},
        {"５五馬左", 1, {{5, 3}, {5, 8}}, {5, 8}},
        {"５五馬左", 0, {{8, 1}}, {8, 1}},  // a single horse is the one
        {"５五馬右", 1, {{2, 9}}, {2, 9}},
        {"５五馬右", 0, {}, {0, 0}},
        // A later file's first horse replaces the second candidate; the rest of its file is skipped.
        {"５五馬左", 0, {{2, 2}, {4, 1}, {4, 9}}, {4, 1}},
        {"５五馬右", 0, {{6, 2}, {6, 3}, {8, 5}}, {6, 2}},
        {"５五馬右", 1, {{1, 1}, {2, 2}, {3, 3}}, {3, 3}},
        {"５五馬右引", 0, {{3, 3}, {6, 4}}, {3, 3}},  // the words behind are not looked at
    };
    for (const Case& c : cases) {
        Position p;
        const int32_t horse = 14 + 16 * c.side;
        for (auto [f, r] : c.horses) p.At(f, r) = horse;
        p.At(5, 5) = 4 + 16 * (1 - c.side);
        if (c.horses.empty()) p.At(c.from.first ? c.from.first : 1, c.from.first ? c.from.second : 1) = 1;
        p.result.fromFile = test::kNoSource;
        const Board before = p.board;
        p.Play(c.move, c.side);
        SCOPED_TRACE(std::string(c.move) + " side " + std::to_string(c.side));
        if (!c.from.first) {
            EXPECT_EQ(test::EndOf(p.result), End::Unresolved);
            EXPECT_EQ(p.board, before);
            EXPECT_EQ(p.hands, Hands{});
            continue;
        }
        EXPECT_EQ(p.result.fromFile, c.from.first);
        EXPECT_EQ(p.result.fromRank, c.from.second);
        EXPECT_EQ(p.At(c.from.first, c.from.second), 0);
        EXPECT_EQ(p.At(5, 5), horse);
        EXPECT_EQ(p.result.promote, 0);
        Hands hands{};
        hands[c.side * 8 + 4] = 1;  // the captured silver; a piece under 直 is not counted
        EXPECT_EQ(p.hands, hands);
    }
}

// A dragon that moved straight is written with 右 or 左 when another dragon could also reach the
// square; the other words still count, and a blocked ray still blocks.
TEST(RangingSearch, DragonWrittenBySideThatMovedStraight) {
    struct Case {
        const char* move;
        int side;
        std::vector<std::pair<Square, int32_t>> pieces;
        Square from;  // {0, 0}: unresolved
    } cases[] = {
        {"５五龍右", 0, {{{5, 8}, 15}, {{8, 5}, 15}}, {5, 8}},
        {"５五龍左", 0, {{{5, 8}, 15}, {{8, 5}, 15}}, {8, 5}},
        {"５五龍左", 0, {{{5, 8}, 15}, {{2, 5}, 15}}, {5, 8}},
        {"５五龍右", 1, {{{5, 2}, 31}, {{2, 5}, 31}}, {5, 2}},
        {"５五龍左", 1, {{{5, 2}, 31}, {{8, 5}, 31}}, {5, 2}},
        {"５五龍右上", 0, {{{5, 2}, 15}, {{5, 8}, 15}, {{8, 5}, 15}}, {5, 8}},  // 上 still filters
        {"５五龍左引", 1, {{{5, 2}, 31}, {{5, 8}, 31}, {{8, 5}, 31}}, {5, 8}},  // so does 引
        {"５五龍右", 0, {{{5, 8}, 15}, {{5, 7}, 1}}, {0, 0}},                   // blocked by own pawn
        {"５五龍右", 0, {{{5, 8}, 31}}, {0, 0}},                                // not the mover's
        {"５五龍右", 0, {{{3, 3}, 15}}, {0, 0}},                                // out of reach
    };
    for (const Case& c : cases) {
        Position p;
        for (auto [sq, code] : c.pieces) p.At(sq.first, sq.second) = code;
        p.result.fromFile = test::kNoSource;
        const Board before = p.board;
        p.Play(c.move, c.side);
        SCOPED_TRACE(std::string(c.move) + " side " + std::to_string(c.side));
        if (!c.from.first) {
            EXPECT_EQ(test::EndOf(p.result), End::Unresolved);
            EXPECT_EQ(p.board, before);
            continue;
        }
        EXPECT_EQ(p.result.fromFile, c.from.first);
        EXPECT_EQ(p.result.fromRank, c.from.second);
        EXPECT_EQ(p.At(5, 5), 15 + 16 * c.side);
    }
}

}  // namespace
}  // namespace kumiban
