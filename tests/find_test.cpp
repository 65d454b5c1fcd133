// The search of the games: SFEN and USI moves read, each condition and their combinations on a small
// database with the answers known by hand, and positions sampled from random games against a plain
// replay of every game, on one thread and on several.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "convert/platform.h"
#include "export/find.h"
#include "export/replay.h"
#include "export/sfen.h"
#include "tests/find_fixture.h"
#include "tests/legal_games.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace kp = test::known_position;

GamePosition Sfen(const char* text) {
    std::string error;
    const std::optional<GamePosition> p = ParseSfen(text, error);
    EXPECT_TRUE(p) << text << ": " << error;
    return p.value_or(GamePosition{});
}

// The position after the moves, by the replay.
GamePosition After(const std::string& moves) {
    const MoveBlock block = test::KnownBlock(moves);
    Replay replay;
    PlayedMove m;
    for (int i = 0; i < StoredMoveCount(block); ++i)
        EXPECT_FALSE(replay.Play({block[2 * i], block[2 * i + 1]}, m).Any(kUnplayable));
    return PositionOf(replay);
}

TEST(Sfen, ReadAsTheReplayStandsAndWrittenBack) {
    const struct {
        const char* sfen;
        std::string moves;
    } cases[] = {
        {kp::Start, ""},
        {kp::After76, "7g7f"},
        {kp::After26, "2g2f 3c3d 7g7f"},
        {kp::Horse, "7g7f 3c3d 8h2b+"},
        {kp::Bishops, "7g7f 3c3d 8h2b+ 3a2b"},
        {"lnsgkg1nl/1r5s1/pppppp1pp/6p2/5B3/2P6/PP1PPPPPP/7R1/LNSGKGSNL w b 6", "7g7f 3c3d 8h2b+ 3a2b B*4e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sfen);
        const GamePosition p = Sfen(c.sfen);
        EXPECT_EQ(p, After(c.moves));
        EXPECT_EQ(SfenOf(p, std::stoi(std::string(c.sfen).substr(std::string(c.sfen).rfind(' ') + 1))), c.sfen);
    }
    // With the word sfen, without the move number, with more spaces; hands in any order and with counts.
    EXPECT_EQ(Sfen("sfen  lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL   b -"), InitialPosition());
    const GamePosition hands = Sfen("4k4/9/9/9/9/9/9/9/4K4 w 2p10PbR 1");
    EXPECT_EQ(hands.hands[HandIndex(First, Pawn)], 10);
    EXPECT_EQ(hands.hands[HandIndex(First, Rook)], 1);
    EXPECT_EQ(hands.hands[HandIndex(Second, Pawn)], 2);
    EXPECT_EQ(hands.hands[HandIndex(Second, Bishop)], 1);
    EXPECT_EQ(hands.toMove, Second);
    EXPECT_EQ(SfenOf(hands, 1), "4k4/9/9/9/9/9/9/9/4K4 w R10Pb2p 1");
}

TEST(Sfen, WhatIsNoPositionIsRefused) {
    const char* cases[] = {
        "",
        "startpos",
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL",          // no side, no hands
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL x -",      // side
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1 b -",                // 8 ranks
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL/9 b -",    // 10 ranks
        "lnsgkgsnl/1r5b/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b -",       // a rank of 8
        "lnsgkgsnl/1r5b2/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b -",      // a rank of 10
        "lnsgkgsnl/1r5x1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b -",      // no such piece
        "lnsgkgsnl/1r5+g1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b -",     // a gold does not promote
        "lnsg+kgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b -",     // nor a king
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSN+ b -",      // + before nothing
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b K",      // a king in hand
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b 0P",     // none held
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b 3",      // a count alone
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b +P",     // promoted in hand
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - x",    // move number
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1 2",  // one word too many
    };
    for (const char* c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSfen(c, error)) << c;
        EXPECT_FALSE(error.empty()) << c;
    }
}

TEST(Sfen, UsiMovesAsStoredCodes) {
    const struct {
        const char* usi;
        std::optional<MoveCode> code;
    } cases[] = {
        {"7g7f", MoveCode{52, 61}},  {"3c3d", MoveCode{30, 21}}, {"2h2c+", MoveCode{148, 65}},
        {"S*5e", MoveCode{41, 132}}, {"P*1a", MoveCode{1, 129}}, {"7g7g", std::nullopt},
        {"0g7f", std::nullopt},      {"7j7f", std::nullopt},     {"7g7f=", std::nullopt},
        {"K*5e", std::nullopt},      {"p*5e", std::nullopt},     {"S*5e+", std::nullopt},
        {"7g7", std::nullopt},       {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseUsiMove(c.usi), c.code) << c.usi;
}

// Whether the search takes a first name stored as these bytes (up to 12) to hold the text.
bool NameHolds(const std::string& name, const std::string& text) {
    GameEntryBytes entry{};
    name.copy(reinterpret_cast<char*>(entry.data()) + entry_field::FirstName, entry_field::NameSize);
    return EntryMeets({.first = text}, entry);
}

TEST(NameCondition, WholeCharactersOnly) {
    const struct {
        const char *name, *text;
        bool holds;
    } cases[] = {
        {"羽生善治", "羽生", true}, {"羽生善治", "善治", true},
        {"羽生善治", "", true},     {"羽生善治", "羽生善治名人", false},
        {"ＡＢ", "Ｂ", true},       {"ＡＢ", "`Ｂ", false},  // its bytes stand in ＡＢ from the second byte of Ａ
        {"ｱｲｳ", "ｲｳ", true},        {"abc", "B", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameHolds(test::Sjis(c.name), test::Sjis(c.text)), c.holds) << c.name << " / " << c.text;
    EXPECT_FALSE(NameHolds(test::Sjis("佐藤") + '\0' + test::Sjis("康晴"), test::Sjis("康晴")));
}

// The games found, as "number:ply", for the query on the known database.
std::vector<std::string> Found(const GameQuery& q, int threads = 1) {
    static const test::KnownPair pair = test::MakeKnownPair();
    BytesSource list(pair.list), moves(pair.moves);
    std::vector<std::string> found;
    const FindResult r =
        FindGames(list, moves, q, {.threads = threads}, {.found = [&](const FoundGame& g) {
                      found.push_back(std::to_string(g.number) + (g.ply >= 0 ? ":" + std::to_string(g.ply) : ""));
                      EXPECT_EQ(g.moves, StoredMoveCount(test::KnownBlock(test::KnownGames()[g.number - 1].moves)));
                  }});
    EXPECT_EQ(r.stop, FindResult::Done) << r.detail;
    EXPECT_EQ(r.found, static_cast<std::int64_t>(found.size()));
    EXPECT_EQ(r.count, static_cast<std::int64_t>(test::KnownGames().size()));
    return found;
}

using Numbers = std::vector<std::string>;

TEST(FindGames, PositionsOfTheKnownGames) {
    const struct {
        const char* what;
        const char* sfen;
        Numbers found;
    } cases[] = {
        {"the start, at ply 0 of every game",
         kp::Start,
         {"1:0", "2:0", "3:0", "4:0", "5:0", "6:0", "7:0", "8:0", "9:0", "10:0", "11:0"}},
        {"after 7g7f; game 8's second code names no square",
         kp::After76,
         {"1:1", "4:1", "5:1", "6:1", "7:253", "8:1", "9:1"}},
        {"game 5 before its break", kp::After34, {"1:2", "4:2", "5:2", "6:2", "7:254"}},
        {"reached in two orders; not by game 5 past its break", kp::After26, {"1:3", "2:3", "6:3", "7:255", "10:3"}},
        {"after the 256th move, and in four orders", kp::After84, {"6:4", "7:256", "9:4", "10:4"}},
        {"a promotion", kp::Horse, {"4:3"}},
        {"pieces in hand", kp::Bishops, {"4:4"}},
        {"the same board with other pieces in hand", kp::OneBishop, {}},
        {"a promotion and pieces in hand in two orders", kp::Exchanged, {"9:6", "10:6"}},
    };
    for (const auto& c : cases) {
        GameQuery q;
        q.position = Sfen(c.sfen);
        EXPECT_EQ(Found(q), c.found) << c.what;
        EXPECT_EQ(Found(q, 4), c.found) << c.what << ", four threads";
    }
}

TEST(FindGames, ConditionsAndTheirCombinations) {
    const auto sjis = [](const char* text) { return test::Sjis(text); };
    const auto moves = [](const std::string& usi) {
        std::vector<MoveCode> codes;
        const MoveBlock block = test::KnownBlock(usi);
        for (int i = 0; i < StoredMoveCount(block); ++i) codes.push_back({block[2 * i], block[2 * i + 1]});
        return codes;
    };
    const auto position = [](const char* sfen) { return std::optional<GamePosition>(Sfen(sfen)); };
    const struct {
        const char* what;
        GameQuery query;
        Numbers found;
    } cases[] = {
        {"no condition", {}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"player", {.player = sjis("羽生善治")}, {"1", "2", "8", "9", "10"}},
        {"first", {.first = sjis("羽生善治")}, {"1", "8", "10"}},
        {"second", {.second = sjis("羽生善治")}, {"2", "9"}},
        {"a part of a name", {.player = sjis("藤")}, {"4", "5", "11"}},
        {"the end of a name of 12 bytes, not behind a NUL", {.player = sjis("晴八段")}, {"3"}},
        {"康晴 in either name", {.player = sjis("康晴")}, {"3", "7"}},
        {"half-width katakana", {.second = sjis("ｲ")}, {"6"}},
        {"bytes across a character", {.player = sjis("`Ｂ")}, {}},
        {"first and second", {.first = sjis("羽生善治"), .second = sjis("谷川浩司")}, {"8"}},
        {"a year, both days included",
         {.from = GameDate{2020, 1, 1}, .to = GameDate{2020, 12, 31}},
         {"1", "2", "4", "8", "11"}},
        {"from a day on", {.from = GameDate{2021, 1, 1}}, {"5", "9", "10"}},
        {"up to a day", {.to = GameDate{1950, 5, 16}}, {"3"}},
        {"between", {.from = GameDate{1950, 5, 17}, .to = GameDate{2019, 6, 30}}, {"6", "7"}},
        {"first won", {.result = GameResult::FirstWon}, {"1", "4", "7", "10"}},
        {"second won", {.result = GameResult::SecondWon}, {"2", "5", "9", "11"}},
        {"no result; a result stored as 3 is none of them", {.result = GameResult::None}, {"3", "8"}},
        {"a period and a result",
         {.from = GameDate{2020, 1, 1}, .to = GameDate{2020, 12, 31}, .result = GameResult::FirstWon},
         {"1", "4"}},
        {"first moves", {.moves = moves("7g7f 3c3d")}, {"1", "4", "5", "6"}},
        {"a first move; game 8 breaks after it", {.moves = moves("7g7f")}, {"1", "4", "5", "6", "8", "9"}},
        {"first moves of which one cannot be played", {.moves = moves("7g7f 3c3d 5e5d")}, {}},
        {"more first moves than a game has", {.moves = moves("7g7f 3c3d 2g2f 8c8d 2f2e")}, {}},
        {"a player and a position",
         {.player = sjis("羽生善治"), .position = position(kp::After26)},
         {"1:3", "2:3", "10:3"}},
        {"a player and a position before a break",
         {.player = sjis("佐藤"), .position = position(kp::After76)},
         {"4:1", "5:1"}},
        {"a result and a position", {.result = GameResult::SecondWon, .position = position(kp::After84)}, {"9:4"}},
        {"a position and first moves",
         {.position = position(kp::After34), .moves = moves("7g7f")},
         {"1:2", "4:2", "5:2", "6:2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Found(c.query), c.found) << c.what;
}

TEST(FindGames, FilesThatDoNotFitAndNoGames) {
    const test::KnownPair pair = test::MakeKnownPair();
    const auto stop = [](const std::string& listBytes, const std::string& moveBytes) {
        BytesSource list(listBytes), moves(moveBytes);
        int found = 0;
        const FindResult r = FindGames(list, moves, {}, {}, {.found = [&](const FoundGame&) { ++found; }});
        return std::to_string(r.stop) + " " + std::to_string(found);
    };
    const std::string done = std::to_string(FindResult::Done), notFit = std::to_string(FindResult::DoNotFit);
    EXPECT_EQ(stop(pair.list, pair.moves), done + " 11");
    EXPECT_EQ(stop(pair.list, pair.moves.substr(0, pair.moves.size() - 1)), notFit + " 0");
    EXPECT_EQ(stop(pair.list + std::string(40, '\0'), pair.moves), notFit + " 0");
    EXPECT_EQ(stop(pair.list.substr(0, 20), pair.moves), notFit + " 0");
    EXPECT_EQ(stop(std::string(40, '\0') + pair.list.substr(40), pair.moves), done + " 0");  // a count of 0
    EXPECT_EQ(stop("", ""), notFit + " 0");
}

TEST(FindGames, TheProgressHookSeesEachBatchAndStopsTheSearch) {
    // 3,000 games, the known ones again and again: three batches.
    const int count = 3000, n = static_cast<int>(test::KnownGames().size());
    const test::KnownPair pair = test::RepeatedKnownPair(count);
    for (int threads : {1, 5}) {
        BytesSource list(pair.list), moves(pair.moves);
        std::vector<std::int64_t> seen;
        std::int64_t last = 0;
        int found = 0;
        GameQuery q;
        q.position = Sfen(kp::After26);
        FindResult r = FindGames(list, moves, q, {.threads = threads},
                                 {.found =
                                      [&](const FoundGame& g) {
                                          EXPECT_GT(g.number, last);
                                          last = g.number;
                                          ++found;
                                      },
                                  .progress =
                                      [&](std::int64_t done, std::int64_t all) {
                                          EXPECT_EQ(all, count);
                                          seen.push_back(done);
                                          return true;
                                      }});
        EXPECT_EQ(r.stop, FindResult::Done);
        EXPECT_EQ(seen, (std::vector<std::int64_t>{1024, 2048, 3000}));
        EXPECT_EQ(found, 5 * (count / n) + 4);  // 5 of every 11, and 4 of the last 8 (games 1, 2, 6, 7)
        found = 0, last = 0;
        r = FindGames(list, moves, q, {.threads = threads},
                      {.found = [&](const FoundGame& g) { last = g.number, ++found; },
                       .progress = [](std::int64_t done, std::int64_t) { return done < 1024; }});
        EXPECT_EQ(r.stop, FindResult::Cancelled);
        EXPECT_LE(last, 1024);
        EXPECT_EQ(r.found, found);
    }
}

// The pair as files, searched on several threads (each reading the move file through a handle of its
// own), finds what the search of its bytes finds, with each game's text the one described for it.
TEST(FindGamesIn, TheFilesGiveWhatTheirBytesGive) {
    const test::KnownPair pair = test::RepeatedKnownPair(9000);
    test::TempDir dir;
    test::WriteFile(dir / "games.mix", pair.list);
    test::WriteFile(dir / "games.mKF", pair.moves);
    GameQuery byDate, byPosition;
    byDate.from = GameDate{2020, 1, 1};
    byDate.to = GameDate{2020, 12, 31};
    byPosition.position = Sfen(kp::After26);
    const auto line = [](const FoundGame& g) {
        return std::to_string(g.number) + " " + std::to_string(g.moves) + " " + std::to_string(g.ply) + "\n";
    };
    for (const GameQuery* q : {&byDate, &byPosition}) {
        const auto found = [&](auto&& search) {
            std::string lines;
            const FindResult r =
                search(FindHooks{.found =
                                     [&](const FoundGame& g) {
                                         EXPECT_EQ(g.text, line(g));
                                         lines += g.text;
                                     },
                                 .describe = [&](const FoundGame& g, std::string& text) { text += line(g); }});
            EXPECT_EQ(r.stop, FindResult::Done) << r.detail;
            return lines;
        };
        BytesSource list(pair.list), moves(pair.moves);
        const std::string expected = found([&](const FindHooks& h) { return FindGames(list, moves, *q, {}, h); });
        EXPECT_GT(std::count(expected.begin(), expected.end(), '\n'), 2000);
        for (int threads : {1, 6}) {
            const std::string lines =
                found([&](const FindHooks& h) { return FindGamesIn(dir / "games.mix", *q, {.threads = threads}, h); });
            EXPECT_EQ(lines, expected) << threads << " threads";
        }
    }
}

#ifndef _WIN32
// A file opened again is the file first opened, whatever has taken its name since.
TEST(SharedFiles, OpenedAgainAfterTheNameWasTaken) {
    test::TempDir dir;
    test::WriteFile(dir / "a", "first file");
    SharedFile first, again;
    ASSERT_FALSE(first.Open(dir / "a"));
    test::WriteFile(dir / "b", "another one");
    std::filesystem::rename(dir / "b", dir / "a");
    ASSERT_FALSE(again.OpenAgain(first));
    char bytes[10];
    ASSERT_FALSE(again.ReadAt(0, bytes, sizeof bytes));
    EXPECT_EQ(std::string(bytes, sizeof bytes), "first file");
    EXPECT_EQ(again.Size(), 10);
}
#endif

// ---- Random games against a plain replay ---------------------------------------------------------

// The first ply at which a plain replay of the block stands on the position.
int ReplayedPly(const MoveBlock& block, const GamePosition& target) {
    Replay replay;
    if (PositionOf(replay) == target) return 0;
    PlayedMove m;
    for (int i = 0; i < StoredMoveCount(block); ++i) {
        if (replay.Play({block[2 * i], block[2 * i + 1]}, m).Any(kUnplayable)) return -1;
        if (PositionOf(replay) == target) return i + 1;
    }
    return -1;
}

// Games that open with the same pawn moves in random orders and go on at random, and copies of them cut
// short or spoiled by a random code: many positions are reached by several games in several ways, and
// some only past a move that cannot be played.
TEST(FindGames, PositionsOfRandomGamesAsAReplayFindsThem) {
    std::mt19937 random(20270315);
    std::vector<MoveBlock> originals;
    for (int g = 0; g < 120; ++g) {
        test::LegalGame game;
        MoveBlock block{};
        std::vector<std::string> first = {"7g7f", "2g2f", "6g6f"}, second = {"3c3d", "8c8d", "4c4d"};
        std::shuffle(first.begin(), first.end(), random);
        std::shuffle(second.begin(), second.end(), random);
        const int opening = static_cast<int>(random() % 7), length = 6 + static_cast<int>(random() % 120);
        for (int i = 0; i < length; ++i) {
            test::LegalMove m;
            const std::vector<test::LegalMove> legal = game.Moves();
            if (legal.empty()) break;
            if (i < opening) {
                const MoveCode want = *ParseUsiMove(i % 2 ? second[i / 2] : first[i / 2]);
                m = *std::find_if(legal.begin(), legal.end(),
                                  [&](const test::LegalMove& l) { return CodeOf(l) == want; });
            } else {
                m = legal[random() % legal.size()];
            }
            const MoveCode code = CodeOf(m);
            block[2 * i] = code[0], block[2 * i + 1] = code[1];
            game.Play(m);
        }
        originals.push_back(block);
    }
    std::vector<MoveBlock> blocks;
    for (int copy = 0; blocks.size() < 2500; ++copy)
        for (const MoveBlock& original : originals) {
            MoveBlock block = original;
            const int stored = StoredMoveCount(block);
            if (copy % 3 == 1 && stored > 1) {
                const int at = static_cast<int>(random() % stored);
                block[2 * at] = static_cast<std::uint8_t>(1 + random() % 255);
                block[2 * at + 1] = static_cast<std::uint8_t>(random());
            } else if (copy % 3 == 2) {
                block[2 * (random() % (stored + 1))] = 0;
            }
            blocks.push_back(block);
        }
    std::string listBytes, moveBytes;
    const ListHeader header = MakeListHeader(static_cast<std::int32_t>(blocks.size()));
    listBytes.assign(header.begin(), header.end());
    listBytes.resize(40 + 40 * blocks.size(), '\0');
    for (const MoveBlock& b : blocks) moveBytes.append(b.begin(), b.end());

    // Positions at random plies of random games, the spoiled ones too, and past their breaks.
    int hits = 0;
    for (int sample = 0; sample < 60; ++sample) {
        const MoveBlock& from = blocks[random() % blocks.size()];
        const int stored = StoredMoveCount(from);
        const int plies = stored ? static_cast<int>(random() % (stored + 1)) : 0;
        Replay replay;
        PlayedMove m;
        for (int i = 0; i < plies; ++i) replay.Play({from[2 * i], from[2 * i + 1]}, m);
        GameQuery q;
        q.position = PositionOf(replay);
        std::vector<std::pair<std::int64_t, int>> expected, found[2];
        for (std::size_t n = 0; n < blocks.size(); ++n)
            if (const int ply = ReplayedPly(blocks[n], *q.position); ply >= 0)
                expected.emplace_back(static_cast<std::int64_t>(n + 1), ply);
        for (int t = 0; t < 2; ++t) {
            BytesSource list(listBytes), moves(moveBytes);
            FindGames(list, moves, q, {.threads = t ? 6 : 1},
                      {.found = [&](const FoundGame& g) { found[t].emplace_back(g.number, g.ply); }});
            ASSERT_EQ(found[t], expected)
                << "sample " << sample << ", " << (t ? 6 : 1) << " threads: " << SfenOf(*q.position, plies + 1);
        }
        hits += static_cast<int>(expected.size());
    }
    EXPECT_GT(hits, 60 * 5);  // the samples meet many games each, not only their own
}

}  // namespace
}  // namespace kumiban
