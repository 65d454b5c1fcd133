// Where pieces reach and what they attack, and the legality mend of the source searches.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/attacks.h"
#include "tests/legal_games.h"
#include "tests/move_fixture.h"

namespace kumiban {
namespace {

using test::Position;
using test::Square;

// ---- reach and attack --------------------------------------------------------------------------

// How each piece moves, written out again for the first player (forward is rank - 1); the second
// player's moves are these with the rank offsets negated.
struct Moves {
    std::vector<Square> steps, rays;
    bool knight = false;
};
const std::vector<Square> kOrthogonal = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
const std::vector<Square> kDiagonal = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
const std::vector<Square> kGold = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}};
std::vector<Square> Both(std::vector<Square> a, const std::vector<Square>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Moves MovesOf(int32_t code) {  // code of the first player, 1..15
    switch (code) {
        case 1: return {{{0, -1}}, {}};
        case 2: return {{}, {{0, -1}}};
        case 3: return {{}, {}, true};
        case 4: return {{{-1, -1}, {0, -1}, {1, -1}, {-1, 1}, {1, 1}}, {}};
        case 5:
        case 9:
        case 10:
        case 11:
        case 12: return {kGold, {}};
        case 6: return {{}, kDiagonal};
        case 7: return {{}, kOrthogonal};
        case 8: return {Both(kOrthogonal, kDiagonal), {}};
        case 14: return {kOrthogonal, kDiagonal};
        case 15: return {kDiagonal, kOrthogonal};
        default: return {};  // 13 names no piece
    }
}

// Whether a piece of code standing alone on an empty board at `from` could move to `to`.
bool Moves_(int32_t code, Square from, Square to) {
    const int flip = code > 16 ? -1 : 1;
    const Moves m = MovesOf(code & 15);
    const int df = to.first - from.first, dr = (to.second - from.second) * flip;
    if (m.knight && (df == 1 || df == -1) && dr == -2) return true;
    if (std::find(m.steps.begin(), m.steps.end(), Square{df, dr}) != m.steps.end()) return true;
    for (auto [rf, rr] : m.rays)
        for (int k = 1; k < 9; ++k)
            if (df == rf * k && dr == rr * k) return true;
    return false;
}

// Every piece of both players, alone in the middle, on an edge and in a corner: the squares it attacks
// are the squares it could move to, and from each of them it is the one piece that reaches there.
TEST(Attacks, EveryPieceAttacksAndReachesWhereItMoves) {
    for (int32_t code = 0; code <= 32; ++code)
        for (Square from : {Square{5, 5}, Square{1, 5}, Square{9, 1}, Square{2, 8}}) {
            Board board{};
            board[SquareIndex(from.first, from.second)] = code;
            const bool piece = code % 16 != 0 && code % 16 != 13;
            SCOPED_TRACE("code " + std::to_string(code) + " on " + std::to_string(from.first) +
                         std::to_string(from.second));
            for (int f = 1; f <= 9; ++f)
                for (int r = 1; r <= 9; ++r) {
                    const bool moves = piece && Moves_(code, from, {f, r});
                    const int to = SquareIndex(f, r);
                    EXPECT_EQ(Attacked(board, to, code > 16 ? Second : First), moves) << f << r;
                    EXPECT_FALSE(Attacked(board, to, code > 16 ? First : Second)) << f << r;
                    const SquareList reach = Reachers(board, code, to);
                    EXPECT_EQ(reach.size, moves ? 1 : 0) << f << r;
                    if (moves) {
                        EXPECT_TRUE(reach.Contains(SquareIndex(from.first, from.second)));
                    }
                }
        }
}

// A ray ends at the first occupied square, whatever it holds; the square it ends on is reached.
TEST(Attacks, RaysStopAtTheFirstPieceOfAnyCode) {
    for (int32_t blocker : {1, 17, 13, 29, 16, 32, 24}) {
        Board board{};
        board[SquareIndex(5, 9)] = Rook;
        board[SquareIndex(5, 7)] = blocker;
        SCOPED_TRACE("blocker " + std::to_string(blocker));
        EXPECT_TRUE(Attacked(board, SquareIndex(5, 8), First));
        EXPECT_TRUE(Attacked(board, SquareIndex(5, 7), First));
        EXPECT_FALSE(Attacked(board, SquareIndex(5, 5), First));  // (the pawn 1 attacks 5六)
        EXPECT_EQ(Reachers(board, Rook, SquareIndex(5, 7)).size, 1);
        EXPECT_EQ(Reachers(board, Rook, SquareIndex(5, 6)).size, 0);
    }
}

TEST(Attacks, ReachersListsEveryPieceThatReaches) {
    Board board{};
    for (Square sq : {Square{4, 6}, Square{6, 6}, Square{5, 4}, Square{4, 5}})
        board[SquareIndex(sq.first, sq.second)] = Gold;
    board[SquareIndex(6, 4)] = Gold;  // a back diagonal: no gold comes from there
    board[SquareIndex(5, 9)] = Gold;  // too far
    const SquareList golds = Reachers(board, Gold, SquareIndex(5, 5));
    EXPECT_EQ(golds.size, 4);
    for (Square sq : {Square{4, 6}, Square{6, 6}, Square{5, 4}, Square{4, 5}})
        EXPECT_TRUE(golds.Contains(SquareIndex(sq.first, sq.second))) << sq.first << sq.second;
    EXPECT_FALSE(golds.Contains(SquareIndex(6, 4)));

    Board knights{};
    knights[SquareIndex(4, 3)] = 19;
    knights[SquareIndex(6, 3)] = 19;
    knights[SquareIndex(6, 7)] = 19;  // the second player's knights move toward rank 9
    EXPECT_EQ(Reachers(knights, 19, SquareIndex(5, 5)).size, 2);
    EXPECT_EQ(Reachers(knights, 3, SquareIndex(5, 5)).size, 0);
}

TEST(Attacks, KingSquareIsTheFirstInBoardOrder) {
    Board board{};
    EXPECT_EQ(KingSquare(board, First), 0);
    EXPECT_FALSE(KingAttacked(board, First));
    board[SquareIndex(7, 1)] = King;
    board[SquareIndex(3, 9)] = King;
    board[SquareIndex(2, 2)] = 24;
    EXPECT_EQ(KingSquare(board, First), SquareIndex(3, 9));
    EXPECT_EQ(KingSquare(board, Second), SquareIndex(2, 2));
    board[SquareIndex(7, 3)] = 18;  // attacks the king on 7一, which is not the first
    EXPECT_FALSE(KingAttacked(board, First));
    board[SquareIndex(3, 5)] = 18;  // the second player's lance moves toward rank 9
    EXPECT_TRUE(KingAttacked(board, First));
}

TEST(Attacks, LeavesKingAttacked) {
    struct Case {
        const char* what;
        Square from, to;  // from {0, 0}: a drop
        int32_t piece;
        bool attacked;
    } cases[] = {
        {"pinned silver leaves the line", {5, 7}, {4, 6}, Silver, true},
        {"pinned silver moves along it", {5, 7}, {5, 6}, Silver, false},
        {"pinned silver takes the pinner", {5, 7}, {5, 6}, Silver, false},
        {"another piece moves", {1, 9}, {1, 8}, Lance, false},
        {"a drop leaves it as it is", {0, 0}, {1, 1}, Pawn, false},
        {"the king steps into the rook's file", {5, 9}, {4, 9}, King, true},
        {"the king steps away from it", {5, 9}, {6, 8}, King, false},
    };
    for (const Case& c : cases) {
        Board board{};
        board[SquareIndex(5, 9)] = King;
        board[SquareIndex(5, 7)] = Silver;
        board[SquareIndex(5, 5)] = 23;  // pins the silver
        board[SquareIndex(4, 1)] = 23;
        board[SquareIndex(1, 9)] = Lance;
        const int from = c.from.first ? SquareIndex(c.from.first, c.from.second) : 0;
        const int to = SquareIndex(c.to.first, c.to.second);
        if (std::string_view(c.what).find("takes") != std::string_view::npos) board[SquareIndex(5, 6)] = 23;
        EXPECT_EQ(LeavesKingAttacked(board, First, from, to, c.piece), c.attacked) << c.what;
    }
}

// ---- the legality mend -------------------------------------------------------------------------

struct Piece {
    Square at;
    int32_t code;  // as for the first player moving; mirrored for the second
};

// A position seen by the first player. The second player plays it turned about the board's centre, or,
// where the searches' board order would then meet the pieces the other way round, with the ranks turned
// only (the mover's right and left then change places: such cases use no 右 or 左).
struct MendCase {
    const char* what;
    std::vector<Piece> pieces;
    std::vector<std::pair<int32_t, int>> hand;  // kind and count in the mover's hand
    Square to;
    const char* piece;  // name and words behind the destination
    Square from;        // {0, 0}: a drop
    MoveDoubts doubts;  // besides the end
    bool flipRanks = false;
};

constexpr MoveDoubt kMended = MoveDoubt::MendedSource, kToDrop = MoveDoubt::MendedToDrop;

std::string SquareText(Square sq) {
    static const char* kFiles[] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    static const char* kRanks[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    return std::string(kFiles[sq.first]) + kRanks[sq.second];
}

Square Mirror(Square sq, int side, bool flipRanks) {
    if (side == 0) return sq;
    return {flipRanks ? sq.first : 10 - sq.first, 10 - sq.second};
}
int32_t MirrorCode(int32_t code, int side) { return side == 0 || code == 0 ? code : code ^ 16; }

void RunMendCases(const std::vector<MendCase>& cases) {
    for (const MendCase& c : cases)
        for (int side : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + ", side " + std::to_string(side));
            Position p;
            for (const Piece& piece : c.pieces) {
                const Square at = Mirror(piece.at, side, c.flipRanks);
                p.At(at.first, at.second) = MirrorCode(piece.code, side);
            }
            for (auto [kind, count] : c.hand) p.hands[side * 8 + kind] = count;
            const Hands handsBefore = p.hands;
            const Square to = Mirror(c.to, side, c.flipRanks);
            const Square from = c.from.first ? Mirror(c.from, side, c.flipRanks) : Square{0, 0};
            const int32_t moverBefore = from.first ? p.At(from.first, from.second) : 0;
            const MoveOutcome out = p.Play(SquareText(to) + c.piece, side);
            EXPECT_EQ(out.doubts, c.doubts);
            if (!from.first) {
                EXPECT_EQ(out.end, MoveEnd::FallbackDrop);
                EXPECT_EQ(p.result.fromFile, 0);
                EXPECT_EQ(p.hands[side * 8 + p.result.fromRank], handsBefore[side * 8 + p.result.fromRank] - 1);
                continue;
            }
            EXPECT_EQ(out.end, MoveEnd::Completed);
            EXPECT_EQ(p.result.fromFile, from.first);
            EXPECT_EQ(p.result.fromRank, from.second);
            EXPECT_EQ(p.At(from.first, from.second), 0);
            EXPECT_EQ(p.At(to.first, to.second) & 7, moverBefore & 7);
        }
}

// First player's king on 5九 unless a case puts it elsewhere.
constexpr int32_t K = King, EB = 22, ER = 23, EL = 18;

TEST(LegalityMend, APinnedPieceGivesWayToItsLegalTwin) {
    RunMendCases({
        {"silver pinned on a diagonal",
         {{{5, 9}, K}, {{4, 8}, Silver}, {{6, 8}, Silver}, {{2, 6}, EB}},
         {},
         {5, 7},
         "銀",
         {6, 8},
         kMended},
        {"silver, both written 上",
         {{{5, 9}, K}, {{4, 8}, Silver}, {{5, 8}, Silver}, {{2, 6}, EB}},
         {},
         {5, 7},
         "銀上",
         {5, 8},
         kMended},
        {"gold pinned on a diagonal",
         {{{5, 9}, K}, {{4, 8}, Gold}, {{6, 8}, Gold}, {{2, 6}, EB}},
         {},
         {5, 8},
         "金",
         {6, 8},
         kMended},
        {"gold, both written 寄",
         {{{5, 9}, K}, {{4, 8}, Gold}, {{6, 8}, Gold}, {{2, 6}, EB}},
         {},
         {5, 8},
         "金寄",
         {6, 8},
         kMended},
        {"と pinned on its file",
         {{{4, 9}, K}, {{4, 6}, Tokin}, {{5, 6}, Tokin}, {{4, 1}, ER}},
         {},
         {5, 5},
         "と",
         {5, 6},
         kMended},
        {"knight pinned on its rank",
         {{{3, 9}, K}, {{4, 9}, Knight}, {{5, 9}, ER}, {{6, 9}, Knight}},
         {},
         {5, 7},
         "桂",
         {6, 9},
         kMended,
         true},
        {"bishop pinned on its file",
         {{{3, 9}, K}, {{3, 3}, Bishop}, {{7, 7}, Bishop}, {{3, 1}, ER}},
         {},
         {5, 5},
         "角",
         {7, 7},
         kMended,
         true},
        {"bishop, both written 引, promoting",
         {{{3, 9}, K}, {{3, 3}, Bishop}, {{7, 3}, Bishop}, {{3, 1}, ER}},
         {},
         {5, 5},
         "角引成",
         {7, 3},
         kMended,
         true},
        {"rook pinned on its file",
         {{{1, 9}, K}, {{1, 5}, Rook}, {{5, 9}, Rook}, {{1, 1}, EL}},
         {},
         {5, 5},
         "飛",
         {5, 9},
         kMended},
        {"rook, both written 寄",
         {{{9, 9}, K}, {{9, 5}, Rook}, {{1, 5}, Rook}, {{9, 1}, EL}},
         {},
         {5, 5},
         "飛寄",
         {1, 5},
         kMended,
         true},
        {"horse pinned on its file",
         {{{3, 9}, K}, {{3, 3}, Horse}, {{5, 6}, Horse}, {{3, 1}, ER}},
         {},
         {5, 5},
         "馬",
         {5, 6},
         kMended},
        {"horse, both written 引",
         {{{3, 9}, K}, {{3, 3}, Horse}, {{7, 3}, Horse}, {{3, 1}, ER}},
         {},
         {5, 5},
         "馬引",
         {7, 3},
         kMended,
         true},
        {"dragon pinned on its file",
         {{{9, 9}, K}, {{9, 5}, Dragon}, {{4, 4}, Dragon}, {{9, 1}, EL}},
         {},
         {5, 5},
         "龍",
         {4, 4},
         kMended},
        {"dragon, both written 寄",
         {{{9, 9}, K}, {{9, 5}, Dragon}, {{1, 5}, Dragon}, {{9, 1}, EL}},
         {},
         {5, 5},
         "龍寄",
         {1, 5},
         kMended,
         true},
        // 左 names no dragon on the left of 5五: the second search takes the one farthest left, 5八, which
        // is pinned on its rank; without it the second search finds 2五.
        {"dragon found by its second search",
         {{{3, 8}, K}, {{5, 8}, Dragon}, {{8, 8}, ER}, {{2, 5}, Dragon}},
         {},
         {5, 5},
         "龍左",
         {2, 5},
         MoveDoubts{kMended, MoveDoubt::DragonSecondSearch}},
        // The king is in check from the bishop on 2六; the first silver the search finds would answer it
        // but opens the rook's rank.
        {"only one of two candidates answers a check",
         {{{5, 9}, K}, {{3, 9}, Silver}, {{1, 9}, ER}, {{5, 7}, Silver}, {{2, 6}, EB}},
         {},
         {4, 8},
         "銀",
         {5, 7},
         kMended},
    });
}

TEST(LegalityMend, APinnedOnlyCandidateBecomesADropWhenThePieceIsInHand) {
    const std::vector<Piece> lance = {{{3, 8}, K}, {{5, 8}, Lance}, {{7, 8}, ER}};
    const std::vector<Piece> silver = {{{5, 9}, K}, {{4, 8}, Silver}, {{2, 6}, EB}};
    const std::vector<Piece> bishop = {{{3, 9}, K}, {{3, 3}, Bishop}, {{3, 1}, ER}};
    // In check from 2六: the silver on 3九 would answer it but is pinned on its rank.
    const std::vector<Piece> check = {{{5, 9}, K}, {{3, 9}, Silver}, {{1, 9}, ER}, {{2, 6}, EB}};
    RunMendCases({
        {"lance in hand", lance, {{Lance, 1}}, {5, 5}, "香", {0, 0}, kToDrop},
        {"lance, none in hand", lance, {}, {5, 5}, "香", {5, 8}, {}},
        {"silver in hand", silver, {{Silver, 2}}, {5, 7}, "銀", {0, 0}, kToDrop},
        {"silver, none in hand", silver, {{Silver, -1}}, {5, 7}, "銀", {4, 8}, {}},
        {"bishop in hand", bishop, {{Bishop, 1}}, {5, 5}, "角", {0, 0}, kToDrop},
        {"bishop in hand but written 成", bishop, {{Bishop, 1}}, {5, 5}, "角成", {3, 3}, {}},
        {"bishop in hand but written 不成", bishop, {{Bishop, 1}}, {5, 5}, "角不成", {3, 3}, {}},
        {"bishop in hand but written 右", bishop, {{Bishop, 1}}, {5, 5}, "角右", {3, 3}, {}},
        {"silver in hand answers the check", check, {{Silver, 1}}, {4, 8}, "銀", {0, 0}, kToDrop},
    });
}

TEST(LegalityMend, MovesThatAreLegalOrHaveNoOtherReadingStayAsTheSearchFindsThem) {
    RunMendCases({
        {"the first found is legal",
         {{{5, 9}, K}, {{6, 8}, Silver}, {{4, 8}, Silver}, {{8, 6}, EB}},
         {},
         {5, 7},
         "銀",
         {4, 8},
         {}},
        {"a pinned rook moves along its pin",
         {{{9, 5}, K}, {{7, 5}, Rook}, {{2, 5}, ER}, {{5, 9}, Rook}},
         {},
         {5, 5},
         "飛",
         {7, 5},
         {},
         true},
        {"a pinned silver takes its pinner",
         {{{5, 9}, K}, {{4, 8}, Silver}, {{6, 8}, Silver}, {{3, 7}, EB}},
         {},
         {3, 7},
         "銀",
         {4, 8},
         {}},
        {"no king: every move is legal",
         {{{4, 8}, Silver}, {{6, 8}, Silver}, {{2, 6}, EB}},
         {},
         {5, 7},
         "銀",
         {4, 8},
         {}},
        {"the text names the pinned silver",
         {{{5, 9}, K}, {{4, 8}, Silver}, {{6, 8}, Silver}, {{2, 6}, EB}},
         {},
         {5, 7},
         "銀右",
         {4, 8},
         {}},
        {"a pawn: its drop would be a second pawn on the file",
         {{{3, 8}, K}, {{5, 8}, Pawn}, {{7, 8}, ER}},
         {{Pawn, 3}},
         {5, 7},
         "歩",
         {5, 8},
         {}},
        {"the destination is taken: no drop",
         {{{3, 8}, K}, {{5, 8}, Lance}, {{7, 8}, ER}, {{5, 5}, 17}},
         {{Lance, 1}},
         {5, 5},
         "香",
         {5, 8},
         {}},
        // Squares named by a word are taken unexamined.
        {"knight 右", {{{3, 9}, K}, {{4, 9}, Knight}, {{5, 9}, ER}, {{6, 9}, Knight}}, {}, {5, 7}, "桂右", {4, 9}, {}},
        {"silver 直",
         {{{3, 8}, K}, {{5, 8}, Silver}, {{7, 8}, ER}, {{4, 8}, 0}},
         {{Silver, 1}},
         {5, 7},
         "銀直",
         {5, 8},
         {}},
        {"gold 直", {{{3, 8}, K}, {{5, 8}, Gold}, {{7, 8}, ER}}, {{Gold, 1}}, {5, 7}, "金直", {5, 8}, {}},
        {"horse 直", {{{3, 6}, K}, {{5, 6}, Horse}, {{7, 6}, ER}}, {}, {5, 5}, "馬直", {5, 6}, {}},
        // 右/左 of two horses: with the pinned one left out, one horse is too few to choose from.
        {"horse 右 of two",
         {{{3, 9}, K}, {{3, 3}, Horse}, {{7, 3}, Horse}, {{3, 1}, ER}},
         {},
         {5, 5},
         "馬右",
         {3, 3},
         {}},
        {"horse 右 of three",
         {{{3, 9}, K}, {{3, 3}, Horse}, {{7, 3}, Horse}, {{8, 8}, Horse}, {{3, 1}, ER}},
         {},
         {5, 5},
         "馬右",
         {7, 3},
         kMended},
        {"a lance whose first piece behind is a pinned lance",
         {{{3, 8}, K}, {{5, 8}, Lance}, {{7, 8}, ER}, {{5, 9}, Lance}},
         {},
         {5, 5},
         "香",
         {5, 8},
         {}},
    });
}

// The king branch is not mended: a king may step into an attack as written.
TEST(LegalityMend, TheKingBranchIsNotTested) {
    Position p;
    p.At(5, 9) = King;
    p.At(4, 1) = ER;
    const MoveOutcome out = p.Play("４八玉", 0);
    EXPECT_EQ(out.end, MoveEnd::Completed);
    EXPECT_EQ(out.doubts, MoveDoubts{});
    EXPECT_EQ(p.result.fromFile, 5);
}

// Random games of legal moves, written as a writer that counts only legal moves writes them, read back
// move by move: every move is the one played. Pinned pieces that the words leave out are met often
// enough that the mend is at work in these games.
TEST(LegalityMend, RandomLegalGamesAreReadBackAsPlayed) {
    std::mt19937 random(20261218);
    int mended = 0, moves = 0;
    for (int game = 0; game < 200; ++game) {
        const test::GeneratedGame g = test::RandomGame(random, 256);
        Position p;
        ResetPosition(p.board, p.hands);
        for (std::size_t i = 0; i < g.moves.size(); ++i) {
            const test::LegalMove& m = g.moves[i];
            const MoveOutcome out = p.Play(g.ki2[i], static_cast<int>(i));
            mended += out.doubts.Any({kMended, kToDrop});
            ++moves;
            const bool same = m.from ? p.result.fromFile == FileOf(m.from) && p.result.fromRank == RankOf(m.from) &&
                                           p.result.promote == m.promote
                                     : p.result.fromFile == 0 && p.result.fromRank == (m.piece & 7);
            ASSERT_TRUE(same && p.result.toFile == FileOf(m.to) && p.result.toRank == RankOf(m.to))
                << "game " << game << " move " << i + 1 << " " << g.ki2[i];
        }
    }
    EXPECT_GT(mended, 0) << moves << " moves";
}

}  // namespace
}  // namespace kumiban
