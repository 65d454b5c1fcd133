// The KI2 export: the words each move is written with, checked by tables for both players against
// official notation and against the converter's own reading of them; and games taken round, game list
// and move file → KI2 files → convert, which must give the same bytes back, for the samples and for
// generated games full of ambiguous moves, pinned pieces and drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "board/move_parser.h"
#include "convert/batch_run.h"
#include "convert/game_state.h"
#include "export/game.h"
#include "export/ki2_modifiers.h"
#include "export/ki2_writer.h"
#include "tests/pair_fixture.h"

namespace kumiban {
namespace {

// ---- The words of one move, by table -------------------------------------------------------------

struct Placed {
    std::int32_t code;  // as for the first player; +16 for a second player's piece
    int file, rank;
};

struct Choice {
    int file, rank;     // the mover's square; file 0 for a drop (rank: the kind)
    const char* words;  // what is written behind the piece name
};

struct WordsCase {
    const char* what;
    std::vector<Placed> pieces;
    int toFile, toRank;
    std::vector<Choice> choices;
};

constexpr std::int32_t G = 16;  // a second player's piece in the first player's table

// Every case is the first player's; the second player's is the same position turned round (square
// (f, r) to (10 - f, 10 - r), the sides exchanged), which must give the same words.
const WordsCase kWordsCases[] = {
    {"three golds abreast",
     {{Gold, 6, 6}, {Gold, 5, 6}, {Gold, 4, 6}},
     5,
     5,
     {{4, 6, "右"}, {5, 6, "直"}, {6, 6, "左"}}},
    {"gold up or sideways", {{Gold, 4, 6}, {Gold, 4, 5}}, 5, 5, {{4, 6, "上"}, {4, 5, "寄"}}},
    {"gold up or back", {{Gold, 5, 4}, {Gold, 5, 6}}, 5, 5, {{5, 4, "引"}, {5, 6, "上"}}},
    {"gold 右上", {{Gold, 4, 6}, {Gold, 6, 6}, {Gold, 4, 5}}, 5, 5, {{4, 6, "右上"}, {4, 5, "寄"}, {6, 6, "左"}}},
    {"gold 右寄", {{Gold, 4, 5}, {Gold, 6, 5}, {Gold, 4, 6}}, 5, 5, {{4, 5, "右寄"}, {6, 5, "左"}, {4, 6, "上"}}},
    {"gold 左上", {{Gold, 6, 6}, {Gold, 4, 6}, {Gold, 6, 5}}, 5, 5, {{6, 6, "左上"}, {6, 5, "寄"}}},
    {"gold 左寄", {{Gold, 6, 5}, {Gold, 4, 5}, {Gold, 6, 6}}, 5, 5, {{6, 5, "左寄"}, {4, 5, "右"}}},
    {"straight gold beside one moving back",
     {{Gold, 5, 6}, {Gold, 5, 4}, {Gold, 4, 6}},
     5,
     5,
     {{5, 6, "直"}, {5, 4, "引"}, {4, 6, "右"}}},
    {"three silvers abreast",
     {{Silver, 6, 6}, {Silver, 5, 6}, {Silver, 4, 6}},
     5,
     5,
     {{4, 6, "右"}, {5, 6, "直"}, {6, 6, "左"}}},
    {"silver up or back", {{Silver, 4, 6}, {Silver, 4, 4}}, 5, 5, {{4, 6, "上"}, {4, 4, "引"}}},
    {"silver 右上 and 右引",
     {{Silver, 4, 6}, {Silver, 6, 6}, {Silver, 4, 4}, {Silver, 6, 4}},
     5,
     5,
     {{4, 6, "右上"}, {4, 4, "右引"}, {6, 6, "左上"}, {6, 4, "左引"}}},
    {"silver back, one on each side",
     {{Silver, 4, 4}, {Silver, 6, 4}, {Silver, 5, 6}},
     5,
     5,
     {{4, 4, "右"}, {6, 4, "左"}, {5, 6, "上"}}},
    {"と, and a gold that is not one",
     {{Tokin, 6, 6}, {Tokin, 5, 6}, {Gold, 4, 6}},
     5,
     5,
     {{6, 6, "左"}, {5, 6, "直"}, {4, 6, ""}}},
    {"promoted silvers", {{PromotedSilver, 4, 5}, {PromotedSilver, 5, 4}}, 5, 5, {{4, 5, "寄"}, {5, 4, "引"}}},
    {"a silver beside a promoted silver", {{Silver, 4, 6}, {PromotedSilver, 6, 6}}, 5, 5, {{4, 6, ""}}},
    {"two knights", {{Knight, 4, 7}, {Knight, 6, 7}}, 5, 5, {{4, 7, "右"}, {6, 7, "左"}}},
    {"bishops up", {{Bishop, 3, 7}, {Bishop, 7, 7}}, 5, 5, {{3, 7, "右"}, {7, 7, "左"}}},
    {"bishops back", {{Bishop, 2, 2}, {Bishop, 7, 3}}, 5, 5, {{2, 2, "右"}, {7, 3, "左"}}},
    {"bishops up or back", {{Bishop, 3, 7}, {Bishop, 3, 3}}, 5, 5, {{3, 7, "上"}, {3, 3, "引"}}},
    {"a bishop behind a bishop", {{Bishop, 3, 7}, {Bishop, 2, 8}}, 5, 5, {{3, 7, ""}}},
    {"rooks up or sideways", {{Rook, 5, 8}, {Rook, 2, 5}}, 5, 5, {{5, 8, "上"}, {2, 5, "寄"}}},
    {"rooks sideways", {{Rook, 2, 5}, {Rook, 8, 5}}, 5, 5, {{2, 5, "右"}, {8, 5, "左"}}},
    {"rooks up or back", {{Rook, 5, 2}, {Rook, 5, 8}}, 5, 5, {{5, 2, "引"}, {5, 8, "上"}}},
    {"horses up or back", {{Horse, 5, 6}, {Horse, 3, 3}}, 5, 5, {{5, 6, "上"}, {3, 3, "引"}}},
    {"horses sideways or up", {{Horse, 4, 5}, {Horse, 2, 8}}, 5, 5, {{4, 5, "寄"}, {2, 8, "上"}}},
    {"horses back: straight and diagonal", {{Horse, 5, 4}, {Horse, 3, 3}}, 5, 5, {{3, 3, "右"}, {5, 4, "左"}}},
    {"horses up: straight and diagonal", {{Horse, 5, 6}, {Horse, 7, 7}}, 5, 5, {{5, 6, "右"}, {7, 7, "左"}}},
    {"horses sideways", {{Horse, 4, 5}, {Horse, 6, 5}}, 5, 5, {{4, 5, "右"}, {6, 5, "左"}}},
    {"dragons up: straight and diagonal", {{Dragon, 5, 8}, {Dragon, 4, 6}}, 5, 5, {{4, 6, "右"}, {5, 8, "左"}}},
    {"dragons up: diagonal and straight", {{Dragon, 5, 8}, {Dragon, 6, 6}}, 5, 5, {{5, 8, "右"}, {6, 6, "左"}}},
    {"dragons back (13 and 22 to 24)", {{Dragon, 1, 3}, {Dragon, 2, 2}}, 2, 4, {{1, 3, "右"}, {2, 2, "左"}}},
    {"dragons sideways", {{Dragon, 1, 5}, {Dragon, 9, 5}}, 5, 5, {{1, 5, "右"}, {9, 5, "左"}}},
    {"dragons up or back", {{Dragon, 5, 8}, {Dragon, 5, 2}}, 5, 5, {{5, 8, "上"}, {5, 2, "引"}}},
    {"dragons sideways or up", {{Dragon, 8, 5}, {Dragon, 4, 6}}, 5, 5, {{8, 5, "寄"}, {4, 6, "上"}}},
    // The gold on 6六 is pinned to its king by the rook on 6一: it still counts.
    {"a pinned twin", {{King, 6, 9}, {Rook + G, 6, 1}, {Gold, 6, 6}, {Gold, 4, 6}}, 5, 5, {{4, 6, "右"}}},
    {"a pinned twin of a silver, up or back",
     {{King, 6, 9}, {Rook + G, 6, 1}, {Silver, 6, 6}, {Silver, 4, 4}},
     5,
     5,
     {{4, 4, "引"}}},
    {"drop beside a pinned silver", {{King, 6, 9}, {Rook + G, 6, 1}, {Silver, 6, 6}}, 5, 5, {{0, Silver, "打"}}},
    {"drop beside a silver", {{Silver, 4, 4}}, 5, 5, {{0, Silver, "打"}}},
    {"drop with no silver in reach",
     {{Silver, 5, 4}, {Silver + G, 5, 6}, {PromotedSilver, 4, 6}},
     5,
     5,
     {{0, Silver, ""}}},
    {"pawn drop beside the pawn behind it", {{Pawn, 5, 6}}, 5, 5, {{0, Pawn, "打"}}},
    {"lance drop with a lance behind a piece", {{Lance, 5, 9}, {Pawn + G, 5, 7}}, 5, 5, {{0, Lance, ""}}},
    {"lance drop with a lance in reach", {{Lance, 5, 9}}, 5, 5, {{0, Lance, "打"}}},
    {"rook drop beside a rook", {{Rook, 5, 9}}, 5, 5, {{0, Rook, "打"}}},
};

std::string WordsText(unsigned words) {
    static constexpr const char* kText[7] = {"右", "左", "直", "上", "引", "寄", "打"};
    std::string text;
    for (int bit = 0; bit < 7; ++bit)
        if (words & 1u << bit) text += kText[bit];
    return text;
}

TEST(Ki2Words, OfficialNotationReadBackByTheConverter) {
    static constexpr const char* kNames[16] = {"",   "歩", "香",   "桂",   "銀",   "金", "角", "飛",
                                               "玉", "と", "成香", "成桂", "成銀", "",   "馬", "龍"};
    static constexpr const char* kFiles[10] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    static constexpr const char* kRanks[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    for (const WordsCase& c : kWordsCases) {
        for (int side = 0; side < 2; ++side) {
            const auto turn = [&](int f, int r) { return side ? SquareIndex(10 - f, 10 - r) : SquareIndex(f, r); };
            Board board{};
            for (const Placed& p : c.pieces) board[turn(p.file, p.rank)] = side ? p.code ^ G : p.code;
            const int to = turn(c.toFile, c.toRank);
            for (const Choice& choice : c.choices) {
                const bool drop = choice.file == 0;
                const int from = drop ? 0 : turn(choice.file, choice.rank);
                const std::int32_t piece = drop ? choice.rank + side * G : board[from];
                const PlayedMove m{
                    Square::FromIndex(from), Square::FromIndex(to), piece, Side(side), false, false, false};
                const std::string where = std::string(c.what) + (side ? ", second player" : ", first player") +
                                          ", from " + std::to_string(from);
                EXPECT_EQ(WordsText(Ki2Words(board, m)), choice.words) << where;

                // The converter reads the written move back to the same source.
                Board read = board;
                Hands hands{};
                if (drop) hands[HandIndex(Side(side), choice.rank)] = 1;
                MoveResult result{};
                const std::string text =
                    std::string(kFiles[to / 10]) + kRanks[to % 10] + kNames[piece & 15] + choice.words;
                ParseMove(read, test::Sjis(text), result, side, hands);
                EXPECT_EQ(SquareIndex(result.fromFile, result.fromRank), drop ? SquareIndex(0, choice.rank) : from)
                    << where << ": " << text;
                EXPECT_EQ(read[to], piece) << where << ": " << text;
            }
        }
    }
}

// ---- Generated games -----------------------------------------------------------------------------

// A small generator of legal games with rules of its own (pieces' movement, checks, the drop rules),
// biased towards the moves that need words: several pieces of a code that reach a square, pinned ones
// among them, and drops where a piece of the kind reaches the square.
class GameMaker {
public:
    explicit GameMaker(std::uint32_t seed) : random_(seed) {
        for (std::int32_t code = 1; code < 32; ++code) {
            const int dir = SideOf(code) ? -1 : 1;
            for (const Step& s : Moves(code & 15)) {
                const int d = Direction(s.df, s.dr * dir);
                (s.ray ? rays_[code] : steps_[code]) |= 1u << d;
            }
        }
    }

    int pinnedTwins = 0, dropsBesidePinned = 0;  // among the moves made

    std::vector<MoveCode> Make(int maxMoves) {
        ResetPosition(board_, hands_);
        std::vector<MoveCode> codes;
        for (int ply = 0; ply < maxMoves; ++ply) {
            const int side = ply & 1;
            const std::vector<Candidate> moves = LegalMoves(side);
            if (moves.empty()) break;
            int total = 0;
            for (const Candidate& c : moves) total += c.weight;
            int pick = std::uniform_int_distribution<int>(0, total - 1)(random_);
            const Candidate* chosen = &moves[0];
            for (const Candidate& c : moves)
                if ((pick -= c.weight) < 0) {
                    chosen = &c;
                    break;
                }
            (chosen->from ? pinnedTwins : dropsBesidePinned) += chosen->pinnedTwin;
            Play(*chosen, side);
            codes.push_back(Code(*chosen));
        }
        return codes;
    }

private:
    struct Candidate {
        int from, to;  // from 0: a drop of kind
        std::int32_t kind;
        bool promote;
        int weight;
        bool pinnedTwin;  // another piece of its code reaches the square and is pinned
    };
    struct Step {
        int df, dr;
        bool ray;
    };

    // Moves of the first player by code without side (rank -1 is forward).
    static std::vector<Step> Moves(std::int32_t piece) {
        const std::vector<Step> gold{{-1, -1, false}, {0, -1, false}, {1, -1, false},
                                     {-1, 0, false},  {1, 0, false},  {0, 1, false}};
        const std::vector<Step> diag{{-1, -1, true}, {1, -1, true}, {-1, 1, true}, {1, 1, true}};
        const std::vector<Step> orth{{0, -1, true}, {0, 1, true}, {-1, 0, true}, {1, 0, true}};
        const auto steps = [](std::vector<Step> v) {
            for (Step& s : v) s.ray = false;
            return v;
        };
        const auto join = [](std::vector<Step> a, const std::vector<Step>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        switch (piece) {
            case Pawn: return {{0, -1, false}};
            case Lance: return {{0, -1, true}};
            case Knight: return {{-1, -2, false}, {1, -2, false}};
            case Silver: return {{-1, -1, false}, {0, -1, false}, {1, -1, false}, {-1, 1, false}, {1, 1, false}};
            case Bishop: return diag;
            case Rook: return orth;
            case King: return join(steps(diag), steps(orth));
            case Horse: return join(diag, steps(orth));
            case Dragon: return join(orth, steps(diag));
            case Gold:
            case Tokin:
            case PromotedLance:
            case PromotedKnight:
            case PromotedSilver: return gold;
        }
        return {};
    }

    // The eight directions and the two knight jumps of each side, numbered.
    static int Direction(int df, int dr) {
        static constexpr int kDf[12] = {-1, 0, 1, -1, 1, -1, 0, 1, -1, 1, -1, 1};
        static constexpr int kDr[12] = {-1, -1, -1, 0, 0, 1, 1, 1, -2, -2, 2, 2};
        for (int d = 0; d < 12; ++d)
            if (kDf[d] == df && kDr[d] == dr) return d;
        return -1;
    }

    static int SideOf(std::int32_t code) { return code & G ? 1 : 0; }

    // Whether a piece of side `by` could move to `sq`: from each direction the first piece met.
    bool Attacked(int sq, int by) const {
        const int f = sq / 10, r = sq % 10;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if (!df && !dr) continue;
                for (int k = 1, sf = f + df, sr = r + dr; OnBoard(sf, sr); ++k, sf += df, sr += dr) {
                    const std::int32_t code = board_[SquareIndex(sf, sr)];
                    if (code == Empty) continue;
                    const unsigned toward = 1u << Direction(-df, -dr);
                    if (SideOf(code) == by && ((rays_[code] & toward) || (k == 1 && (steps_[code] & toward))))
                        return true;
                    break;
                }
            }
        const int back = by ? -2 : 2;  // a knight of `by` jumps two ranks forward onto sq
        for (int df : {-1, 1})
            if (OnBoard(f + df, r + back) && board_[SquareIndex(f + df, r + back)] == Knight + by * G) return true;
        return false;
    }

    // Every square the piece on `from` can move to, rays stopped by any piece.
    std::vector<int> Targets(int from) const {
        std::vector<int> targets;
        const std::int32_t code = board_[from];
        const int dir = SideOf(code) ? -1 : 1;
        for (const Step& s : Moves(code & 15)) {
            int f = from / 10 + s.df, r = from % 10 + s.dr * dir;
            for (; OnBoard(f, r); f += s.df, r += s.dr * dir) {
                const std::int32_t there = board_[SquareIndex(f, r)];
                if (there == Empty || SideOf(there) != SideOf(code)) targets.push_back(SquareIndex(f, r));
                if (there != Empty || !s.ray) break;
            }
        }
        return targets;
    }

    int KingSquare(int side) const {
        for (int sq = 11; sq < 100; ++sq)
            if (board_[sq] == King + side * G) return sq;
        return 0;
    }

    // Played in place and taken back.
    bool Legal(int side, int from, int to, std::int32_t code) {
        const std::int32_t taken = board_[to];
        if (from) board_[from] = Empty;
        board_[to] = code;
        const int king = (code & 15) == King ? to : KingSquare(side);
        const bool legal = !king || !Attacked(king, 1 - side);
        board_[to] = taken;
        if (from) board_[from] = code;
        return legal;
    }

    static bool MustPromote(std::int32_t piece, int side, int rank) {
        const int far = side ? 10 - rank : rank;  // 1 is the last rank
        return ((piece == Pawn || piece == Lance) && far == 1) || (piece == Knight && far <= 2);
    }

    bool PawnInFile(int side, int file) const {
        for (int r = 1; r <= 9; ++r)
            if (board_[SquareIndex(file, r)] == Pawn + side * G) return true;
        return false;
    }

    std::vector<Candidate> LegalMoves(int side) {
        struct Reach {
            int count = 0;
            bool illegal = false;  // one of them cannot legally go there
        };
        Reach reach[16][100] = {};  // by code without side and destination
        struct Move {
            int from, to;
            bool legal;
        };
        std::vector<Move> all;
        for (int from = 11; from < 100; ++from) {
            const std::int32_t code = board_[from];
            if (code == Empty || SideOf(code) != side) continue;
            for (int to : Targets(from)) {
                const bool legal = Legal(side, from, to, code);
                all.push_back({from, to, legal});
                Reach& r = reach[code & 15][to];
                ++r.count;
                r.illegal |= !legal;
            }
        }
        std::vector<Candidate> moves;
        const auto camp = [&](int rank) { return side ? rank >= 7 : rank <= 3; };
        for (const Move& m : all) {
            if (!m.legal) continue;
            const std::int32_t piece = board_[m.from] & 15;
            const Reach& r = reach[piece][m.to];
            const int weight = 1 + 12 * (r.count > 1) + 40 * r.illegal + 4 * (board_[m.to] != Empty);
            const bool canPromote = piece <= Rook && piece != Gold && (camp(m.to % 10) || camp(m.from % 10));
            if (!MustPromote(piece, side, m.to % 10)) moves.push_back({m.from, m.to, piece, false, weight, r.illegal});
            if (canPromote) moves.push_back({m.from, m.to, piece, true, weight, r.illegal});
        }
        const int king = KingSquare(side);
        const bool inCheck = king && Attacked(king, 1 - side);
        for (std::int32_t kind = Pawn; kind <= Rook; ++kind) {
            if (hands_[HandIndex(Side(side), kind)] < 1) continue;
            for (int to = 11; to < 100; ++to) {
                if (!OnBoard(to / 10, to % 10) || board_[to] != Empty || MustPromote(kind, side, to % 10)) continue;
                if (kind == Pawn && PawnInFile(side, to / 10)) continue;
                if (inCheck && !Legal(side, 0, to, kind + side * G)) continue;
                const Reach& r = reach[kind][to];
                moves.push_back({0, to, kind, false, 1 + 20 * (r.count > 0) + 40 * r.illegal, r.illegal});
            }
        }
        return moves;
    }

    void Play(const Candidate& c, int side) {
        if (c.from == 0) {
            board_[c.to] = c.kind + side * G;
            --hands_[HandIndex(Side(side), c.kind)];
            return;
        }
        if (const std::int32_t taken = board_[c.to]; taken != Empty) ++hands_[HandIndex(Side(side), KindOf(taken))];
        const std::int32_t code = board_[c.from];
        board_[c.from] = Empty;
        board_[c.to] = c.promote ? PromotedOf(code) : code;
    }

    static MoveCode Code(const Candidate& c) {
        const auto number = [](int sq) { return static_cast<std::uint8_t>((sq % 10 - 1) * 9 + sq / 10); };
        return {static_cast<std::uint8_t>(number(c.to) + (c.promote ? 128 : 0)),
                static_cast<std::uint8_t>(c.from ? number(c.from) : 128 + c.kind)};
    }

    std::mt19937 random_;
    Board board_{};
    Hands hands_{};
    unsigned steps_[32] = {}, rays_[32] = {};  // by code: directions (Direction) it moves in
};

using test::Pair;

// A pair as a run writes it: a game without moves leaves the block as the game before left it.
Pair MakePair(const std::vector<std::vector<MoveCode>>& games, std::mt19937& random) {
    static const char* const kNames[] = {"", "羽生善治", "a", "藤井聡太竜王名人", "Bonanza 6.0", "木村　一基九段"};
    test::PairMaker maker(kNames, 28, test::PairMaker::NoMoves::KeepBlock);
    for (const std::vector<MoveCode>& codes : games) maker.Add(codes, random);
    return maker.Made();
}

// Writes every game of the pair as a KI2 file, converts the files in one run and compares the bytes.
void ExpectRoundTrip(const Pair& pair, const test::TempDir& dir) {
    const std::int32_t count = test::ListCountOf(pair.list);
    for (std::int32_t n = 0; n < count; ++n) {
        ReplayedGame replay;
        const ExportGame game = test::ExportOf(pair, n, Encoding::Sjis, replay);
        ASSERT_EQ(replay.played, replay.stored) << "game " << n + 1 << ": " << Sentence(replay.stop);
        std::string text;
        WriteKi2(game, Encoding::Sjis, text);
        char name[32];
        std::snprintf(name, sizeof name, "g%06d.ki2", n + 1);
        test::WriteFile(dir / name, text);
    }
    GameState state;
    const RunOutcome run = RunBatchConversion(dir / "*.ki2", dir / "back.mix", state);
    ASSERT_TRUE(run.converted()) << run.message;
    ASSERT_EQ(run.count, count);
    const std::string list = test::ReadFile(dir / "back.mix"), moves = test::ReadFile(dir / "back.mKF");
    for (std::int32_t n = 0; n < count; ++n) {
        ASSERT_EQ(list.substr(40 + 40 * n, 40), pair.list.substr(40 + 40 * n, 40)) << "entry of game " << n + 1;
        ASSERT_EQ(moves.substr(512 * n, 512), pair.moves.substr(512 * n, 512)) << "block of game " << n + 1;
    }
    EXPECT_EQ(list, pair.list);
    EXPECT_EQ(moves, pair.moves);
}

TEST(Ki2RoundTrip, Samples) {
    test::TempDir dir, out;
    ExpectRoundTrip(test::ConvertedSamples(dir), out);
}

TEST(Ki2RoundTrip, GeneratedGames) {
    std::mt19937 random(12);
    std::vector<std::vector<MoveCode>> games;
    GameMaker maker(7);
    const int kGames = 3000;
    for (int g = 0; g < kGames; ++g) {
        // Mostly long games (drops and promoted pieces come late), some short, some cut at 256 moves.
        const int length = g % 10 == 0   ? static_cast<int>(random() % 12)
                           : g % 10 == 1 ? 300
                                         : 60 + static_cast<int>(random() % 140);
        games.push_back(maker.Make(length));
    }
    // The games hold what the words are for: every word, pinned twins, drops beside pinned pieces.
    int words[7] = {};
    for (const std::vector<MoveCode>& codes : games) {
        MoveBlock block{};
        for (std::size_t i = 0; i < std::min<std::size_t>(codes.size(), kMaxMoves); ++i)
            std::memcpy(&block[2 * i], codes[i].data(), 2);
        ReplayedGame replay;
        ReplayGame(block, replay);
        Board board;
        Hands hands;
        ResetPosition(board, hands);
        for (int i = 0; i < replay.played; ++i) {
            const PlayedMove& m = replay.moves[i];
            for (int bit = 0; bit < 7; ++bit) words[bit] += Ki2Words(board, m) >> bit & 1;
            PlayOn(board, hands, m);
        }
    }
    for (int bit = 0; bit < 7; ++bit) EXPECT_GT(words[bit], 20) << "fixture: moves written with word " << bit;
    EXPECT_GT(maker.pinnedTwins, 100) << "fixture";
    EXPECT_GT(maker.dropsBesidePinned, 20) << "fixture";
    std::printf(
        "[ moves with 右 %d, 左 %d, 直 %d, 上 %d, 引 %d, 寄 %d, 打 %d; twins that may not move there %d, drops beside such pieces %d ]\n",
        words[0], words[1], words[2], words[3], words[4], words[5], words[6], maker.pinnedTwins,
        maker.dropsBesidePinned);

    test::TempDir dir;
    ExpectRoundTrip(MakePair(games, random), dir);
}

}  // namespace
}  // namespace kumiban
