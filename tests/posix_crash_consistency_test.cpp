// Runs killed at random moments, and runs on the same output at the same time. Whatever happens, the
// pair at the target paths is the previous pair untouched, or a new pair whole, or a game list that
// says 0 games; never a mixture. Both loops run for a few seconds (KUMIBAN_LONG_TESTS=1: a minute).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "convert/batch_run.h"
#include "convert/game_files.h"
#include "convert/platform.h"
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

// The report beside the pair, where a run writes one; empty when there is none.
std::string ReadReport(const std::string& path) { return fs::exists(path) ? test::ReadFile(path) : std::string(); }

// Folders of KI2 files, each batch of its own games, and the pair and the report each converts into.
struct Batches {
    test::TempDir dir;
    std::vector<std::string> patterns;
    std::vector<Pair> pairs;
    std::vector<std::string> reports;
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
            const std::string reportPath = reference + ".json";
            const ReportOutput report{reportPath};
            EXPECT_TRUE(
                RunBatchConversionWith(patterns.back(), reference, state, {.reportTo = &report}, nullptr).converted());
            pairs.push_back(ReadPair(reference));
            reports.push_back(ReadReport(reportPath));
        }
    }
    std::string Output() const { return dir / "out/games.mix"; }
    std::string Report() const { return dir / "out/games.json"; }
    // Names in the output folder other than the pair and the report: temporary files of killed runs only.
    void ExpectOnlyTemporaryFilesBeside() const {
        for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
            const std::string name = entry.path().filename().string();
            if (name == "games.mix" || name == "games.mKF" || name == "games.json") continue;
            EXPECT_TRUE(name.starts_with(".games.") && name.ends_with(".kumiban-tmp")) << name;
        }
    }
};

// A run in a child of this process; with a report at reportPath where one is named.
pid_t StartRun(const std::string& pattern, const std::string& output, int pipeOut = -1,
               const std::string& reportPath = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        GameState state;
        const ReportOutput report{reportPath};
        const RunOutcome run = RunBatchConversionWith(pattern, output, state,
                                                      {.reportTo = reportPath.empty() ? nullptr : &report}, nullptr);
        const char result = run.converted() ? 'c' : 'n';
        if (pipeOut >= 0 && ::write(pipeOut, &result, 1) != 1) ::_exit(2);
        ::_exit(run.converted() ? 0 : 1);
    }
    return pid;
}

// kumiban-cli on a file system without the exchange of names (the fault shim takes it away).
pid_t StartRunWithoutExchange(const std::string& pattern, const std::string& output, const std::string& report) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("LD_PRELOAD", KUMIBAN_FAULT_SHIM, 1);
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
        ::setenv("KUMIBAN_NO_EXCHANGE", "1", 1);
        ::execl(KUMIBAN_CLI, KUMIBAN_CLI, "convert", "--report", report.c_str(), pattern.c_str(), output.c_str(),
                nullptr);
        ::_exit(127);
    }
    return pid;
}

// After a kill: the previous pair, a new pair whole, or a list of 0 games.
bool Allowed(const Pair& now, const Pair& previous, const Pair& next) {
    return now == previous || now == next || (now.exists && now.list.size() >= 40 && test::ListCountOf(now.list) == 0);
}

// The report goes with the pair: the previous one beside the previous pair, the new one beside the new
// pair, and either beside a list of 0 games.
bool ReportAllowed(const std::string& now, const Pair& pair, const std::string& previous, const Pair& previousPair,
                   const std::string& next, const Pair& nextPair) {
    if (pair == previousPair && pair == nextPair) return now == previous || now == next;
    if (pair == previousPair) return now == previous;
    if (pair == nextPair) return now == next;
    return now == previous || now == next;
}

// Runs in children that fork() made of one process, as here, draw names of their own beside the targets:
// a file that one of them left when it was killed stands in the way of no other.
TEST(CrashConsistency, ForkedRunsDrawNamesOfTheirOwn) {
    const std::string parent = SideName("games.mix", Beside::New);
    std::vector<std::string> names;
    for (int child = 0; child < 2; ++child) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string name = SideName("games.mix", Beside::New);
            ::_exit(::write(fds[1], name.data(), name.size()) == static_cast<ssize_t>(name.size()) ? 0 : 1);
        }
        ::close(fds[1]);
        char buffer[256];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        ::close(fds[0]);
        ::waitpid(pid, nullptr, 0);
        ASSERT_GT(n, 0);
        names.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    const std::string next = SideName("games.mix", Beside::New);
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[0], next);
    EXPECT_NE(names[1], next);
}

class KilledRuns : public testing::TestWithParam<bool> {};

TEST_P(KilledRuns, LeaveThePreviousPairTheNewOneOrNoGames) {
    const bool exchange = GetParam();
    Batches batches(2, 56);
    fs::create_directory(batches.dir.path() / "out");
    const std::string output = batches.Output(), report = batches.Report();
    const auto startRun = [&](const std::string& pattern, const std::string& list) {
        return exchange ? StartRun(pattern, list, -1, report) : StartRunWithoutExchange(pattern, list, report);
    };

    // How long a run takes, to spread the kills over it.
    const auto start = Clock::now();
    int status = 0;
    ::waitpid(startRun(batches.patterns[0], output), &status, 0);
    const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    ASSERT_EQ(ReadPair(output), batches.pairs[0]);
    ASSERT_EQ(ReadReport(report), batches.reports[0]);

    // The kills are spread over a little more than that; wider whenever 16 in a row found no run ended,
    // for runs slow down when the machine gets busier than it was for the first.
    std::mt19937 random(20261218);
    long long spread = runTime * 6 / 5;
    int previousKept = 0, newWhole = 0, noGames = 0, kill = 0, sinceEnded = 0;
    for (; Clock::now() - start < TimeBound() || kill < 20; ++kill) {
        const Pair previous = ReadPair(output);
        const std::string previousReport = ReadReport(report);
        const int next = kill % 2 == 0 ? 1 : 0;
        const pid_t pid = startRun(batches.patterns[next], output);
        const long long moment = std::uniform_int_distribution<long long>(0, spread)(random);
        std::this_thread::sleep_for(std::chrono::microseconds(moment));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "kill " << kill << ": a run that ended before it did not convert";
            sinceEnded = 0;
        } else if (++sinceEnded == 16) {
            spread = std::min(spread * 2, 1'000'000LL);
            sinceEnded = 0;
        }

        const Pair now = ReadPair(output);
        ASSERT_TRUE(Allowed(now, previous, batches.pairs[next]))
            << "kill " << kill << ": list of " << now.list.size() << " bytes, count " << test::ListCountOf(now.list)
            << ", moves of " << now.moves.size() << " bytes";
        ASSERT_TRUE(ReportAllowed(ReadReport(report), now, previousReport, previous, batches.reports[next],
                                  batches.pairs[next]))
            << "kill " << kill << ": a report of " << ReadReport(report).size() << " bytes";
        ++(now == previous ? previousKept : now == batches.pairs[next] ? newWhole : noGames);
    }
    batches.ExpectOnlyTemporaryFilesBeside();
    // Kills spread over more than a whole run: some come after a run has put its pair in place (a run
    // that never could, because a file left behind blocks it, would show here).
    if (kill >= 100) {
        EXPECT_GT(newWhole, 0);
    }
    std::printf(
        "kills up to %lld us into a run of %lld us: %d left the previous pair, %d the new pair whole, %d a "
        "list of 0 games\n",
        spread, static_cast<long long>(runTime), previousKept, newWhole, noGames);
}

INSTANTIATE_TEST_SUITE_P(CrashConsistency, KilledRuns, testing::Values(true, false),
                         [](const auto& instance) { return instance.param ? "WithExchange" : "WithoutExchange"; });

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
    std::printf("%d pairs of runs: %d both converted, one after the other, %d one refused as busy, %d neither\n", pairs,
                both, one, none);
}

// A fault at each step of putting the new pair and its report in place (the fault shim fails the Nth
// call from the first exchange on), on a file system with the exchange of names, one without it, and
// one without hard links either. A run that exits 0 has put the new pair and report in place; any
// other run ends in the previous pair, or in a list of 0 games with both previous files kept beside
// the outputs, and in the previous report, or with it kept beside.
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
        const std::string output = batches.Output(), report = batches.Report();
        const Pair& previous = batches.pairs[0];
        const Pair& next = batches.pairs[1];
        int failed = 0, succeeded = 0;
        for (int step = 1; step <= 32; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            fs::remove_all(out);
            fs::create_directory(out);
            test::WriteFile(output, previous.list);
            test::WriteFile(MoveFilePath(output), previous.moves);
            test::WriteFile(report, batches.reports[0]);
            const test::ProgramEnd run =
                test::RunCli({"convert", "--report", report, batches.patterns[1], output}, [&] {
                    ::setenv("LD_PRELOAD", KUMIBAN_FAULT_SHIM, 1);
                    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
                    ::setenv("KUMIBAN_FAIL_COMMIT_STEP", std::to_string(step).c_str(), 1);
                    for (const char* variable : system.variables) ::setenv(variable, "1", 1);
                });
            const Pair now = ReadPair(output);
            std::vector<std::string> beside;
            for (const auto& entry : fs::directory_iterator(out))
                if (entry.path() != output && entry.path() != MoveFilePath(output) && entry.path() != report)
                    beside.push_back(test::ReadFile(entry.path().string()));
            const auto kept = [&](const std::string& bytes) {
                return std::find(beside.begin(), beside.end(), bytes) != beside.end();
            };
            batches.ExpectOnlyTemporaryFilesBeside();
            if (run.status == 0) {
                ++succeeded;
                EXPECT_EQ(now, next) << run.output;
                EXPECT_EQ(ReadReport(report), batches.reports[1]);
                continue;
            }
            ++failed;
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_NE(run.output.find("に書き込み出来ません。"), std::string::npos) << run.output;
            EXPECT_TRUE(ReadReport(report) == batches.reports[0] || kept(batches.reports[0]))
                << "the previous report is lost";
            if (now == previous) continue;
            EXPECT_EQ(test::ListCountOf(now.list), 0)
                << "a mixture: " << now.list.size() << " and " << now.moves.size();
            EXPECT_TRUE(kept(previous.list) && kept(previous.moves)) << "the previous pair is lost";
        }
        // Some steps fail the run, and the last ones lie beyond what a commit does.
        EXPECT_GT(failed, 1);
        EXPECT_GT(succeeded, 1);
    }
}

// ---- Exports stopped at random moments

// The samples' games again and again: a pair of 28 × times games in dir, named big.mix.
std::string RepeatedSamples(const test::TempDir& dir, int times) {
    GameState state;
    EXPECT_TRUE(RunBatchConversion(test::SamplesDir() + "/ki2/real*.ki2", dir / "samples.mix", state).converted());
    const std::string list = test::ReadFile(dir / "samples.mix"), moves = test::ReadFile(dir / "samples.mKF");
    const ListHeader header = MakeListHeader(test::ListCountOf(list) * times);
    std::string bigList(header.begin(), header.end()), bigMoves;
    for (int i = 0; i < times; ++i) bigList += list.substr(40), bigMoves += moves;
    test::WriteFile(dir / "big.mix", bigList);
    test::WriteFile(dir / "big.mKF", bigMoves);
    return dir / "big.mix";
}

struct Stopped {
    bool exited = false;  // by its own exit, not by the signal's default action
    int status = 0;       // exit status, or the signal's number
    std::string err;
};

// kumiban-cli with the arguments, sent `signal` after `delay`; with named, on a file system that makes no
// file without a name.
Stopped RunAndSignal(const std::vector<std::string>& args, int signal, std::chrono::microseconds delay, bool named) {
    int err[2];
    if (::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(err[1], 2);
        ::close(err[0]);
        ::close(err[1]);
        if (named) {
            ::setenv("LD_PRELOAD", KUMIBAN_FAULT_SHIM, 1);
            ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
            ::setenv("KUMIBAN_NO_TMPFILE", "1", 1);
        }
        std::vector<char*> argv{const_cast<char*>(KUMIBAN_CLI)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(KUMIBAN_CLI, argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    std::this_thread::sleep_for(delay);
    ::kill(pid, signal);
    Stopped end;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) end.err.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) break;
    }
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return end;
}

// Exports of many games to a file a game and to one USI file, stopped by SIGINT, SIGTERM, SIGHUP or
// SIGKILL at random moments over a whole export, where records are files without a name until they are
// whole and where they have temporary names of their own: every file under its own name is whole, the
// count said is the count of files in place, and only a kill may leave a temporary file, under a name
// of its own.
class InterruptedExports : public testing::TestWithParam<bool> {};

TEST_P(InterruptedExports, LeaveWholeFilesUnderTheirNamesAndSayHowManyWereWritten) {
    const bool named = GetParam();
    test::TempDir dir;
    const std::string list = RepeatedSamples(dir, 40);
    const fs::path reference = dir.path() / "reference", out = dir.path() / "out";
    fs::create_directory(reference);
    const struct {
        const char* format;
        std::chrono::microseconds time{};  // of a whole export
    } formats[] = {{"kif"}, {"usi"}};
    std::vector<std::chrono::microseconds> times;
    for (const auto& f : formats) {
        const auto start = Clock::now();
        const test::ProgramEnd whole = test::RunCli({"export", "--to", f.format, list, reference.string()});
        ASSERT_EQ(whole.status, 0) << whole.output;
        times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start));
    }
    const std::size_t games = 28 * 40;
    ASSERT_EQ(test::Names(reference).size(), games + 1);

    std::mt19937 random(20270102);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGKILL};
    int stopped = 0, finished = 0, killed = 0, run = 0;
    const auto start = Clock::now();
    for (; Clock::now() - start < TimeBound() || run < 40; ++run) {
        const std::size_t f = run % 2;
        const int signal = signals[(run / 2) % 4];
        fs::remove_all(out);
        fs::create_directory(out);
        std::uniform_int_distribution<long long> moment(0, times[f].count() * 6 / 5);
        const Stopped end = RunAndSignal({"export", "--to", formats[f].format, list, out.string()}, signal,
                                         std::chrono::microseconds(moment(random)), named);
        SCOPED_TRACE(std::string(formats[f].format) + ", run " + std::to_string(run) + ", " + strsignal(signal));
        std::size_t inPlace = 0;
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".")) {
                EXPECT_TRUE(signal == SIGKILL && named && name.ends_with(".kumiban-tmp")) << "left behind: " << name;
                continue;
            }
            ++inPlace;
            ASSERT_EQ(test::ReadFile(entry.path().string()), test::ReadFile((reference / name).string())) << name;
        }
        if (end.exited && end.status == 0) {
            ++finished;
            EXPECT_EQ(inPlace, f == 0 ? games : 1);
        } else if (end.exited) {
            ++stopped;
            EXPECT_EQ(end.status, 128 + signal) << end.err;
            EXPECT_EQ(end.err, "kumiban-cli: export: stopped; " + std::to_string(inPlace) + " of " +
                                   std::to_string(games) + " games were written\n");
            if (f == 1) {
                EXPECT_EQ(inPlace, 0u) << "a USI file stopped on its way is not put in place";
            }
        } else {
            ++killed;
            EXPECT_EQ(end.status, signal);
        }
        if (HasFatalFailure()) return;
    }
    std::printf(
        "%d exports: %d stopped by a signal, %d finished before it, %d ended by it (a kill, or before "
        "the export began)\n",
        run, stopped, finished, killed);
    EXPECT_GT(stopped, 0);
}

INSTANTIATE_TEST_SUITE_P(Exports, InterruptedExports, testing::Values(false, true), [](const auto& instance) {
    return instance.param ? "NamedTemporaryFiles" : "FilesWithoutAName";
});

}  // namespace
}  // namespace kumiban
