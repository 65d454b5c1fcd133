// kumiban-cli merge and convert --append meeting what a run meets, for real: an output held by another
// run, an input that a run is writing, outputs that are inputs under other names, a file system that
// fills up, and kills at random moments; and find --numbers piped into export --games -. Afterwards the
// output is the previous pair, or the new pair whole, or (after a kill) a list that says 0 games.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "convert/game_files.h"
#include "tests/child_process.h"
#include "tests/find_fixture.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using Pair = test::KnownPair;

Pair ReadPair(const std::string& list) {
    return {test::ReadFile(list), fs::exists(MoveFilePath(list)) ? test::ReadFile(MoveFilePath(list)) : "(none)"};
}

void WritePair(const std::string& list, const Pair& pair) {
    test::WriteFile(list, pair.list);
    test::WriteFile(MoveFilePath(list), pair.moves);
}

// Names in the folder beside the pairs the test made: files a run left behind.
std::vector<std::string> LeftBehind(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().ends_with(".kumiban-tmp"))
            names.push_back(entry.path().filename().string());
    return names;
}

struct World {
    test::TempDir dir;
    std::string a = dir / "a.mix", b = dir / "b.mix", out = dir / "out.mix";
    Pair pa = test::RepeatedKnownPair(11), pb = test::RepeatedKnownPair(5), previous{"previous list", "previous moves"};
    std::string pattern = test::SamplesDir() + "/ki2/real0*.ki2";
    World() {
        WritePair(a, pa);
        WritePair(b, pb);
        WritePair(out, previous);
    }
};

TEST(PairWrites, FindNumbersPipedIntoExportGames) {
    World w;
    test::TempDir records;
    const std::string cli = KUMIBAN_CLI;
    const test::ProgramEnd piped = test::RunProgram(
        {"/bin/sh", "-c", "\"$0\" find --numbers --player \"$1\" \"$2\" | \"$0\" export --to usi --games - \"$2\" -",
         cli, "羽生善治", w.a});
    EXPECT_EQ(piped.status, 1) << piped.err;  // game 8 is written up to its first move
    EXPECT_EQ(test::Lines(piped.out),
              (std::vector<std::string>{"position startpos moves 7g7f 3c3d 2g2f",
                                        "position startpos moves 2g2f 3c3d 7g7f", "position startpos moves 7g7f",
                                        "position startpos moves 7g7f 8c8d 2g2f 3c3d 8h2b+ 3a2b",
                                        "position startpos moves 2g2f 3c3d 7g7f 8c8d 8h2b+ 3a2b"}));
    const struct {
        const char* input;
        int status;
        std::string out;
    } cases[] = {
        {"3\n 2 \r\n\n", 0, "position startpos moves 2g2f 3c3d 7g7f\nposition startpos\n"},
        {"", 0, ""},
        {"2\nx\n", 2, ""},
        {"2\n0\n", 2, ""},
        {"2\n12\n", 1, ""},
    };
    for (const auto& c : cases) {
        const std::string numbers = w.dir / "numbers";
        test::WriteFile(numbers, c.input);
        const test::ProgramEnd end = test::RunProgram(
            {"/bin/sh", "-c", "\"$0\" export --to usi --games - \"$1\" - < \"$2\"", cli, w.a, numbers});
        EXPECT_EQ(end.status, c.status) << c.input << ": " << end.err;
        EXPECT_EQ(end.out, c.out) << c.input;
    }
}

TEST(PairWrites, AnOutputThatIsAnInputUnderAnotherNameIsRefused) {
    World w;
    fs::create_symlink(w.a, w.dir / "link.mix");
    fs::create_hard_link(MoveFilePath(w.b), w.dir / "hard.mix");
    fs::create_hard_link(w.a, w.dir / "hard2.mix");
    for (const std::string& output : {w.dir / "link.mix", w.dir / "hard.mix", w.dir / "hard2.mix"}) {
        const test::ProgramEnd end = test::RunCli({"merge", output, w.b, w.a});
        EXPECT_EQ(end.status, 2) << output << ": " << end.err;
        EXPECT_NE(end.err.find("is the GAMELIST"), std::string::npos) << end.err;
        EXPECT_EQ(ReadPair(w.a), w.pa);
        EXPECT_EQ(ReadPair(w.b), w.pb);
    }
    EXPECT_EQ(LeftBehind(w.dir.path()), std::vector<std::string>{});
}

TEST(PairWrites, AnOutputHeldByAnotherRunIsLeftAsItIs) {
    World w;
    for (const std::string& held : {w.out, MoveFilePath(w.out)}) {
        test::LockHolder holder(held);
        ASSERT_TRUE(holder.locked());
        test::ProgramEnd end = test::RunCli({"merge", w.out, w.a});
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.err, "kumiban-cli: merge: cannot create " + held + ": held by another program\n");
        end = test::RunCli({"convert", "--append", w.pattern, w.out});
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.err, held + "が作成出来ません。\nkumiban-cli: " + held + ": held by another program\n");
        EXPECT_EQ(ReadPair(w.out), w.previous);
    }
}

TEST(PairWrites, MergeWaitsForARunThatWritesAnInput) {
    World w;
    test::LockHolder holder(w.b);
    ASSERT_TRUE(holder.locked());
    test::ProgramEnd end;
    std::thread merge([&] { end = test::RunCli({"merge", w.out, w.a, w.b}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadPair(w.out), w.previous);  // still waiting
    holder.Release();
    merge.join();
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(ReadPair(w.out), test::JoinedPairs(w.pa, w.pb));
}

// A file system that fills up: a small tmpfs in a mount namespace of the child's own.
TEST(PairWrites, AFullDiskLeavesThePreviousPair) {
    World w;
    const std::string small = w.dir / "small";
    fs::create_directory(small);
    WritePair(w.a, test::RepeatedKnownPair(200));  // 102,400 bytes of moves
    const test::ChildEnd child = test::RunInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=150k") != 0)
            return "no mount";
        const std::string out = small + "/out.mix";
        WritePair(out, test::RepeatedKnownPair(150));  // 76,800 bytes of moves: a copy of them does not fit beside
        const Pair before = ReadPair(out);
        std::string said;
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"merge", out, w.a, w.a},
                                                   {"convert", "--append", "--quiet", w.pattern, out},
                                                   {"merge", small + "/two.mix", out}}) {
            const test::ProgramEnd end = test::RunCli(args);
            said += std::to_string(end.status) + "|" + end.err;
        }
        said += ReadPair(out) == before ? "kept" : "changed";
        for (const std::string& name : LeftBehind(small)) said += "|" + name;
        return said;
    });
    if (child.text == "no mount") GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_TRUE(child.exited) << "signal " << child.status;
    const std::string out = small + "/out.mix", moves = MoveFilePath(out), two = small + "/two.mKF";
    EXPECT_EQ(child.text, "1|kumiban-cli: merge: cannot write " + moves + ": No space left on device\n" + "1|" + moves +
                              "に書き込み出来ません。\nkumiban-cli: " + moves + ": No space left on device\n" +
                              "1|kumiban-cli: merge: cannot write " + two + ": No space left on device\n" + "kept");
}

// Kills at random moments: the pair at the output is the previous one, the new one whole, or a list of
// 0 games. A few seconds each (KUMIBAN_LONG_TESTS=1: a minute).
TEST(PairWrites, KilledMergesAndAppendsLeaveThePreviousPairTheNewOneOrNoGames) {
    World w;
    const Pair big = test::RepeatedKnownPair(20000);  // 10 MB of moves
    WritePair(w.a, big);
    const auto bound = std::getenv("KUMIBAN_LONG_TESTS") ? std::chrono::seconds(60) : std::chrono::seconds(3);
    const struct {
        const char* what;
        std::vector<std::string> args;
        Pair previous, next;
    } cases[] = {
        {"merge", {KUMIBAN_CLI, "merge", w.out, w.a, w.b}, w.previous, test::JoinedPairs(big, w.pb)},
        {"append", {KUMIBAN_CLI, "convert", "--append", "--quiet", w.pattern, w.out}, big, {}},
    };
    for (const auto& c : cases) {
        // The pair the command makes when it is not killed, and how long it takes.
        WritePair(w.out, c.previous);
        const auto start = Clock::now();
        ASSERT_EQ(test::RunProgram(c.args).status, 0) << c.what;
        const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        const Pair next = ReadPair(w.out);
        if (!c.next.list.empty()) {
            EXPECT_EQ(next, c.next) << c.what;
        }
        std::mt19937 random(20270402);
        std::uniform_int_distribution<long long> moment(0, runTime * 6 / 5);
        int kept = 0, whole = 0, none = 0, kills = 0;
        for (const auto begun = Clock::now(); Clock::now() - begun < bound || kills < 20; ++kills) {
            WritePair(w.out, c.previous);
            const pid_t pid = ::fork();
            if (pid == 0) {
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1), ::dup2(null, 2);
                std::vector<char*> argv;
                for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
                argv.push_back(nullptr);
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            const Pair now = ReadPair(w.out);
            const bool noGames = now.list.size() >= kListHeaderSize && test::ListCountOf(now.list) == 0;
            ASSERT_TRUE(now == c.previous || now == next || noGames)
                << c.what << ", kill " << kills << ": list of " << now.list.size() << " bytes, count "
                << test::ListCountOf(now.list) << ", moves of " << now.moves.size() << " bytes";
            ++(now == c.previous ? kept : now == next ? whole : none);
            for (const std::string& name : LeftBehind(w.dir.path())) fs::remove(w.dir.path() / name);
        }
        std::printf("%s, %d kills: %d left the previous pair, %d the new one whole, %d a list of 0 games\n", c.what,
                    kills, kept, whole, none);
        if (kills >= 100) {
            EXPECT_GT(kept, 0) << c.what;
            EXPECT_GT(whole, 0) << c.what;
        }
    }
}

}  // namespace
}  // namespace kumiban
