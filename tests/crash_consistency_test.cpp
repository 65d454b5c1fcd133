// A batch run killed at random moments: whatever moment it is, the count in the list header is 0 or the
// whole batch, and the files hold at least what the count claims, as a prefix of the complete output.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "convert/batch_run.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 20;  // of the bundled games
constexpr int kKills = 30;

uint32_t HeaderCount(const std::string& list) {
    if (list.size() < 4) return 0;
    const auto b = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(list[i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

pid_t StartRun(const std::string& pattern, const std::string& output) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        GameState state;
        const RunOutcome run = RunBatchConversion(pattern, output, state);
        ::_exit(run.converted() ? 0 : 1);
    }
    return pid;
}

TEST(CrashConsistency, KilledRunsLeaveFilesThatAgreeWithTheirCount) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "in");
    int games = 0;
    for (const auto& entry : fs::directory_iterator(test::SamplesDir() + "/ki2"))
        for (int copy = 0; copy < kCopies; ++copy, ++games)
            fs::copy_file(entry.path(), dir.path() / "in" / (std::to_string(copy) + entry.path().filename().string()));
    const std::string pattern = dir / "in/*.ki2", output = dir / "out.mix", moveFile = dir / "out.mKF";

    // One complete run: the reference bytes and how long a run takes.
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(StartRun(pattern, output), &status, 0);
    const auto runTime = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string fullList = test::ReadFile(output), fullMoves = test::ReadFile(moveFile);
    ASSERT_EQ(HeaderCount(fullList), static_cast<uint32_t>(games));

    std::mt19937 random(20261218);
    std::uniform_int_distribution<long long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() * 6 / 5);
    int noHeader = 0, partial = 0, complete = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t pid = StartRun(pattern, output);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        const std::string list = test::ReadFile(output), moves = test::ReadFile(moveFile);
        const uint32_t count = HeaderCount(list);
        SCOPED_TRACE("kill " + std::to_string(kill) + ": list " + std::to_string(list.size()) + " bytes, moves " +
                     std::to_string(moves.size()) + " bytes, count " + std::to_string(count));
        ASSERT_TRUE(count == 0 || count == static_cast<uint32_t>(games));
        if (list.size() < 40) {
            // Killed between creating the list file and writing its header: no games.
            EXPECT_EQ(list, std::string(list.size(), '\0'));
            ++noHeader;
            continue;
        }
        EXPECT_GE(list.size(), 40u + 40u * count);
        EXPECT_GE(moves.size(), 512u * count);
        EXPECT_EQ(list.substr(4), fullList.substr(4, list.size() - 4)) << "the list file is no prefix of the full one";
        EXPECT_EQ(moves, fullMoves.substr(0, moves.size())) << "the move file is no prefix of the full one";
        ++(count ? complete : partial);
    }
    std::printf("%d kills: %d before the list header, %d during the run, %d after the count was written\n", kKills,
                noHeader, partial, complete);
}

}  // namespace
}  // namespace kumiban
