// Games taken round through KIF: a game list file and its move file written as KIF records (in Shift-JIS
// and in UTF-8) and converted back with the lenient reading give the same entries (each name up to its
// NUL) and the same blocks, for the sample games and for a few thousand random games of legal moves.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "convert/batch_run.h"
#include "export/kif_writer.h"
#include "tests/pair_fixture.h"
#ifndef _WIN32
#include "tests/child_process.h"
#endif

namespace kumiban {
namespace {

using test::Pair;

// Entries alike up to each name's NUL (the bytes behind it are what earlier names left), blocks alike.
void ExpectSamePair(const Pair& back, const Pair& pair) {
    const std::int32_t count = test::ListCountOf(pair.list);
    ASSERT_EQ(test::ListCountOf(back.list), count);
    ASSERT_EQ(back.moves.size(), pair.moves.size());
    for (std::int32_t n = 0; n < count; ++n) {
        SCOPED_TRACE("game " + std::to_string(n + 1));
        const GameEntry a = test::EntryOf(back.list, n), b = test::EntryOf(pair.list, n);
        ASSERT_EQ(a.firstName, b.firstName);
        ASSERT_EQ(a.secondName, b.secondName);
        ASSERT_TRUE(a.year == b.year && a.month == b.month && a.day == b.day)
            << a.year << "/" << a.month << "/" << a.day;
        ASSERT_EQ(a.result, b.result);
        ASSERT_EQ(back.moves.substr(512 * n, 512), pair.moves.substr(512 * n, 512));
    }
}

// Writes every game of the pair as a KIF record, converts the records in one lenient run.
Pair ThroughKif(const Pair& pair, Encoding encoding, const test::TempDir& dir) {
    const std::int32_t count = test::ListCountOf(pair.list);
    for (std::int32_t n = 0; n < count; ++n) {
        ReplayedGame replay;
        const ExportGame game = test::ExportOf(pair, n, encoding, replay);
        EXPECT_EQ(replay.played, replay.stored) << "game " << n + 1 << ": " << Sentence(replay.stop);
        std::string text;
        WriteKif(game, encoding, text);
        char name[32];
        std::snprintf(name, sizeof name, "g%06d.kif", n + 1);
        test::WriteFile(dir / name, text);
    }
    GameState state;
    const RunOutcome run = RunBatchConversionWith(dir / "*.kif", dir / "back.mix", state, {.lenient = true}, nullptr);
    EXPECT_TRUE(run.converted()) << run.message;
    EXPECT_EQ(run.count, count);
    return {test::ReadFile(dir / "back.mix"), test::ReadFile(dir / "back.mKF")};
}

TEST(KifRoundTrip, Samples) {
    test::TempDir dir;
    const Pair pair = test::ConvertedSamples(dir);
    for (Encoding encoding : {Encoding::Sjis, Encoding::Utf8}) {
        test::TempDir out;
        ExpectSamePair(ThroughKif(pair, encoding, out), pair);
    }
}

#ifndef _WIN32
// The same through the commands a user runs: export --to kif, convert --lenient.
TEST(KifRoundTrip, SamplesThroughTheCommands) {
    test::TempDir dir;
    const Pair pair = test::ConvertedSamples(dir);
    for (const char* encoding : {"sjis", "utf8"}) {
        SCOPED_TRACE(encoding);
        test::TempDir out;
        ASSERT_EQ(
            test::RunCli({"export", "--to", "kif", "--encoding", encoding, dir / "samples.mix", out.path().string()})
                .status,
            0);
        const test::ProgramEnd back = test::RunCli({"convert", "--lenient", out / "*", out / "back.mix"});
        ASSERT_EQ(back.status, 0) << back.output;
        EXPECT_EQ(back.out, "28件変換しました。\n");
        ExpectSamePair({test::ReadFile(out / "back.mix"), test::ReadFile(out / "back.mKF")}, pair);
    }
}
#endif

// A pair as a run writes one: a game without moves has its end marker at slot 0.
Pair RandomPair(int games, std::mt19937& random) {
    static const char* const kNames[] = {
        "", "羽生善治", "a", "藤井聡太竜王名人", "Bonanza 6.0", "木村　一基九段", "ＡＢ ｃｄ"};
    test::PairMaker maker(kNames, 28, test::PairMaker::NoMoves::EndAtFirst);
    for (int g = 0; g < games; ++g) {
        // Mostly long games (drops and promoted pieces come late), some short, some cut at 256 moves.
        const int length = g % 10 == 0   ? static_cast<int>(random() % 4)
                           : g % 10 == 1 ? 300
                                         : 40 + static_cast<int>(random() % 160);
        const test::GeneratedGame game = test::RandomGame(random, length);
        maker.Add(test::CodesOf(game), random);
    }
    return maker.Made();
}

TEST(KifRoundTrip, GeneratedGames) {
    std::mt19937 random(16);
    const Pair pair = RandomPair(2000, random);
    int drops = 0, promotions = 0, full = 0, empty = 0;  // the games hold what the forms are for
    for (int g = 0; g < 2000; ++g) {
        const std::vector<std::string> moves = test::StoredMoves(test::BlockOf(pair.moves, g));
        full += moves.size() == kMaxMoves, empty += moves.empty();
        for (const std::string& m : moves) drops += m[1] == '*', promotions += m.back() == '+';
    }
    EXPECT_GT(drops, 1000) << "fixture";
    EXPECT_GT(promotions, 1000) << "fixture";
    EXPECT_GT(full, 100) << "fixture";
    EXPECT_GT(empty, 20) << "fixture";
    for (Encoding encoding : {Encoding::Sjis, Encoding::Utf8}) {
        test::TempDir out;
        ExpectSamePair(ThroughKif(pair, encoding, out), pair);
    }
}

}  // namespace
}  // namespace kumiban
