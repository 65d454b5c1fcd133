// The position, piece codes and hands, squares, the rules and names of board/rules.h, and the ways
// ParseMove ends a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "board/attacks.h"
#include "board/rules.h"
#include "board/square.h"
#include "tests/move_fixture.h"

namespace kumiban {
namespace {

using test::End;
using test::Position;

bool IsSquare(int cell) { return cell % 10 != 0 && cell / 10 != 0; }

TEST(Position, ResetGivesTheInitialPositionAndClearsEverythingElse) {
    Board board;
    Hands hands;
    board.fill(99);
    hands.fill(-5);
    ResetPosition(board, hands);
    // Ranks 1..9, files 1..9.
    const int32_t expected[9][9] = {{18, 19, 20, 21, 24, 21, 20, 19, 18},
                                    {0, 22, 0, 0, 0, 0, 0, 23, 0},
                                    {17, 17, 17, 17, 17, 17, 17, 17, 17},
                                    {0},
                                    {0},
                                    {0},
                                    {1, 1, 1, 1, 1, 1, 1, 1, 1},
                                    {0, 7, 0, 0, 0, 0, 0, 6, 0},
                                    {2, 3, 4, 5, 8, 5, 4, 3, 2}};
    for (int cell = 0; cell < 100; ++cell) {
        const int32_t want = IsSquare(cell) ? expected[cell % 10 - 1][cell / 10 - 1] : 0;
        EXPECT_EQ(board[cell], want) << "cell " << cell;
    }
    for (int32_t h : hands) EXPECT_EQ(h, 0);
}

// A square's board index, its square number in move codes and its file and rank name the same square:
// numbers run file first (1 is １一, 9 is ９一, 10 is １二, 81 is ９九); what names no square gives none.
TEST(Square, IndexNumberFileAndRank) {
    for (int file = 1; file <= 9; ++file)
        for (int rank = 1; rank <= 9; ++rank) {
            const Square s = Square::At(file, rank);
            SCOPED_TRACE(std::to_string(file) + std::to_string(rank));
            EXPECT_EQ(s.Index(), SquareIndex(file, rank));
            EXPECT_EQ(Square::FromIndex(s.Index()), s);
            EXPECT_EQ(Square::FromNumber(s.Number()), s);
            EXPECT_EQ(s.File(), file);
            EXPECT_EQ(s.Rank(), rank);
            EXPECT_TRUE(s.OnBoard());
        }
    const struct { int number, file, rank; } examples[] = {{1, 1, 1}, {9, 9, 1}, {10, 1, 2}, {52, 7, 6}, {81, 9, 9}};
    for (const auto& e : examples) EXPECT_EQ(Square::FromNumber(e.number), Square::At(e.file, e.rank)) << e.number;
    for (int number : {-1, 0, 82, 127}) EXPECT_FALSE(Square::FromNumber(number).OnBoard()) << number;
    for (int index : {-1, 0, 5, 10, 20, 90, 100, 101}) EXPECT_FALSE(Square::FromIndex(index).OnBoard()) << index;
    EXPECT_EQ(Square(), Square::FromNumber(0));
}

// Pawn to rook promote, unpromoted, for either side; gold, king, promoted pieces and codes that name no
// piece do not. The far camp is ranks 1..3 for the first player, 7..9 for the second.
TEST(Rules, WhatPromotesAndWhere) {
    const std::vector<Cell> promoting = {1, 2, 3, 4, 6, 7, 17, 18, 19, 20, 22, 23};
    for (Cell code = 0; code <= 32; ++code)
        EXPECT_EQ(CanPromote(code), std::count(promoting.begin(), promoting.end(), code) == 1) << "code " << code;
    for (int rank = 1; rank <= 9; ++rank) {
        EXPECT_EQ(InFarCamp(First, rank), rank <= 3) << rank;
        EXPECT_EQ(InFarCamp(Second, rank), rank >= 7) << rank;
    }
    EXPECT_TRUE(TouchesFarCamp(First, 4, 3));  // entering
    EXPECT_TRUE(TouchesFarCamp(First, 2, 5));  // leaving
    EXPECT_FALSE(TouchesFarCamp(First, 4, 7));
    EXPECT_TRUE(TouchesFarCamp(Second, 6, 7));
    EXPECT_FALSE(TouchesFarCamp(Second, 3, 1));
}

TEST(Rules, PiecesThatCouldNeverMoveAgain) {
    const struct {
        Cell code;
        Side side;
        int rank;
        bool never;
    } cases[] = {
        {Pawn, First, 1, true},         {Pawn, First, 2, false},           {Lance, First, 1, true},
        {Knight, First, 2, true},       {Knight, First, 3, false},         {Silver, First, 1, false},
        {Tokin, First, 1, false},       {PromotedKnight, First, 1, false}, {Pawn + 16, Second, 9, true},
        {Lance + 16, Second, 8, false}, {Knight + 16, Second, 8, true},    {Knight + 16, Second, 7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeverMovesFrom(c.code, c.side, c.rank), c.never) << c.code << " on " << c.rank;
}

// The names records give pieces (by code, side ignored), squares and sides, and the letters of USI.
TEST(Rules, NamesOfPiecesSquaresAndSides) {
    const char* names[16] = {"",   "歩", "香",   "桂",   "銀",   "金",   "角", "飛",
                             "玉", "と", "成香", "成桂", "成銀", "成金", "馬", "龍"};
    for (Cell code = 0; code < 16; ++code) {
        EXPECT_EQ(PieceName(code), names[code]) << code;
        EXPECT_EQ(PieceName(code + SecondFlag), names[code]) << code;
    }
    std::string squares, usi;
    for (int n : {1, 5, 9}) squares += std::string(FileName(n)) + std::string(RankName(n));
    EXPECT_EQ(squares, "１一５五９九");
    for (int n : {1, 5, 9}) usi += std::string{UsiFile(n), UsiRank(n)};
    EXPECT_EQ(usi, "1a5e9i");
    std::string letters;
    for (Cell kind = Pawn; kind <= Rook; ++kind) letters += UsiPieceLetter(kind);
    EXPECT_EQ(letters, "PLNSGBR");
    EXPECT_EQ(std::string(SideMark(First)) + std::string(SideMark(Second)), "▲△");
}

// Reaches looks at one line where Reachers looks at all: on boards of random pieces (codes that name no
// piece among them) they agree for every piece, source and destination.
TEST(Attacks, ReachesAgreesWithReachers) {
    std::mt19937 random(20270102);
    for (int round = 0; round < 300; ++round) {
        Board board{};
        for (int square = 11; square <= 99; ++square)
            if (square % 10 && random() % 100 < 10u + round % 60) board[square] = static_cast<Cell>(random() % 33);
        for (int from = 11; from <= 99; ++from)
            for (int to = 11; to <= 99; ++to) {
                if (from % 10 == 0 || to % 10 == 0 || from == to) continue;
                const Cell code = board[from];
                ASSERT_EQ(Reaches(board, code, from, to), code != Empty && Reachers(board, code, to).Contains(from))
                    << "code " << code << " from " << from << " to " << to << ", round " << round;
            }
    }
}

// Every piece name, with and without 成, as an explicit drop: the code lands on the destination and the
// hand counter of its kind goes down, below zero when the player holds none.
TEST(ParseMove, PieceNamesGiveTheirCodesOnADrop) {
    struct Case {
        const char* name;
        int32_t code;  // first player's; the second player's is 16 more
    } cases[] = {{"歩", 1},    {"香", 2},    {"桂", 3},   {"銀", 4},    {"金", 5},    {"角", 6},
                 {"飛", 7},    {"玉", 8},    {"と", 9},   {"成香", 10}, {"成桂", 11}, {"成銀", 12},
                 {"馬", 14},   {"龍", 15},   {"竜", 15},  {"成歩", 9},  {"成角", 14}, {"成飛", 15},
                 {"成金", 13}, {"成玉", 16}, {"成と", 9}, {"成馬", 14}, {"成龍", 15}, {"", 0}};
    for (const Case& c : cases)
        for (int side : {0, 1}) {
            Position p;
            p.At(5, 5) = 17 - 16 * side;  // the opponent's pawn is overwritten, not captured
            p.result.promote = 1;
            p.Play(std::string("５五") + c.name + "打", side);
            const int32_t code = c.code + 16 * side, kind = c.code & 7;
            SCOPED_TRACE(std::string(c.name) + " side " + std::to_string(side));
            EXPECT_EQ(p.At(5, 5), code);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(p.hands[i], i == side * 8 + kind ? -1 : 0) << "counter " << i;
            EXPECT_EQ(p.result.fromFile, 0);
            EXPECT_EQ(p.result.fromRank, kind);
            EXPECT_EQ(p.result.promote, 0);
        }
}

TEST(ParseMove, CaptureAddsTheUnpromotedKindToTheMoversHand) {
    struct Case {
        int side;
        int32_t captured;
        int counter;  // -1: no counter changes
    } cases[] = {{1, 15, 8 + 7}, {0, 25, 1}, {0, 30, 6}, {1, 12, 8 + 4}, {0, 22, 6}, {0, 24, -1}, {1, 8, -1}};
    for (const Case& c : cases) {
        Position p;
        const int32_t gold = 5 + 16 * c.side;
        p.At(5, c.side == 0 ? 6 : 4) = gold;
        p.At(5, 5) = c.captured;
        p.Play("５五金", c.side);
        SCOPED_TRACE("captured " + std::to_string(c.captured));
        EXPECT_EQ(p.At(5, 5), gold);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(p.hands[i], i == c.counter ? 1 : 0) << "counter " << i;
    }
}

TEST(ParseMove, PromotionSuffix) {
    struct Case {
        const char* move;
        int32_t piece;
        test::Square from, to;
        int32_t after;
        int promote;
    } cases[] = {
        {"２三歩成", 1, {2, 4}, {2, 3}, 9, 1},
        {"２三歩不成", 1, {2, 4}, {2, 3}, 1, 0},
        {"２三歩", 1, {2, 4}, {2, 3}, 1, 0},
        {"５二金成", 5, {5, 3}, {5, 2}, 5, 0},  // gold-like pieces and the king never promote
        {"５二と成", 9, {5, 3}, {5, 2}, 9, 0},
        {"５二玉成", 8, {5, 3}, {5, 2}, 8, 0},
        {"５二銀成", 4, {5, 3}, {5, 2}, 12, 1},
        {"５二銀直成", 4, {5, 3}, {5, 2}, 12, 1},  // looked for behind the modifier
        {"５二銀上成", 4, {5, 3}, {5, 2}, 12, 1},
        {"５二銀寄成", 4, {5, 3}, {5, 2}, 4, 0},  // 寄 is no silver word: it stands where 成 would be
        {"３三桂右成", 3, {2, 5}, {3, 3}, 11, 1},
    };
    for (const Case& c : cases) {
        Position p;
        p.At(c.from.first, c.from.second) = c.piece;
        p.Play(c.move, 0);
        SCOPED_TRACE(c.move);
        EXPECT_EQ(p.result.fromFile, c.from.first);
        EXPECT_EQ(p.result.fromRank, c.from.second);
        EXPECT_EQ(p.At(c.from.first, c.from.second), 0);
        EXPECT_EQ(p.At(c.to.first, c.to.second), c.after);
        EXPECT_EQ(p.result.promote, c.promote);
    }
}

// With no source on the board a piece is put on the destination from the hand, as if written with 打;
// no promotion suffix is read.
TEST(ParseMove, FallbackDrop) {
    struct Case {
        const char* move;
        int side;
        int32_t code;  // on the destination afterwards
    } cases[] = {
        {"２八と", 1, 25},   {"８二と", 0, 9},    {"５五角", 0, 6}, {"５五角成", 0, 6}, {"５五飛成", 1, 23},
        {"５五成銀", 0, 12}, {"５五歩成", 1, 17}, {"５五桂", 0, 3}, {"５五金", 1, 21},
    };
    for (const Case& c : cases) {
        Position p;
        p.At(2, 8) = 1;  // a pawn of the first player where the second player's と lands: overwritten
        p.Play(c.move, c.side);
        SCOPED_TRACE(c.move);
        const int32_t kind = c.code & 7;
        EXPECT_EQ(p.At(p.result.toFile, p.result.toRank), c.code);
        EXPECT_EQ(p.result.fromFile, 0);
        EXPECT_EQ(p.result.fromRank, kind);
        EXPECT_EQ(p.result.promote, 0);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(p.hands[i], i == c.side * 8 + kind ? -1 : 0) << "counter " << i;
    }
}

// What ParseMove tells of each end: the way the move ended, and whether a drop was of a kind the mover
// held none of.
TEST(ParseMove, OutcomeSaysHowTheMoveEnded) {
    struct Case {
        const char* move;
        int side;
        int32_t kind;
        int held;  // the mover's counter of that kind before the move
        MoveEnd end;
        MoveDoubts doubts;
    } cases[] = {
        {"５五角打", 0, 6, 1, MoveEnd::ExplicitDrop, {}},
        {"５五角打", 1, 6, 0, MoveEnd::ExplicitDrop, MoveDoubt::DropNotHeld},
        {"５五角", 0, 6, 2, MoveEnd::FallbackDrop, {}},
        {"５五角", 1, 6, -1, MoveEnd::FallbackDrop, MoveDoubt::DropNotHeld},
        {"５五と", 0, 1, 0, MoveEnd::FallbackDrop, MoveDoubt::DropNotHeld},
        {"５五銀", 0, 4, 1, MoveEnd::Completed, {}},  // the silver on 4六 (6四 for the second player)
        {"５五銀", 1, 4, 0, MoveEnd::Completed, {}},
        {"５五馬", 0, 6, 0, MoveEnd::Unresolved, {}},
        {"５五玉", 1, 0, 0, MoveEnd::Unresolved, {}},
        {"同　歩", 0, 1, 0, MoveEnd::Unresolved, {}},  // no previous destination
    };
    for (const Case& c : cases) {
        Position p;
        p.At(c.side == 0 ? 4 : 6, c.side == 0 ? 6 : 4) = 4 + 16 * c.side;
        p.result.fromFile = test::kNoSource;
        p.hands[c.side * 8 + c.kind] = c.held;
        const MoveOutcome out = p.Play(c.move, c.side);
        SCOPED_TRACE(std::string(c.move) + " side " + std::to_string(c.side));
        EXPECT_EQ(out.end, c.end);
        EXPECT_EQ(out.doubts, c.doubts);
        const End seen = c.end == MoveEnd::Completed    ? End::Completed
                         : c.end == MoveEnd::Unresolved ? End::Unresolved
                                                        : End::Dropped;
        EXPECT_EQ(test::EndOf(p.result), seen);
    }
}

// 同 (with or without the wide space) goes to the previous destination, also after a drop.
TEST(ParseMove, SameGoesToThePreviousDestination) {
    for (const char* same : {"同　銀", "同銀"}) {
        Position p;
        ResetPosition(p.board, p.hands);
        p.Play("７六歩", 0);
        p.Play("３四歩", 1);
        p.Play("２二角成", 0);
        EXPECT_EQ(p.At(2, 2), 14);
        p.Play(same, 1);
        SCOPED_TRACE(same);
        EXPECT_EQ(p.result.toFile, 2);
        EXPECT_EQ(p.result.toRank, 2);
        EXPECT_EQ(p.result.fromFile, 3);
        EXPECT_EQ(p.result.fromRank, 1);
        EXPECT_EQ(p.At(2, 2), 20);
        EXPECT_EQ(p.hands[8 + 6], 1);
    }
    Position p;
    p.At(5, 4) = 21;
    p.Play("５五角打", 0);
    p.Play("同金", 1);
    EXPECT_EQ(p.result.fromFile, 5);
    EXPECT_EQ(p.result.fromRank, 4);
    EXPECT_EQ(p.At(5, 5), 21);
    EXPECT_EQ(p.hands[8 + 6], 1);
}

// A destination whose file or rank was never written (the move result starts at zeros) names no square:
// nothing is played, the source fields keep what they held and the promotion flag is 0.
TEST(ParseMove, DestinationOffTheBoardLeavesTheMoveUnresolved) {
    struct Case {
        const char* move;
        int toFile, toRank;
    } cases[] = {{"同　歩", 0, 0}, {"同角打", 0, 0}, {"同　玉", 0, 0},  {"０五歩", 0, 5},
                 {"５〇歩", 5, 0}, {"五５金", 0, 0}, {"Ｘ五角打", 0, 5}};
    for (const Case& c : cases)
        for (int side : {0, 1}) {
            Position p;
            ResetPosition(p.board, p.hands);
            p.result = {0, 0, 3, 7, 1};
            const Board before = p.board;
            p.Play(c.move, side);
            SCOPED_TRACE(std::string(c.move) + " side " + std::to_string(side));
            EXPECT_EQ(p.board, before);
            EXPECT_EQ(p.hands, Hands{});
            EXPECT_EQ(p.result.toFile, c.toFile);
            EXPECT_EQ(p.result.toRank, c.toRank);
            EXPECT_EQ(p.result.fromFile, 3);
            EXPECT_EQ(p.result.fromRank, 7);
            EXPECT_EQ(p.result.promote, 0);
        }
}

TEST(ParseMove, UnrecognisedFileOrRankKeepsThePreviousField) {
    Position p;
    p.At(7, 7) = 1;
    p.At(7, 6) = 1;
    p.Play("７六歩打", 0);  // sets the destination to ７六
    p.Play("Ｘ五歩", 0);    // file unknown: ７五, from ７六
    EXPECT_EQ(p.result.toFile, 7);
    EXPECT_EQ(p.result.toRank, 5);
    EXPECT_EQ(p.result.fromRank, 6);
    p.Play("３？歩", 0);  // rank unknown: ３五, no pawn behind it: dropped
    EXPECT_EQ(p.result.toFile, 3);
    EXPECT_EQ(p.result.toRank, 5);
    EXPECT_EQ(p.result.fromFile, 0);
    EXPECT_EQ(p.At(3, 5), 1);
}

// A name that is no piece (王 among them) leaves the code 0 or 16 and goes to the king branch: for the
// first player the first empty square it examines is the source, and the destination is emptied with
// its piece counted; for the second player no square holds 16 and the move stays unresolved.
TEST(ParseMove, UnknownPieceGoesToTheKingBranch) {
    Position p;
    p.At(5, 5) = 17;
    p.At(4, 4) = 1;
    p.Play("５五王", 0);
    EXPECT_EQ(p.result.fromFile, 4);
    EXPECT_EQ(p.result.fromRank, 5);
    EXPECT_EQ(p.At(5, 5), 0);
    EXPECT_EQ(p.At(4, 4), 1);
    EXPECT_EQ(p.hands[1], 1);

    Position q;
    q.At(5, 5) = 1;
    q.result.fromFile = test::kNoSource;
    const Board before = q.board;
    q.Play("５五王", 1);
    EXPECT_EQ(test::EndOf(q.result), End::Unresolved);
    EXPECT_EQ(q.board, before);
    EXPECT_EQ(q.hands, Hands{});

    // 成金 (13) names no piece either: the king branch looks for 13 around the destination.
    Position r;
    r.Play("５五成金打", 0);
    r.Play("４四成金", 0);
    EXPECT_EQ(r.result.fromFile, 5);
    EXPECT_EQ(r.result.fromRank, 5);
    EXPECT_EQ(r.At(4, 4), 13);
    EXPECT_EQ(r.At(5, 5), 0);
}

// The cells that are not squares are never read as pieces nor written: a board whose non-squares hold
// the mover's own code plays every move exactly as one whose non-squares are empty, and keeps them.
TEST(ParseMove, NothingOutsideTheSquaresIsReadOrWritten) {
    struct Piece {
        const char* text;
        int32_t code;
    } pieces[] = {{"歩", 1},     {"香", 2},    {"桂", 3},    {"桂右", 3},   {"桂左", 3},  {"銀", 4},    {"銀直", 4},
                  {"銀右上", 4}, {"金", 5},    {"金直", 5},  {"金左寄", 5}, {"と", 9},    {"角", 6},    {"角左引", 6},
                  {"飛", 7},     {"飛右", 7},  {"馬", 14},   {"馬直", 14},  {"馬右", 14}, {"馬左", 14}, {"馬引", 14},
                  {"龍", 15},    {"龍直", 15}, {"龍右", 15}, {"龍左", 15},  {"玉", 8}};
    const char* destinations[] = {"１一", "９一", "１九", "９九", "５一", "５九", "１五", "９五", "２二", "８八"};
    for (const Piece& piece : pieces)
        for (const char* dest : destinations)
            for (int side : {0, 1}) {
                const int32_t code = piece.code + 16 * side;
                Position clean, marked;
                for (int cell = 0; cell < 100; ++cell)
                    if (!IsSquare(cell)) marked.board[cell] = code;
                // One piece of the mover's in a corner, so that some moves find a source.
                clean.At(1, 9) = marked.At(1, 9) = code;
                const std::string move = std::string(dest) + piece.text;
                clean.Play(move, side);
                marked.Play(move, side);
                SCOPED_TRACE(move + " side " + std::to_string(side));
                for (int cell = 0; cell < 100; ++cell) {
                    if (IsSquare(cell)) EXPECT_EQ(marked.board[cell], clean.board[cell]) << "square " << cell;
                    else EXPECT_EQ(marked.board[cell], code) << "cell " << cell;
                }
                EXPECT_EQ(marked.hands, clean.hands);
                EXPECT_EQ(marked.result.fromFile, clean.result.fromFile);
                EXPECT_EQ(marked.result.fromRank, clean.result.fromRank);
                EXPECT_EQ(marked.result.promote, clean.result.promote);
            }
}

}  // namespace
}  // namespace kumiban
