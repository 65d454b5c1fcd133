// Runs killed at random moments, and runs on the same output at the same time. Whatever happens, the
// pair at the target paths is the previous pair untouched, or a new pair whole, or a game list that
// says 0 games; never a mixture. Both loops run for a few seconds (KUMIBAN_LONG_TESTS=1: a minute).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "convert/batch_run.h"
#include "tests/child_process.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Clock::duration TimeBound() {
    return std::getenv("KUMIBAN_LONG_TESTS") ? std::chrono::seconds(60) : std::chrono::seconds(3);
}

struct Pair {
    std::string list, moves;
    bool exists = false;
    bool operator==(const Pair&) const = default;
};

Pair ReadPair(const std::string& list) {
    Pair p;
    p.exists = fs::exists(list);
    if (p.exists) p.list = test::ReadFile(list), p.moves = test::ReadFile(MoveFilePath(list));
    return p;
}

// Folders of KI2 files, each batch of its own games, and the pair each converts into.
struct Batches {
    test::TempDir dir;
    std::vector<std::string> patterns;
    std::vector<Pair> pairs;
    Batches(int count, int copies) {
        std::vector<fs::path> games;
        for (const auto& entry : fs::directory_iterator(test::SamplesDir() + "/ki2")) games.push_back(entry.path());
        std::sort(games.begin(), games.end());
        for (int b = 0; b < count; ++b) {
            const fs::path folder = dir.path() / ("in" + std::to_string(b));
            fs::create_directory(folder);
            for (int c = 0; c < copies; ++c)
                fs::copy_file(games[(b * 7 + c) % games.size()], folder / (std::to_string(c) + ".ki2"));
            patterns.push_back((folder / "*.ki2").string());
            GameState state;
            const std::string reference = dir / ("reference" + std::to_string(b) + ".mix");
            EXPECT_TRUE(RunBatchConversion(patterns.back(), reference, state).converted());
            pairs.push_back(ReadPair(reference));
        }
    }
    std::string Output() const { return dir / "out/games.mix"; }
    // Names in the output folder other than the pair: temporary files of killed runs only.
    void ExpectOnlyTemporaryFilesBeside() const {
        for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
            const std::string name = entry.path().filename().string();
            if (name == "games.mix" || name == "games.mKF") continue;
            EXPECT_TRUE(name.starts_with(".games.m") && name.ends_with(".kumiban-tmp")) << name;
        }
    }
};

pid_t StartRun(const std::string& pattern, const std::string& output, int pipeOut = -1) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        GameState state;
        const RunOutcome run = RunBatchConversion(pattern, output, state);
        const char result = run.converted() ? 'c' : 'n';
        if (pipeOut >= 0 && ::write(pipeOut, &result, 1) != 1) ::_exit(2);
        ::_exit(run.converted() ? 0 : 1);
    }
    return pid;
}

// kumiban-cli on a file system without the exchange of names (the fault shim takes it away).
pid_t StartRunWithoutExchange(const std::string& pattern, const std::string& output) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("LD_PRELOAD", KUMIBAN_FAULT_SHIM, 1);
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
        ::setenv("KUMIBAN_NO_EXCHANGE", "1", 1);
        ::execl(KUMIBAN_CLI, KUMIBAN_CLI, "convert", pattern.c_str(), output.c_str(), nullptr);
        ::_exit(127);
    }
    return pid;
}

// After a kill: the previous pair, a new pair whole, or a list of 0 games.
bool Allowed(const Pair& now, const Pair& previous, const Pair& next) {
    return now == previous || now == next || (now.exists && now.list.size() >= 40 && test::ListCountOf(now.list) == 0);
}

class KilledRuns : public testing::TestWithParam<bool> {};

TEST_P(KilledRuns, LeaveThePreviousPairTheNewOneOrNoGames) {
    const bool exchange = GetParam();
    const auto startRun = [&](const std::string& pattern, const std::string& output) {
        return exchange ? StartRun(pattern, output) : StartRunWithoutExchange(pattern, output);
    };
    Batches batches(2, 56);
    fs::create_directory(batches.dir.path() / "out");
    const std::string output = batches.Output();

    // How long a run takes, to spread the kills over it.
    const auto start = Clock::now();
    int status = 0;
    ::waitpid(startRun(batches.patterns[0], output), &status, 0);
    const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    ASSERT_EQ(ReadPair(output), batches.pairs[0]);

    std::mt19937 random(20261218);
    std::uniform_int_distribution<long long> moment(0, runTime * 6 / 5);
    int previousKept = 0, newWhole = 0, noGames = 0, kill = 0;
    for (; Clock::now() - start < TimeBound() || kill < 20; ++kill) {
        const Pair previous = ReadPair(output);
        const int next = kill % 2 == 0 ? 1 : 0;
        const pid_t pid = startRun(batches.patterns[next], output);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        const Pair now = ReadPair(output);
        ASSERT_TRUE(Allowed(now, previous, batches.pairs[next]))
            << "kill " << kill << ": list of " << now.list.size() << " bytes, count " << test::ListCountOf(now.list)
            << ", moves of " << now.moves.size() << " bytes";
        ++(now == previous ? previousKept : now == batches.pairs[next] ? newWhole : noGames);
    }
    batches.ExpectOnlyTemporaryFilesBeside();
    // Kills spread over more than a whole run: some come after a run has put its pair in place (a run
    // that never could, because a file left behind blocks it, would show here).
    if (kill >= 100) {
        EXPECT_GT(newWhole, 0);
    }
    std::printf("kills: %d left the previous pair, %d the new pair whole, %d a list of 0 games\n", previousKept,
                newWhole, noGames);
}

INSTANTIATE_TEST_SUITE_P(CrashConsistency, KilledRuns, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithExchange" : "WithoutExchange"; });

// Pairs of runs on one output, the second started up to a run's time after the first, so that it meets
// the first in every phase. A run that says it converted has its games in the pair afterwards, or the
// other one does that also said so; a run that did not convert changed nothing.
TEST(CrashConsistency, RunsAtTheSameTimeNeverMixTheirFiles) {
    Batches batches(2, 3);
    fs::create_directory(batches.dir.path() / "out");
    const std::string output = batches.Output();
    const auto start = Clock::now();
    int status = 0;
    ::waitpid(StartRun(batches.patterns[0], output), &status, 0);
    const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    std::mt19937 random(20261219);
    std::uniform_int_distribution<long long> delay(0, runTime);
    int both = 0, one = 0, none = 0, pairs = 0;
    for (; Clock::now() - start < TimeBound() || pairs < 200; ++pairs) {
        const Pair previous = ReadPair(output);
        int fds[2][2];
        ASSERT_EQ(::pipe(fds[0]), 0);
        ASSERT_EQ(::pipe(fds[1]), 0);
        const pid_t a = StartRun(batches.patterns[0], output, fds[0][1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        const pid_t b = StartRun(batches.patterns[1], output, fds[1][1]);
        char said[2] = {'?', '?'};
        for (int i = 0; i < 2; ++i) {
            ::close(fds[i][1]);
            ASSERT_EQ(::read(fds[i][0], &said[i], 1), 1);
            ::close(fds[i][0]);
        }
        ::waitpid(a, nullptr, 0);
        ::waitpid(b, nullptr, 0);
        const Pair now = ReadPair(output);
        const bool convertedA = said[0] == 'c', convertedB = said[1] == 'c';
        SCOPED_TRACE("pair " + std::to_string(pairs) + ": " + said[0] + said[1]);
        if (convertedA && convertedB) {
            EXPECT_TRUE(now == batches.pairs[0] || now == batches.pairs[1]);
            ++both;
        } else if (convertedA || convertedB) {
            EXPECT_EQ(now, batches.pairs[convertedA ? 0 : 1]);
            ++one;
        } else {
            EXPECT_EQ(now, previous);
            ++none;
        }
        if (HasFailure()) break;
    }
    batches.ExpectOnlyTemporaryFilesBeside();
    for (const auto& entry : fs::directory_iterator(batches.dir.path() / "out"))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".kumiban-tmp")) << "a run left a temporary file";
    std::printf("%d pairs of runs: %d both converted, one after the other, %d one refused as busy, %d neither\n",
                pairs, both, one, none);
}

// A fault at each step of putting the new pair in place (the fault shim fails the Nth call from the
// first exchange on), on a file system with the exchange of names, one without it, and one without
// hard links either. A run that exits 0 has put the new pair in place; any other run ends in the
// previous pair, or in a list of 0 games with both previous files kept beside the outputs.
TEST(CommitFaults, EveryStepEndsInThePreviousPairTheNewOneOrNoGamesWithThePreviousKept) {
    const struct {
        const char* what;
        std::vector<const char*> variables;
    } systems[] = {
        {"with exchange", {}},
        {"without exchange", {"KUMIBAN_NO_EXCHANGE"}},
        {"without exchange or hard links", {"KUMIBAN_NO_EXCHANGE", "KUMIBAN_NO_LINK"}},
    };
    for (const auto& system : systems) {
        SCOPED_TRACE(system.what);
        Batches batches(2, 3);
        const fs::path out = batches.dir.path() / "out";
        fs::create_directory(out);
        const std::string output = batches.Output();
        const Pair& previous = batches.pairs[0];
        const Pair& next = batches.pairs[1];
        int failed = 0, succeeded = 0;
        for (int step = 1; step <= 24; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            fs::remove_all(out);
            fs::create_directory(out);
            test::WriteFile(output, previous.list);
            test::WriteFile(MoveFilePath(output), previous.moves);
            const test::ProgramEnd run = test::RunCli({"convert", batches.patterns[1], output}, [&] {
                ::setenv("LD_PRELOAD", KUMIBAN_FAULT_SHIM, 1);
                ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
                ::setenv("KUMIBAN_FAIL_COMMIT_STEP", std::to_string(step).c_str(), 1);
                for (const char* variable : system.variables) ::setenv(variable, "1", 1);
            });
            const Pair now = ReadPair(output);
            std::vector<std::string> beside;
            for (const auto& entry : fs::directory_iterator(out))
                if (entry.path() != output && entry.path() != MoveFilePath(output))
                    beside.push_back(test::ReadFile(entry.path().string()));
            const auto kept = [&](const std::string& bytes) {
                return std::find(beside.begin(), beside.end(), bytes) != beside.end();
            };
            batches.ExpectOnlyTemporaryFilesBeside();
            if (run.status == 0) {
                ++succeeded;
                EXPECT_EQ(now, next) << run.output;
                continue;
            }
            ++failed;
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find("に書き込み出来ません。"), std::string::npos) << run.output;
            if (now == previous) continue;
            EXPECT_EQ(test::ListCountOf(now.list), 0) << "a mixture: " << now.list.size() << " and " << now.moves.size();
            EXPECT_TRUE(kept(previous.list) && kept(previous.moves)) << "the previous pair is lost";
        }
        // Some steps fail the run, and the last ones lie beyond what a commit does.
        EXPECT_GT(failed, 1);
        EXPECT_GT(succeeded, 1);
    }
}

}  // namespace
}  // namespace kumiban
