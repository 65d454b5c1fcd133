// Every input kept under fuzz/regressions/ goes through its fuzz target's checks, and so do the inputs
// that seed the fuzzing: the bundled games, every real move in its position, their converted files, and
// a batch of them.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/batch_run.h"
#ifndef _WIN32
#include "fuzz/batch_check.h"  // names of arbitrary bytes in listing order: POSIX's
#endif
#include "fuzz/dump_check.h"
#include "fuzz/ki2_file_check.h"
#include "fuzz/kif_check.h"
#include "fuzz/lenient_check.h"
#include "fuzz/parse_move_check.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    std::string (*check)(std::string_view);
};

constexpr Target kTargets[] = {
    {"ki2_file", fuzz::CheckKi2File},    {"parse_move", fuzz::CheckParseMove}, {"dump", fuzz::CheckDump},
    {"lenient", fuzz::CheckLenientFile}, {"kif", fuzz::CheckKifFile},
#ifndef _WIN32
    {"batch", fuzz::CheckBatch},
#endif
};

TEST(FuzzRegressions, KeptInputsPassTheirChecks) {
    for (const Target& target : kTargets) {
        const fs::path folder = fs::path(KUMIBAN_SOURCE_DIR) / "fuzz" / "regressions" / target.name;
        if (!fs::exists(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(target.check(test::ReadFile(entry.path().string())), "") << entry.path();
    }
}

TEST(FuzzRegressions, SeedsPassTheirChecks) {
    for (const auto& entry : fs::directory_iterator(test::SamplesDir() + "/ki2"))
        EXPECT_EQ(fuzz::CheckKi2File(test::ReadFile(entry.path().string())), "") << entry.path();
    for (const char* folder : {"/ki2", "/ki2-utf8"})
        for (const auto& entry : fs::directory_iterator(test::SamplesDir() + folder))
            EXPECT_EQ(fuzz::CheckLenientFile(test::ReadFile(entry.path().string())), "") << entry.path();
    ASSERT_FALSE(fuzz::SamplePositions().empty());
    for (std::size_t i = 0; i < fuzz::SamplePositions().size(); ++i)
        ASSERT_EQ(fuzz::CheckParseMove(fuzz::SeedInput(i)), "") << "position " << i;
    for (const std::string& seed : fuzz::MendSeeds()) EXPECT_EQ(fuzz::CheckParseMove(seed), "");

    test::TempDir dir;
    GameState state;
    ASSERT_TRUE(RunBatchConversion(test::SamplesDir() + "/ki2/*.ki2", dir / "all.mix", state).converted());
    const std::string list = test::ReadFile(dir / "all.mix"), moves = test::ReadFile(dir / "all.mKF");
    for (bool usi : {false, true}) EXPECT_EQ(fuzz::CheckDump(fuzz::SeedInput(list, moves, usi)), "");

#ifndef _WIN32
    // More files than the run reads ahead, some of them no game.
    std::string batch;
    for (int round = 0; round < 4; ++round)
        for (const auto& entry : fs::directory_iterator(test::SamplesDir() + "/ki2"))
            batch += test::ReadFile(entry.path().string()) + std::string(fuzz::kFileBreak) + "no game" +
                     std::string(fuzz::kFileBreak);
    EXPECT_EQ(fuzz::CheckBatch(batch), "");
#endif
}

}  // namespace
}  // namespace kumiban
