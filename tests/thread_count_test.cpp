// The same bytes for any number of threads: the game list file, the move file, the report and the game
// state a run leaves, for 1, 2, 7 and 16 threads, each against the files read one after another into one
// game state. The folders are built so that much carries from file to file: dates and names left by
// earlier files, games without moves, files whose first move takes the move result of the file before,
// files that give no game, a file too large to be read whole apart, a file of so many games that its reading
// apart would hold more than its bytes, other formats, several games a file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>

#include "convert/batch_run.h"
#include "convert/ki2_reader.h"
#include "convert/lenient_reader.h"
#include "convert/report_json.h"
#include "tests/support.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/child_process.h"
#endif

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using test::Sjis;

constexpr int kThreadCounts[] = {1, 2, 7, 16};

// What a run gives: its outcome, its two files and report, and the game state it leaves.
struct RunBytes {
    RunOutcome outcome{RunStatus::Converted, 0, {}, {}, {}};
    std::string list, moves, report;
    GameState state;
};

// The header, every byte of the name holders included, the move result and the move block.
std::string StateBytes(const GameState& s) {
    const GameHeader& h = s.header;
    std::string bytes(h.firstName, sizeof h.firstName);
    bytes.append(h.secondName, sizeof h.secondName);
    for (const std::int32_t v : {h.year, h.month, h.day, static_cast<std::int32_t>(h.result), s.move.toFile,
                                 s.move.toRank, s.move.fromFile, s.move.fromRank, s.move.promote})
        bytes += std::to_string(v) + ",";
    bytes.append(reinterpret_cast<const char*>(s.moveBlock.data()), s.moveBlock.size());
    return bytes;
}

// The run; its report also into listed, where given.
RunBytes Run(const test::TempDir& dir, int threads, bool lenient, GameState state, RunReport* listed = nullptr) {
    RunReport own;
    RunReport& report = listed ? *listed : own;
    RunBytes r;
    r.outcome =
        RunBatchConversionWith(dir / "in/*", dir / "out.mix", state,
                               {.lenient = lenient, .reportFiles = ReportFiles::Every, .threads = threads}, &report);
    r.list = test::ReadFile(dir / "out.mix");
    r.moves = test::ReadFile(dir / "out.mKF");
    r.report = ReportJsonLines(report);
    r.state = state;
    return r;
}

// The files the report names as read, read one after another into one state, as the run's writes would be.
struct OneByOne final : GameSink {
    GameState& state;
    std::string list = std::string(kListHeaderSize, '\0'), moves;
    std::int32_t count = 0;
    explicit OneByOne(GameState& s) : state(s) {}
    void Take(const GameEnd& game) override {
        if (!game.write) return;
        const GameEntryBytes entry = MakeGameEntry(state.header);
        list.append(reinterpret_cast<const char*>(entry.data()), entry.size());
        moves.append(reinterpret_cast<const char*>(state.moveBlock.data()), state.moveBlock.size());
        const ListHeader header = MakeListHeader(++count);
        list.replace(0, header.size(), reinterpret_cast<const char*>(header.data()), header.size());
    }
};

RunBytes ReadOneByOne(const test::TempDir& dir, const RunReport& listed, bool lenient, GameState state) {
    state.moveBlock.fill(0);
    OneByOne sink(state);
    for (const FileReport& file : listed.files) {
        if (file.unread != InputProblem::None) continue;
        const std::string bytes = test::ReadFile(dir / ("in/" + file.name));
        const auto read = [&](auto&& reader) {
            reader.Feed(bytes);
            reader.Finish();
        };
        if (lenient) read(LenientReader(state, {.games = &sink}));
        else read(Ki2Reader(state, {.games = &sink}));
    }
    RunBytes r;
    r.list = sink.list, r.moves = sink.moves, r.state = state;
    return r;
}

// What differs between the runs with each thread count and the files read one by one (the report between
// the runs alone); empty when nothing does.
std::string Differences(const test::TempDir& dir, bool lenient, const GameState& start = {}) {
    RunReport listed;
    const RunBytes one = Run(dir, 1, lenient, start, &listed);
    if (!one.outcome.converted()) return one.outcome.message;
    const RunBytes expected = ReadOneByOne(dir, listed, lenient, start);
    const std::string& report = one.report;
    std::string differences;
    for (const int threads : kThreadCounts) {
        const RunBytes run = Run(dir, threads, lenient, start);
        std::string what;
        if (!run.outcome.converted()) what += " " + run.outcome.message;
        if (run.outcome.count != static_cast<int>(expected.list.size() / kGameEntrySize - 1)) what += " count";
        if (run.list != expected.list) what += " list";
        if (run.moves != expected.moves) what += " moves";
        if (run.report != report) what += " report";
        if (StateBytes(run.state) != StateBytes(expected.state)) what += " state";
        if (!what.empty())
            differences += std::to_string(threads) + " threads" + (lenient ? ", lenient:" : ":") + what + "\n";
    }
    return differences;
}

void ExpectTheSameForEveryThreadCount(const test::TempDir& dir, bool lenient, const GameState& start = {}) {
    EXPECT_EQ(Differences(dir, lenient, start), "");
}

// g1000.ki2, g1001.ki2, ...
std::string GameName(int i) {
    std::string name = "g";
    name += std::to_string(1000 + i);
    name += ".ki2";
    return name;
}

void Write(const test::TempDir& dir, const std::string& name, std::string_view utf8) {
    test::WriteFile(dir / ("in/" + name), Sjis(utf8));
}

const std::string kSixMoves = std::string(test::kSixMoves) + "\n";

// Files that take from the files before them whatever they do not set.
void WriteCarriedState(const test::TempDir& dir) {
    fs::create_directories(dir.path() / "in");
    Write(dir, "a01.ki2",
          "開始日時：2020/01/02\n先手：十二バイトの名\n後手：LongSecondNm\n" + kSixMoves +
              "▲７八金    △３二金    ▲６九玉    △４一玉\nまで10手で先手の勝ち\n");
    Write(dir, "a02.ki2", "先手：AB\n後手：CD\n▲７六歩    △３四歩    ▲２六歩\n");  // no date: the names' tails stay
    Write(dir, "a03.ki2", "開始日時：2021/5\n対局者：nobody\n");                   // no game, sets year and month
    Write(dir, "a04.ki2", "先手：Only first\n▲７六歩\n");                          // no 後手： line
    Write(dir, "a05.ki2", "先手：P\n後手：Q\nまで0手で中断\n");                    // no move
    Write(dir, "a06.ki2", "先手：R\n後手：S\n▲同　歩    △５四歩    ▲５八飛\n");    // 同 of the file before
    Write(dir, "a07.ki2", "先手：T\n後手：U\n▲５五龍    △３四歩    ▲７六歩\n");    // unresolved: the source before
    Write(dir, "a08.ki2", "先手：V\n後手：W\n▲Ｘ六歩    △３四歩\n");               // no file: the one before
    std::string longGame = "先手：Long game\n後手：X\n";
    for (int i = 0; i < 50; ++i) longGame += "▲５八飛    △５二飛    ▲２八飛    △８二飛    ▲５八飛    △５二飛\n";
    Write(dir, "a09.ki2", longGame);  // 256 moves stored, no end marker
    std::string large = "開始日時：1999/9/9\n先手：Large\n後手：File\n▲同　歩    △３四歩\n";
    const std::string comment = "*" + std::string(200, 'c');
    while (large.size() < (std::size_t{3} << 19)) large.append(comment).push_back('\n');
    Write(dir, "a10.ki2", large);  // larger than a file read whole apart
    Write(dir, "a11.ki2", "");
    test::WriteFile(dir / "in/a12.ki2", "先手：UTF-8\n後手：名前\n▲７六歩\n");
    Write(dir, "a13.kif",
          "開始日時：2024/01/02 10:00:00\n先手：山田\n後手：田中\n手数----指手---------消費時間--\n"
          "   1 ７六歩(77)   ( 0:00/00:00:00)\n   2 ３四歩(33)   ( 0:00/00:00:00)\n   3 投了\n");
    Write(dir, "a14.csa", "V2.2\nN+Sato\nN-Suzuki\n$START_TIME:2024/01/03 10:00:00\nPI\n+\n+7776FU\n-3334FU\n%TORYO\n");
    // Two KIF games: the second's shorter names keep the first's tails; its first move is 同.
    Write(dir, "a15.kif",
          "先手：長い名前の先手\n後手：長い名前の後手\n手数----指手----\n   1 ７六歩(77)\n   2 ３四歩(33)\n"
          "\n先手：甲\n後手：乙\n手数----指手----\n   1 同　歩(77)\n   2 ８四歩(83)\n");
    Write(dir, "a16.kif", "手合割：香落ち\n先手：H\n後手：I\n手数----指手----\n   1 ３四歩(33)\n");  // not written
    Write(dir, "a17.ki2", "開始日時：2022/2/2\n先手：▼の人\n後手：▽の人\n▼７六歩▽３四歩▼同　角\n");
    test::WriteFile(dir / "in/a18.kif",
                    test::Utf16("\xEF\xBB\xBF先手：U16\n後手：名\n手数----指手----\n   1 ７六歩(77)\n", false));
    std::string shortGames;  // read apart, more than a file's bytes: the run reads it itself
    for (int i = 0; shortGames.size() < (std::size_t{1} << 20); ++i)
        shortGames += "先手：S" + std::to_string(i % 97) + "\n後手：名\n▲７六歩\n";
    Write(dir, "a185.ki2", shortGames);
    Write(dir, "a19.ki2", "先手：Last\n後手：One\n▲２六歩\n");
}

TEST(ThreadCounts, TheSamplesGiveTheSameBytes) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "in");
    for (const auto& entry : fs::directory_iterator(test::SamplesDir() + "/ki2"))
        fs::copy_file(entry.path(), dir.path() / "in" / entry.path().filename());
    ExpectTheSameForEveryThreadCount(dir, false);
    ExpectTheSameForEveryThreadCount(dir, true);
}

TEST(ThreadCounts, WhatCarriesFromFileToFileIsTheSame) {
    test::TempDir dir;
    WriteCarriedState(dir);
    ExpectTheSameForEveryThreadCount(dir, false);
    ExpectTheSameForEveryThreadCount(dir, true);
    // A state an earlier run left: longer names, a date, a move result the first 同 refers to.
    GameState earlier;
    std::memcpy(earlier.header.firstName, "Earlier-name", 13);
    std::memcpy(earlier.header.secondName, "Other-longer", 13);
    earlier.header.year = 1990, earlier.header.month = 3, earlier.header.day = 4;
    earlier.header.result = GameResult::SecondWon;
    earlier.move = {5, 5, 5, 9, 0};
    fs::rename(dir.path() / "in/a06.ki2", dir.path() / "in/a00.ki2");  // 同 before any move of the run
    ExpectTheSameForEveryThreadCount(dir, false, earlier);
    ExpectTheSameForEveryThreadCount(dir, true, earlier);
}

// A few thousand games made from the samples: names of every length, dates given in part or not at all,
// games cut short or without moves, first moves written 同 and files that give no game, in random order.
TEST(ThreadCounts, AFewThousandGeneratedGames) {
    std::vector<std::string> games;
    for (const auto& entry : fs::directory_iterator(test::SamplesDir() + "/ki2")) {
        std::string text = test::ReadFile(entry.path().string());
        // From the 後手： line on: the moves, the result.
        const std::size_t at = text.find(Sjis("後手："));
        games.push_back(text.substr(text.find('\n', at) + 1));
    }
    std::sort(games.begin(), games.end());
    test::TempDir dir;
    fs::create_directories(dir.path() / "in");
    std::mt19937 random(19);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::string kanji = Sjis("名"), same = Sjis("▲同　歩\n");
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        if (pick(3) > 0) {
            text.append(Sjis("開始日時：")).append(std::to_string(1950 + pick(70)));
            if (pick(4)) text.append("/").append(std::to_string(1 + pick(12)));
            if (pick(4)) text.append("/").append(std::to_string(1 + pick(28)));
            text.push_back('\n');
        }
        if (pick(40) == 0) {  // no game: the date alone, or nothing
            test::WriteFile(dir / ("in/g" + std::to_string(10000 + i) + ".ki2"), text);
            continue;
        }
        const auto name = [&] {
            std::string n;
            for (int k = pick(7); k > 0; --k) n += pick(2) ? std::string(1, static_cast<char>('a' + pick(26))) : kanji;
            return n;
        };
        text.append(Sjis("先手：")).append(name()).push_back('\n');
        if (pick(30)) text.append(Sjis("後手：")).append(name()).push_back('\n');
        std::string moves = games[static_cast<std::size_t>(pick(static_cast<int>(games.size())))];
        const int cut = pick(5);
        if (cut == 0) moves.resize(0);  // no moves
        else if (cut == 1) moves.resize(static_cast<std::size_t>(pick(static_cast<int>(moves.size()))));
        if (pick(20) == 0) moves.insert(0, same);  // a leading 同
        test::WriteFile(dir / ("in/g" + std::to_string(10000 + i) + ".ki2"), text.append(moves));
    }
    ExpectTheSameForEveryThreadCount(dir, false);
    ExpectTheSameForEveryThreadCount(dir, true);
}

// A thread count past what the list has files for, or far past the cores, reads the same.
TEST(ThreadCounts, MoreThreadsThanFiles) {
    test::TempDir dir;
    WriteCarriedState(dir);
    GameState one, many;
    const RunOutcome a = RunBatchConversionWith(dir / "in/a0*", dir / "one.mix", one, {.threads = 1}, nullptr);
    const RunOutcome b = RunBatchConversionWith(dir / "in/a0*", dir / "many.mix", many, {.threads = 64}, nullptr);
    ASSERT_TRUE(a.converted() && b.converted());
    EXPECT_EQ(a.count, b.count);
    EXPECT_TRUE(test::ReadFile(dir / "one.mix") == test::ReadFile(dir / "many.mix"));
    EXPECT_TRUE(test::ReadFile(dir / "one.mKF") == test::ReadFile(dir / "many.mKF"));
    EXPECT_TRUE(StateBytes(one) == StateBytes(many));
}

// A run stopped between files leaves the outputs as they were; one that ends counts every file done.
TEST(ThreadCounts, CancelAndProgress) {
    test::TempDir dir;
    WriteCarriedState(dir);
    for (int i = 0; i < 400; ++i) Write(dir, GameName(i), "先手：A\n後手：B\n▲７六歩\n");
    const auto files = static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path() / "in"), {}));
    GameState state;
    ASSERT_TRUE(RunBatchConversion(dir / "in/a0*", dir / "out.mix", state).converted());
    const std::string list = test::ReadFile(dir / "out.mix"), moves = test::ReadFile(dir / "out.mKF");
    for (const int threads : kThreadCounts) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        RunControl control;
        control.cancel = true;
        EXPECT_EQ(RunBatchConversionWith(dir / "in/*", dir / "out.mix", state, {.threads = threads}, nullptr, &control)
                      .status,
                  RunStatus::Cancelled);
        EXPECT_EQ(control.filesDone, 0u);
        EXPECT_TRUE(test::ReadFile(dir / "out.mix") == list && test::ReadFile(dir / "out.mKF") == moves);
        RunControl whole;
        const RunOutcome run =
            RunBatchConversionWith(dir / "in/*", dir / "new.mix", state, {.threads = threads}, nullptr, &whole);
        ASSERT_TRUE(run.converted());
        EXPECT_EQ(whole.filesFound, files);
        EXPECT_EQ(whole.filesDone, files);
    }
}

#ifndef _WIN32
// Files the run cannot read are skipped alike for every thread count: one locked by another opener, one
// without read permission (where the test is not root, or can leave it), a FIFO, a folder, a link to one.
TEST(ThreadCounts, FilesThatCannotBeReadAreSkippedAlike) {
    test::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    WriteCarriedState(dir);
    fs::permissions(dir.path() / "in", fs::perms::all);
    Write(dir, "a045.ki2", "開始日時：1970/7/7\n先手：Locked, longer name\n後手：X\n▲７六歩\n");
    Write(dir, "a046.ki2", "開始日時：1971/7/7\n先手：No permission\n後手：Y\n▲７六歩\n");
    fs::permissions(dir.path() / "in/a046.ki2", fs::perms::none);
    ASSERT_EQ(::mkfifo((dir / "in/a047.ki2").c_str(), 0644), 0);
    fs::create_directory(dir.path() / "in/a048.ki2");
    fs::create_directory_symlink(dir.path() / "in/a048.ki2", dir.path() / "in/a049.ki2");
    const test::ChildEnd run = test::RunInChild([&]() -> std::string {
        const int held = ::open((dir / "in/a045.ki2").c_str(), O_RDONLY);
        if (held < 0 || ::flock(held, LOCK_EX) != 0) return "cannot lock";
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "cannot leave root";
        GameState state;
        RunReport report;
        RunBatchConversionWith(dir / "in/*", dir / "out.mix", state, {.reportFiles = ReportFiles::Every, .threads = 7},
                               &report);
        std::string unread;
        for (const FileReport& file : report.files)
            if (file.Skipped() && file.unread != InputProblem::None)
                unread += file.name + " " + std::string(SkipCode(file)) + ", ";
        return unread + Differences(dir, false) + Differences(dir, true);
    });
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(
        run.text,
        "a045.ki2 held, a046.ki2 no-permission, a047.ki2 not-regular, a048.ki2 not-regular, a049.ki2 not-regular, ");
}

std::vector<std::string> Convert(const test::TempDir& dir, int threads) {
    return {"convert", "--threads", std::to_string(threads), "--report", dir / "r.json", dir / "in/*", dir / "out.mix"};
}

void Inject(const char* variable, const char* value) {
    ::setenv("LD_PRELOAD", KUMIBAN_FAULT_SHIM, 1);
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
    ::setenv(variable, value, 1);
}

void WriteGames(const test::TempDir& dir, int count) {
    fs::create_directories(dir.path() / "in");
    for (int i = 0; i < count; ++i) {
        std::string text = "先手：";
        text.append(static_cast<std::size_t>(1 + i % 11), 'a').append("\n後手：B\n").append(kSixMoves);
        Write(dir, GameName(i), text);
    }
}

// Of two files that cannot be read, the run names the first in listing order, whichever thread met its
// error first; the outputs stay as they were.
TEST(ThreadCounts, TheFirstErrorInListingOrderWins) {
    test::TempDir dir;
    WriteGames(dir, 300);
    const std::string game = std::string("先手：A\n後手：B\n").append(kSixMoves);
    Write(dir, "g1100-bad.ki2", game);
    Write(dir, "g1250-bad.ki2", game);
    for (const int threads : kThreadCounts) {
        const test::ProgramEnd run = test::RunCli(Convert(dir, threads), [] { Inject("KUMIBAN_FAIL_READ", "-bad"); });
        EXPECT_EQ(run.status, 1) << threads;
        EXPECT_EQ(run.err.find(dir / "in/g1100-bad.ki2が読み込み出来ません。"), 0u) << threads << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir.path() / "out.mix"));
        EXPECT_FALSE(fs::exists(dir.path() / "r.json"));
    }
}

// A thread that finds no descriptor left hands that file and the rest to the run, which reads them with
// the descriptors the threads gave back; where it finds none either, the file cannot be read.
TEST(ThreadCounts, NoDescriptorLeftForAThread) {
    test::TempDir dir;
    WriteGames(dir, 300);
    ASSERT_EQ(test::RunCli(Convert(dir, 1)).status, 0);
    const std::string list = test::ReadFile(dir / "out.mix"), moves = test::ReadFile(dir / "out.mKF"),
                      report = test::ReadFile(dir / "r.json");
    for (const int threads : kThreadCounts) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        fs::remove(dir.path() / "out.mix"), fs::remove(dir.path() / "out.mKF");
        const test::ProgramEnd once =
            test::RunCli(Convert(dir, threads), [] { Inject("KUMIBAN_EMFILE_OPEN", "1:g1150"); });
        EXPECT_EQ(once.status, 0) << once.output;
        EXPECT_TRUE(test::ReadFile(dir / "out.mix") == list);
        EXPECT_TRUE(test::ReadFile(dir / "out.mKF") == moves);
        EXPECT_EQ(test::ReadFile(dir / "r.json"), report);
        const test::ProgramEnd twice =
            test::RunCli(Convert(dir, threads), [] { Inject("KUMIBAN_EMFILE_OPEN", "2:g1150"); });
        EXPECT_EQ(twice.status, 1);
        EXPECT_EQ(twice.err.find(dir / "in/g1150.ki2が読み込み出来ません。"), 0u) << twice.err;
        EXPECT_NE(twice.err.find("Too many open files"), std::string::npos) << twice.err;
    }
}

// A file replaced by a folder or a FIFO after the listing, as a thread opens it, is skipped as the same
// file would be at any other moment.
TEST(ThreadCounts, AFileReplacedAsItIsOpened) {
    test::TempDir dir;
    WriteGames(dir, 300);
    const std::string replaced = test::ReadFile(dir / "in/g1150.ki2");
    for (const char* swap : {"folder:g1150", "fifo:g1150"}) {
        std::string outputs;
        for (const int threads : kThreadCounts) {
            fs::remove(dir.path() / "in/g1150.ki2");
            test::WriteFile(dir / "in/g1150.ki2", replaced);
            const test::ProgramEnd run =
                test::RunCli(Convert(dir, threads), [&] { Inject("KUMIBAN_SWAP_OPEN", swap); });
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_NE(run.out.find("299件変換しました。"), std::string::npos)
                << swap << " " << threads << ": " << run.out;
            const std::string these =
                test::ReadFile(dir / "out.mix") + test::ReadFile(dir / "out.mKF") + test::ReadFile(dir / "r.json");
            if (outputs.empty()) outputs = these;
            EXPECT_TRUE(these == outputs) << swap << " " << threads;
        }
    }
}
// A process may start no further threads: a user other than root under RLIMIT_NPROC 0 (root is not held
// by the limit, so a child that is root gives itself up for nobody's user id).
std::string WithoutThreads() {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "cannot leave root";
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_NPROC, &none) == 0 ? "" : "no limit";
}

TEST(ThreadCounts, WithoutThreadsTheRunReadsEveryFileItself) {
    test::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    fs::create_directory(dir.path() / "in");
    fs::create_directory(dir.path() / "out");
    fs::permissions(dir.path() / "out", fs::perms::all);
    // More files than the ring holds, some longer than one piece.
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
#endif

}  // namespace
}  // namespace kumiban
