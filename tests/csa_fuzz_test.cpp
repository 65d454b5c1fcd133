// The inputs kept for the CSA fuzz target (the seeds of its fuzzing and the faults it found) go through its
// checks, and so do the samples exported as CSA.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/batch_run.h"
#include "convert/game_state.h"
#include "export/csa_writer.h"
#include "export/game.h"
#include "export/replay.h"
#include "fuzz/csa_check.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;

TEST(CsaFuzz, KeptInputsPassTheChecks) {
    const fs::path folder = fs::path(KUMIBAN_SOURCE_DIR) / "fuzz" / "regressions" / "csa";
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(fuzz::CheckCsaFile(test::ReadFile(entry.path().string())), "") << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "fixture";
}

TEST(CsaFuzz, ExportedSamplesPassTheChecks) {
    test::TempDir dir;
    GameState state;
    ASSERT_TRUE(RunBatchConversion(test::SamplesDir() + "/ki2/real*.ki2", dir / "s.mix", state).converted());
    const std::string list = test::ReadFile(dir / "s.mix"), moves = test::ReadFile(dir / "s.mKF");
    std::string all;
    for (std::int32_t n = 0; n < test::ListCountOf(list); ++n) {
        ReplayedGame replay;
        ReplayGame(test::BlockOf(moves, n), replay);
        ExportGame game;
        game.entry = test::EntryOf(list, n);
        game.first = NameIn(game.entry.firstName, Encoding::Utf8).text;
        game.second = NameIn(game.entry.secondName, Encoding::Utf8).text;
        game.replay = &replay;
        std::string record;
        WriteCsa(game, Encoding::Utf8, record);
        EXPECT_EQ(fuzz::CheckCsaFile(record), "") << "game " << n + 1;
        all += record + "/\n";
    }
    EXPECT_EQ(fuzz::CheckCsaFile(all), "");
}

}  // namespace
}  // namespace kumiban
