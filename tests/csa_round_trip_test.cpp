// Games taken round through CSA: game list and move file → CSA records as `export --to csa` writes them,
// in Shift-JIS and UTF-8, one file a game or all games in one file → convert --lenient, which must give
// the same entries (each name up to its NUL) and the same move file; for the samples and for generated
// games of legal moves (captures, drops, promotions, games cut at 256 moves, every result).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "convert/batch_run.h"
#include "convert/game_state.h"
#include "export/csa_writer.h"
#ifndef _WIN32
#include "tests/child_process.h"
#endif
#include "tests/pair_fixture.h"

namespace kumiban {
namespace {

using test::ConvertedSamples;
using test::Pair;

// The games of the pair as CSA records, as the export writes each.
std::vector<std::string> CsaRecords(const Pair& pair, Encoding encoding) {
    std::vector<std::string> records;
    for (std::int32_t n = 0; n < test::ListCountOf(pair.list); ++n) {
        ReplayedGame replay;
        const ExportGame game = test::ExportOf(pair, n, encoding, replay);
        EXPECT_EQ(replay.played, replay.stored) << "game " << n + 1 << ": " << Sentence(replay.stop);
        WriteCsa(game, encoding, records.emplace_back());
    }
    return records;
}

// Converts the pattern's files with the lenient reading and compares the pair it gives with `pair`.
void ExpectSamePair(const std::string& pattern, const Pair& pair, const test::TempDir& dir) {
    GameState state;
    const RunOutcome run = RunBatchConversionWith(pattern, dir / "back.mix", state, {.lenient = true}, nullptr);
    ASSERT_TRUE(run.converted()) << run.message;
    const std::int32_t count = test::ListCountOf(pair.list);
    ASSERT_EQ(run.count, count);
    const std::string list = test::ReadFile(dir / "back.mix"), moves = test::ReadFile(dir / "back.mKF");
    ASSERT_EQ(list.substr(0, kListHeaderSize), pair.list.substr(0, kListHeaderSize));
    for (std::int32_t n = 0; n < count; ++n) {
        const GameEntry back = test::EntryOf(list, n), want = test::EntryOf(pair.list, n);
        ASSERT_EQ(back.firstName, want.firstName) << "game " << n + 1;
        ASSERT_EQ(back.secondName, want.secondName) << "game " << n + 1;
        // Behind the names: the date, the result and the zero bytes.
        ASSERT_EQ(list.substr(kListHeaderSize + 40 * n + 28, 12), pair.list.substr(kListHeaderSize + 40 * n + 28, 12))
            << "game " << n + 1;
        ASSERT_EQ(moves.substr(512 * n, 512), pair.moves.substr(512 * n, 512)) << "block of game " << n + 1;
    }
    EXPECT_EQ(list.size(), pair.list.size());
    EXPECT_EQ(moves, pair.moves);
}

// Each game a file of its own, or all of them in one file, separated as on standard output.
void ExpectRoundTrip(const Pair& pair, Encoding encoding) {
    const std::vector<std::string> records = CsaRecords(pair, encoding);
    {
        test::TempDir dir;
        for (std::size_t n = 0; n < records.size(); ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "%06zu.csa", n + 1);
            test::WriteFile(dir / name, records[n]);
        }
        ExpectSamePair(dir / "*.csa", pair, dir);
    }
    test::TempDir dir;
    std::string all;
    for (const std::string& record : records) all += (all.empty() ? "" : "/\n") + record;
    test::WriteFile(dir / "all.csa", all);
    ExpectSamePair(dir / "all.csa", pair, dir);
}

TEST(CsaRoundTrip, Samples) {
    test::TempDir dir;
    const Pair samples = ConvertedSamples(dir);
    for (Encoding encoding : {Encoding::Sjis, Encoding::Utf8}) {
        SCOPED_TRACE(encoding == Encoding::Sjis ? "Shift-JIS" : "UTF-8");
        ExpectRoundTrip(samples, encoding);
    }
}

// A pair as a run writes one. Every game has a move.
Pair MakePair(const std::vector<test::GeneratedGame>& games, std::mt19937& random) {
    static const char* const kNames[] = {
        "", "羽生善治", "a", "藤井聡太竜王名人", "Bonanza 6.0", "木村　一基九段", "ｶﾅ ｶﾅ", "a,b", "'N+ x", "%TORYO"};
    test::PairMaker maker(kNames, 31, test::PairMaker::NoMoves::EndAtFirst);
    for (const test::GeneratedGame& game : games) maker.Add(test::CodesOf(game), random);
    return maker.Made();
}

TEST(CsaRoundTrip, GeneratedGames) {
    std::mt19937 random(16);
    std::vector<test::GeneratedGame> games;
    int drops = 0, promotions = 0, cut = 0;
    for (int g = 0; g < 2000; ++g) {
        // Mostly long games (drops and promoted pieces come late), some short, some past 256 moves.
        const int length = g % 10 == 0   ? 1 + static_cast<int>(random() % 12)
                           : g % 10 == 1 ? 300
                                         : 40 + static_cast<int>(random() % 160);
        games.push_back(test::RandomGame(random, length));
        if (games.back().moves.empty()) games.pop_back();
        for (const test::LegalMove& m : games.back().moves) drops += m.from == 0, promotions += m.promote;
        cut += games.back().moves.size() > kMaxMoves;
    }
    EXPECT_GT(drops, 1000) << "fixture";
    EXPECT_GT(promotions, 1000) << "fixture";
    EXPECT_GT(cut, 100) << "fixture";
    const Pair pair = MakePair(games, random);
    for (Encoding encoding : {Encoding::Sjis, Encoding::Utf8}) {
        SCOPED_TRACE(encoding == Encoding::Sjis ? "Shift-JIS" : "UTF-8");
        ExpectRoundTrip(pair, encoding);
    }
}

#ifndef _WIN32
// kumiban-cli itself: export --to csa in each encoding, into a folder and onto standard output, and
// convert --lenient back.
TEST(CsaRoundTrip, ThroughTheCommands) {
    test::TempDir dir;
    const Pair samples = ConvertedSamples(dir);
    for (const char* encoding : {"sjis", "utf8"}) {
        SCOPED_TRACE(encoding);
        test::TempDir out;
        const test::ProgramEnd folder =
            test::RunCli({"export", "--to", "csa", "--encoding", encoding, dir / "samples.mix", out.path().string()});
        ASSERT_EQ(folder.status, 0) << folder.output;
        ExpectSamePair(out / "*.csa", samples, out);
        const test::ProgramEnd all =
            test::RunCli({"export", "--to", "csa", "--encoding", encoding, dir / "samples.mix", "-"});
        ASSERT_EQ(all.status, 0) << all.err;
        test::TempDir one;
        test::WriteFile(one / "all.csa", all.out);
        ExpectSamePair(one / "all.csa", samples, one);
    }
}
#endif

}  // namespace
}  // namespace kumiban
