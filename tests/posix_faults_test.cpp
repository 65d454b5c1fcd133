// Real faults of the file system met by a batch run: writes that fail partway, output files that cannot
// be created, input files that are locked, gone or replaced while the run goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "convert/batch_run.h"
#include "tests/child_process.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;

// A three-move game whose first player's name is P and its number (P007).
std::string Game(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d", number);
    return test::Sjis("開始日時：2020/01/02\n先手：") + name +
           test::Sjis("\n後手：Q\n▲７六歩    △３四歩    ▲２六歩\nまで3手で先手の勝ち\n");
}

void WriteGames(const test::TempDir& dir, int games) {
    fs::create_directory(dir.path() / "in");
    for (int i = 0; i < games; ++i) test::WriteFile(dir / ("in/g" + std::to_string(1000 + i) + ".ki2"), Game(i));
}

// The four bytes of each entry's first name.
std::vector<std::string> FirstNames(const std::string& list) {
    std::vector<std::string> names;
    for (std::size_t at = 40; at + 40 <= list.size(); at += 40) names.push_back(list.substr(at, 4));
    return names;
}

// A child under a file size limit of limit bytes, SIGXFSZ ignored, so that a write past it fails with
// EFBIG instead of ending the process.
void LimitFileSize(rlim_t limit) {
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    ::signal(SIGXFSZ, SIG_IGN);
}

// The names in a folder, but for what the test put there itself.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "in") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct WriteFailureCase {
    const char* what;
    rlim_t limit;
    int games;
    RunStatus status;
    const char* failingFile;  // the file the message names
    bool stopsEarly;          // the failure comes before the last game was taken
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.what; }

class WriteFailure : public testing::TestWithParam<WriteFailureCase> {};

// A write that fails stops the run, names the file, and leaves both outputs as they were: missing ones
// missing, existing ones with their bytes, and no temporary file behind.
TEST_P(WriteFailure, StopsNamesTheFileAndLeavesTheOutputsAsTheyWere) {
    const WriteFailureCase& c = GetParam();
    test::TempDir dir;
    WriteGames(dir, c.games);
    const std::string list = dir / "out.mix", moves = dir / "out.mKF", failing = dir / c.failingFile;
    const std::string expected =
        std::to_string(static_cast<int>(c.status)) + " " + failing +
        (c.status == RunStatus::CannotCreate ? "が作成出来ません。" : "に書き込み出来ません。");
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "outputs existed" : "no outputs before");
        if (existing) {
            test::WriteFile(list, "old list");
            test::WriteFile(moves, "old moves");
        }
        const test::ChildEnd run = test::RunInChild([&] {
            LimitFileSize(c.limit);
            GameState state;
            RunControl control;
            const RunOutcome outcome = RunBatchConversion(dir / "in/*.ki2", list, state, &control);
            const bool early = control.filesDone < control.filesFound;
            return std::to_string(static_cast<int>(outcome.status)) + " " + outcome.message + (early ? "|early" : "");
        });
        ASSERT_TRUE(run.exited) << "signal " << run.status;
        EXPECT_EQ(run.text, expected + (c.stopsEarly ? "|early" : ""));
        const std::vector<std::string> kept = {"out.mKF", "out.mix"};
        EXPECT_EQ(FolderNames(dir.path().string()), existing ? kept : std::vector<std::string>());
        if (existing) {
            EXPECT_EQ(test::ReadFile(list), "old list");
            EXPECT_EQ(test::ReadFile(moves), "old moves");
        }

        // The command line under the same limit.
        const test::ProgramEnd cli =
            test::RunProgram({KUMIBAN_CLI, "convert", dir / "in/*.ki2", list}, [&] { LimitFileSize(c.limit); });
        EXPECT_EQ(cli.status, 1) << cli.output;
        EXPECT_NE(cli.output.find(expected.substr(expected.find(' ') + 1)), std::string::npos) << cli.output;
        EXPECT_EQ(FolderNames(dir.path().string()).size(), existing ? 2u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriteFailure,
    testing::Values(WriteFailureCase{"list header cannot be written", 20, 3, RunStatus::CannotWrite, "out.mix", false},
                    WriteFailureCase{"move file full at the end", 4096, 20, RunStatus::CannotWrite, "out.mKF", false},
                    WriteFailureCase{"move file full in the middle of the run", 100000, 300, RunStatus::CannotWrite,
                                     "out.mKF", true}),
    [](const auto& instance) { return test::CaseName(instance.param.what); });

// A file system that fills up before the run ends. The child mounts a small tmpfs in a mount namespace
// of its own, so nothing outlives it.
TEST(WriteFailure, FileSystemFull) {
    test::TempDir dir;
    WriteGames(dir, 110);  // 56,320 bytes of moves: 14 pages; 4,440 bytes of list: 2 pages
    const std::string small = dir / "small";
    fs::create_directory(small);
    const test::ChildEnd run = test::RunInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=60k") != 0)
            return "no mount";
        GameState state;
        const RunOutcome outcome = RunBatchConversion(dir / "in/*.ki2", small + "/out.mix", state);
        std::string text = outcome.message + "|" + outcome.reason;
        for (const std::string& name : FolderNames(small)) text += "|" + name;
        return text;
    });
    if (run.text == "no mount") GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_TRUE(run.exited) << "signal " << run.status;
    EXPECT_EQ(run.text, small + "/out.mKFに書き込み出来ません。|No space left on device");
}

struct CreateFailureCase {
    const char* what;
    const char* output;    // below the test folder
    const char* failing;   // the path the message names
    const char* keptList;  // what the list file holds afterwards (nullptr: it does not exist)
    const char* reason;    // the reason given
};
void PrintTo(const CreateFailureCase& c, std::ostream* os) { *os << c.what; }

class CreateFailure : public testing::TestWithParam<CreateFailureCase> {};

TEST_P(CreateFailure, NamesThePathAndTouchesNothingElse) {
    const CreateFailureCase& c = GetParam();
    test::TempDir dir;
    WriteGames(dir, 2);
    const std::string output = dir / c.output, failing = dir / c.failing, moveFile = MoveFilePath(output);
    const std::string what = c.what;
    if (what == "output path is a directory") fs::create_directory(output);
    const bool lockList = what == "list file locked", lockMoves = what == "move file locked";
    if (lockList || lockMoves) {
        test::WriteFile(output, "old list");
        test::WriteFile(moveFile, "old moves");
    }
    std::optional<test::LockHolder> lock;
    if (lockList || lockMoves) {
        lock.emplace(lockList ? output : moveFile);
        ASSERT_TRUE(lock->locked());
    }

    GameState state;
    const RunOutcome run = RunBatchConversion(dir / "in/*.ki2", output, state);
    EXPECT_EQ(run.status, RunStatus::CannotCreate);
    EXPECT_EQ(run.message, failing + "が作成出来ません。");
    EXPECT_EQ(run.reason, c.reason);
    if (c.keptList) EXPECT_EQ(test::ReadFile(output), c.keptList);
    else EXPECT_FALSE(fs::is_regular_file(output));
    if (lockMoves || lockList) {
        EXPECT_EQ(test::ReadFile(moveFile), "old moves");
    }
    if (what == "output folder missing" || what == "output path is a directory") {
        EXPECT_FALSE(fs::exists(dir / "missing"));
        EXPECT_FALSE(fs::exists(moveFile));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CreateFailure,
    testing::Values(CreateFailureCase{"output folder missing", "missing/out.mix", "missing/out.mix", nullptr,
                                      "No such file or directory"},
                    CreateFailureCase{"output path is a directory", "out.mix", "out.mix", nullptr,
                                      "not a regular file"},
                    CreateFailureCase{"list file locked", "out.mix", "out.mix", "old list", "held by another program"},
                    CreateFailureCase{"move file locked", "out.mix", "out.mKF", "old list", "held by another program"},
                    CreateFailureCase{"output path names the move file", "out.mKF", "out.mKF", nullptr,
                                      "the move file would be the game list itself"}),
    [](const auto& instance) { return test::CaseName(instance.param.what); });

// Inputs that cannot be read when their turn comes are skipped; the rest are converted in order.
TEST(InputFaults, LockedMissingAndReplacedFilesAreSkipped) {
    test::TempDir dir;
    WriteGames(dir, 5);
    test::LockHolder lock(dir / "in/g1001.ki2");
    ASSERT_TRUE(lock.locked());
    fs::remove(dir / "in/g1002.ki2");  // a name the listing still yields, whose file is gone
    fs::create_symlink(dir / "in/g1002.ki2", dir / "in/g1002b.ki2");
    fs::remove(dir / "in/g1003.ki2");
    fs::create_directory(dir / "in/g1003.ki2");

    GameState state;
    const RunOutcome run = RunBatchConversion(dir / "in/*.ki2", dir / "out.mix", state);
    ASSERT_EQ(run.status, RunStatus::Converted);
    EXPECT_EQ(run.count, 2);
    EXPECT_EQ(FirstNames(test::ReadFile(dir / "out.mix")), (std::vector<std::string>{"P000", "P004"}));
    EXPECT_EQ(test::ReadFile(dir / "out.mKF").size(), 2u * 512);
}

// Files longer than one read are held open while the run reads ahead; under a low limit of open files
// that must not cost a single game.
TEST(InputFaults, LowLimitOfOpenFiles) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks need descriptors too, and report errors when there are none left.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    constexpr int kGames = 60;
    test::TempDir dir;
    fs::create_directory(dir.path() / "in");
    std::string comment(101, 'c');
    comment.front() = '*';
    comment.back() = '\n';
    for (int i = 0; i < kGames; ++i) {
        std::string text = Game(i);
        while (text.size() < (80u << 10)) text += comment;  // behind the game: read, but changes nothing
        test::WriteFile(dir / ("in/g" + std::to_string(1000 + i) + ".ki2"), text);
    }
    const test::ChildEnd run = test::RunInChild([&] {
        const rlimit r{24, 24};
        ::setrlimit(RLIMIT_NOFILE, &r);
        GameState state;
        const RunOutcome outcome = RunBatchConversion(dir / "in/*.ki2", dir / "out.mix", state);
        return outcome.message;
    });
    ASSERT_TRUE(run.exited) << "signal " << run.status;
    EXPECT_EQ(run.text, std::to_string(kGames) + "件変換しました。");
}

// Another process replaces every second file by a directory while a large batch runs: whatever it
// reaches in time is skipped, nothing else is lost, and the two files agree with the count.
TEST(InputFaults, FilesReplacedDuringTheRun) {
    constexpr int kGames = 600;
    test::TempDir dir;
    WriteGames(dir, kGames);
    const pid_t remover = ::fork();
    if (remover == 0) {
        for (int i = kGames - 2; i >= 0; i -= 2) {
            const std::string path = dir / ("in/g" + std::to_string(1000 + i) + ".ki2");
            ::unlink(path.c_str());
            ::mkdir(path.c_str(), 0755);
            ::usleep(50);  // about the pace of the run, so that the two meet inside the batch
        }
        ::_exit(0);
    }
    GameState state;
    const RunOutcome run = RunBatchConversion(dir / "in/*.ki2", dir / "out.mix", state);
    ::waitpid(remover, nullptr, 0);

    ASSERT_EQ(run.status, RunStatus::Converted);
    EXPECT_GE(run.count, kGames / 2);
    EXPECT_LE(run.count, kGames);
    const std::string list = test::ReadFile(dir / "out.mix");
    EXPECT_EQ(list.size(), 40u + 40u * run.count);
    EXPECT_EQ(test::ReadFile(dir / "out.mKF").size(), 512u * run.count);
    std::vector<std::string> odd;
    for (const std::string& name : FirstNames(list))
        if ((name[3] - '0') % 2 == 1) odd.push_back(name);
    EXPECT_EQ(odd.size(), static_cast<std::size_t>(kGames / 2)) << "a file nobody touched was lost";
    std::printf("%d of %d files converted while every second one was replaced\n", run.count, kGames);
}

}  // namespace
}  // namespace kumiban
