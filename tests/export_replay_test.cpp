// Move codes read back, and the replay of stored games: legal games replay without a fault, and on any
// position, however the moves before spoiled it, the replay's verdict on the king agrees with the whole
// board's, and a move is played exactly as stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "board/attacks.h"
#include "convert/move_code.h"
#include "export/replay.h"
#include "tests/legal_games.h"

namespace kumiban {
namespace {

// Board moves of either side, a promotion, a drop, and a drop of kind 0, which is a drop all the same.
TEST(MoveCode, EncodedAndReadBack) {
    struct Case {
        MoveResult result;
        MoveCode code;
        Square to, from;
        Cell dropKind;
    } cases[] = {
        {{7, 6, 7, 7, 0}, {52, 61}, Square::At(7, 6), Square::At(7, 7), 0},     // ▲７六歩
        {{3, 4, 3, 3, 0}, {30, 21}, Square::At(3, 4), Square::At(3, 3), 0},     // △３四歩
        {{2, 3, 2, 8, 1}, {148, 65}, Square::At(2, 3), Square::At(2, 8), 0},    // ２三飛成
        {{5, 5, 0, Silver, 0}, {41, 132}, Square::At(5, 5), Square(), Silver},  // ５五銀打
        {{9, 9, 0, 0, 0}, {81, 128}, Square::At(9, 9), Square(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeMove(c.result), c.code);
        const DecodedMove d = DecodeMove(c.code);
        EXPECT_EQ(d.to, c.to);
        EXPECT_EQ(d.from, c.from);
        EXPECT_EQ(d.drop, c.result.fromFile == 0);
        EXPECT_EQ(d.dropKind, c.dropKind);
        EXPECT_EQ(d.promote, c.result.promote == 1);
    }
    const DecodedMove off = DecodeMove({0x80 | 82, 0});
    EXPECT_FALSE(off.to.OnBoard());
    EXPECT_FALSE(off.from.OnBoard());
    EXPECT_FALSE(off.drop);
    EXPECT_TRUE(off.promote);
}

TEST(Replay, LegalGamesReplayWithoutAFault) {
    std::mt19937 random(20270102);
    for (int game = 0; game < 40; ++game) {
        const test::GeneratedGame g = test::RandomGame(random, 200);
        Replay replay;
        for (std::size_t i = 0; i < g.moves.size(); ++i) {
            PlayedMove m;
            const Faults faults = replay.Play(CodeOf(g.moves[i]), m);
            ASSERT_TRUE(faults.Empty()) << "game " << game << ", move " << i + 1 << ": " << g.ki2[i] << " faults "
                                        << faults.bits();
        }
    }
}

// The moves of the side to move that its pieces make by their movement, or drops of what it holds, which
// leave its own king attacked: what a legal game never plays.
std::vector<test::LegalMove> ExposingMoves(const test::LegalGame& g) {
    const Side side = g.ToMove();
    std::vector<test::LegalMove> moves;
    for (int to = 11; to <= 99; ++to) {
        if (to % 10 == 0 || OwnedBy(g.board()[to], side)) continue;
        for (Cell code = 1 + SideOffset(side); code <= 15 + SideOffset(side); ++code)
            for (int from : Reachers(g.board(), code, to))
                if (LeavesKingAttacked(g.board(), side, from, to, code)) moves.push_back({from, to, code, false});
        for (Cell code = CodeOf(Pawn, side); code <= CodeOf(Rook, side) && g.board()[to] == Empty; ++code)
            if (g.hands()[HandIndex(side, KindOf(code))] > 0 && LeavesKingAttacked(g.board(), side, 0, to, code))
                moves.push_back({0, to, code, false});
    }
    return moves;
}

// Legal games that end in a move exposing the king, or with a few codes changed at random, and games of
// random codes near the valid ones: after the first bad move the position holds what no game reaches (a
// side without a king, or with two).
std::vector<MoveCode> SpoiledGame(std::mt19937& random) {
    std::vector<MoveCode> codes;
    const int kind = random() % 3;
    if (kind == 2) {
        for (int i = 0; i < 120; ++i)
            codes.push_back({static_cast<std::uint8_t>(1 + random() % 82 + (random() % 8 ? 0 : 128)),
                             static_cast<std::uint8_t>(random() % 6 ? 1 + random() % 82 : 128 + random() % 9)});
        return codes;
    }
    test::LegalGame g;
    for (int ply = 0; ply < 150; ++ply) {
        const std::vector<test::LegalMove> legal = g.Moves();
        if (legal.empty()) break;
        if (kind == 0 && random() % 8 == 0) {
            const std::vector<test::LegalMove> exposing = ExposingMoves(g);
            if (!exposing.empty()) {
                codes.push_back(CodeOf(exposing[random() % exposing.size()]));
                break;
            }
        }
        const test::LegalMove m = legal[random() % legal.size()];
        codes.push_back(CodeOf(m));
        g.Play(m);
    }
    for (int k = 0; kind == 1 && k < 3 && !codes.empty(); ++k) {
        MoveCode& c = codes[random() % codes.size()];
        c[random() % 2] = static_cast<std::uint8_t>(random() % 4 ? 1 + random() % 81 : random());
    }
    return codes;
}

TEST(Replay, EveryMoveIsPlayedAsStoredAndItsKingJudgedOnTheWholeBoard) {
    std::mt19937 random(7);
    int exposed = 0, exposedFirst = 0, unreadable = 0;
    for (int game = 0; game < 300; ++game) {
        Replay replay;
        bool spoiled = false;
        for (const MoveCode code : SpoiledGame(random)) {
            const Board before = replay.board();
            const Hands hands = replay.hands();
            const Side side = replay.ToMove();
            const int ply = replay.Ply();
            PlayedMove m;
            const Faults faults = replay.Play(code, m);
            EXPECT_EQ(replay.Ply(), ply + 1);
            const DecodedMove d = DecodeMove(code);
            if (faults.Any(kUnreadable)) {
                EXPECT_EQ(replay.board(), before);
                EXPECT_EQ(replay.hands(), hands);
                ++unreadable;
                spoiled = true;
                continue;
            }
            const Cell piece = d.drop ? d.dropKind + SideOffset(side) : before[d.from.Index()];
            EXPECT_EQ(m.piece, piece);
            const bool attacked =
                LeavesKingAttacked(before, side, d.from.Index(), d.to.Index(), d.promote ? PromotedOf(piece) : piece);
            ASSERT_EQ(faults.Has(Fault::KingLeftAttacked), attacked)
                << "game " << game << ", ply " << ply + 1 << ", code " << int(code[0]) << " " << int(code[1]);
            exposed += attacked;
            exposedFirst += attacked && !spoiled;
            Board after = before;
            Hands afterHands = hands;
            PlayOn(after, afterHands, m);
            EXPECT_EQ(replay.board(), after);
            EXPECT_EQ(replay.hands(), afterHands);
            spoiled |= faults.Any(kUnplayable);
        }
    }
    std::printf("[ %d moves exposing the king, %d of them before the first bad move; %d unreadable codes ]\n", exposed,
                exposedFirst, unreadable);
    EXPECT_GT(exposedFirst, 30) << "fixture: moves that expose the king on a position every move so far could reach";
    EXPECT_GT(exposed, 300) << "fixture";
    EXPECT_GT(unreadable, 50) << "fixture";
}

}  // namespace
}  // namespace kumiban
