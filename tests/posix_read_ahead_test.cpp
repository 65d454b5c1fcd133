// The read-ahead hands every file's bytes to the run in list order, whether its second thread reads
// them or, when no thread can be started, the run's own thread does.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "convert/batch_run.h"
#include "tests/child_process.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;

// A process may start no further threads: a user other than root under RLIMIT_NPROC 0 (root is not held
// by the limit, so a child that is root gives itself up for nobody's user id).
std::string WithoutThreads() {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "cannot leave root";
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_NPROC, &none) == 0 ? "" : "no limit";
}

TEST(ReadAhead, WithoutASecondThreadTheRunReadsEveryFileItself) {
    test::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    fs::create_directory(dir.path() / "in");
    fs::create_directory(dir.path() / "out");
    fs::permissions(dir.path() / "out", fs::perms::all);
    // More files than the queue holds, some longer than one piece.
    int i = 0;
    for (const auto& entry : fs::directory_iterator(test::SamplesDir() + "/ki2"))
        for (int copy = 0; copy < 5; ++copy, ++i) {
            std::string bytes = test::ReadFile(entry.path().string());
            if (i % 7 == 0) bytes += std::string(100000, '*') + "\n";  // read, changes nothing
            test::WriteFile(dir / ("in/" + std::to_string(i) + ".ki2"), bytes);
        }
    GameState state;
    ASSERT_EQ(RunBatchConversion(dir / "in/*.ki2", dir / "threaded.mix", state).count, i);

    const test::ChildEnd run = test::RunInChild([&]() -> std::string {
        if (std::string why = WithoutThreads(); !why.empty()) return why;
        GameState alone;
        return RunBatchConversion(dir / "in/*.ki2", dir / "out/alone.mix", alone).message;
    });
    if (run.text == "cannot leave root" || run.text == "no limit") GTEST_SKIP() << run.text;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.text, std::to_string(i) + "件変換しました。");
    EXPECT_EQ(test::ReadFile(dir / "out/alone.mix"), test::ReadFile(dir / "threaded.mix"));
    EXPECT_EQ(test::ReadFile(dir / "out/alone.mKF"), test::ReadFile(dir / "threaded.mKF"));
}

}  // namespace
}  // namespace kumiban
