// Whole batch runs over small KI2 folders: messages, the bytes of both files, what carries from file to
// file and run to run, which names are visited in what order, and exclusive opening.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>

#include "convert/batch_run.h"
#include "convert/ki2_reader.h"
#include "tests/move_fixture.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using test::Sjis;
using test::StoredMoves;
using Moves = std::vector<std::string>;

void WriteKi2(const std::string& path, std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) text += std::string(line) + "\n";
    test::WriteFile(path, Sjis(text));
}

// A game between `first` and `second` with the given move lines, and no date line.
void WriteGame(const std::string& path, std::string_view first, std::string_view second = "B",
               std::initializer_list<std::string_view> moves = {"▲７六歩"}) {
    std::string text = "先手：" + std::string(first) + "\n後手：" + std::string(second) + "\n";
    for (std::string_view line : moves) text += std::string(line) + "\n";
    test::WriteFile(path, Sjis(text));
}

using test::BlockOf;
using test::EntryOf;

// Runs in a fresh folder (`dir / name` names its files) on one game state, which each run leaves to the
// next as the dialog's does.
struct Folder : test::RunFolder {
    GameState state;
    RunOutcome operator()(std::string_view pattern = "*.ki2") {
        return RunBatchConversion(dir / pattern, dir / "out.mix", state);
    }
};

// The current directory, changed for the life of the object.
class InDirectory {
public:
    explicit InDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(old_); }

private:
    fs::path old_;
};

TEST(BatchRun, ThreeGamesGiveTheirEntriesAndBlocks) {
    Folder run;
    WriteGame(run.dir / "1.ki2", "A");
    WriteGame(run.dir / "2.ki2", "B", "C", {"▲７六歩    △３四歩"});
    WriteGame(run.dir / "3.ki2", "C");
    const RunOutcome out = run();
    EXPECT_EQ(out.status, RunStatus::Converted);
    EXPECT_EQ(out.count, 3);
    EXPECT_EQ(out.message, "3件変換しました。");
    const std::string list = run.List(), moves = run.Moves();
    ASSERT_EQ(list.size(), 160u);
    ASSERT_EQ(moves.size(), 1536u);
    EXPECT_EQ(test::ListCountOf(list), 3);
    EXPECT_EQ(list.substr(4, 36), std::string(36, '\0'));
    EXPECT_EQ(EntryOf(list, 0).firstName, "A");
    EXPECT_EQ(EntryOf(list, 1).firstName, "B");
    EXPECT_EQ(EntryOf(list, 1).secondName, "C");
    EXPECT_EQ(EntryOf(list, 2).firstName, "C");
    EXPECT_EQ(StoredMoves(BlockOf(moves, 1), 2), (Moves{"7g7f", "3c3d"}));
    // Game 2 wrote one move and its end marker; behind them the block still holds game 1's second move.
    EXPECT_EQ(moves.substr(1024, 2), moves.substr(0, 2));
    EXPECT_EQ(moves[1024 + 2], 0);
    EXPECT_EQ(moves[1024 + 3], moves[512 + 3]);
    EXPECT_EQ(moves.substr(1024 + 4), std::string(508, '\0'));
}

TEST(BatchRun, GameEntryBytes) {
    Folder run;
    WriteKi2(run.dir / "1.ki2",
             {"開始日時：2007/12/24", "先手：羽生善治名人", "後手：ABCDEFGHIJKLMN", "▲７六歩", "まで1手で後手の勝ち"});
    WriteKi2(run.dir / "2.ki2", {"開始日時：70000/-1/24", "先手：森内", "後手：X", "▲７六歩", "まで1手で先手の勝ち"});
    ASSERT_EQ(run().count, 2);
    const std::string list = run.List();
    std::string first = Sjis("羽生善治名人") + std::string(2, '\0') + "ABCDEFGHIJKL" + std::string(2, '\0');
    first += std::string("\xD7\x07\x0C\x00\x18\x00\x02\x00", 8) + std::string(4, '\0');
    EXPECT_EQ(list.substr(40, 40), first);
    // Shorter names are followed by the tails of the longer ones; numbers keep their low 16 bits.
    std::string second = Sjis("森内") + std::string(1, '\0') + Sjis("羽生善治名人").substr(5, 7) +
                         std::string(2, '\0') + "X" + std::string(1, '\0') + "CDEFGHIJKL" + std::string(2, '\0');
    second += std::string("\x70\x11\xFF\xFF\x18\x00\x01\x00", 8) + std::string(4, '\0');
    EXPECT_EQ(list.substr(80, 40), second);
}

TEST(BatchRun, MessagesAndFilesWhenNothingIsConverted) {
    test::TempDir dir;
    fs::create_directory(dir / "empty");
    fs::create_directory(dir / "sub.ki2");
    WriteKi2(dir / "nogame.ki2", {"開始日時：2007/12/24", "対局者：A"});
    InDirectory here(dir.path());  // where the short relative names would be created
    const std::string junk(1000, 'j');
    struct Case {
        std::string pattern, output;
        RunStatus status;
        std::string message;
        bool existing;  // the outputs existed before the run: a conversion replaces them, any other end keeps them
    } cases[] = {
        {"", dir / "o.mix", RunStatus::NoInputPattern, "KI2ファイル名を指定してください。", false},
        {"", "a.mx", RunStatus::NoInputPattern, "KI2ファイル名を指定してください。", false},
        {dir / "*.ki2", ".mix", RunStatus::BadOutputName, "組盤形式ファイル名が異常です。", false},
        {dir / "*.ki2", "a.mx", RunStatus::BadOutputName, "組盤形式ファイル名が異常です。", false},
        {dir / "*.ki2", dir / "none/o.mix", RunStatus::CannotCreate, dir / "none/o.mix" + "が作成出来ません。", false},
        {dir / "*.txt", dir / "o.mix", RunStatus::NoMatchingFiles, "変換対象ファイルが存在しません。", true},
        {dir / "none/*.ki2", dir / "o.mix", RunStatus::NoMatchingFiles, "変換対象ファイルが存在しません。", true},
        {dir / "empty/", dir / "o.mix", RunStatus::NoMatchingFiles, "変換対象ファイルが存在しません。", true},
        {dir / "empty/.*", dir / "o.mix", RunStatus::NoMatchingFiles, "変換対象ファイルが存在しません。", true},
        // A directory and a file without a game are names that match but are not converted.
        {dir / "*.ki2", dir / "o.mix", RunStatus::Converted, "0件変換しました。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern + " -> " + c.output);
        fs::remove(dir / "o.mix");
        fs::remove(dir / "o.mKF");
        if (c.existing) {
            test::WriteFile(dir / "o.mix", junk);
            test::WriteFile(dir / "o.mKF", junk);
        }
        GameState state;
        const RunOutcome out = RunBatchConversion(c.pattern, c.output, state);
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.count, 0);
        EXPECT_EQ(out.converted(), c.status == RunStatus::Converted);
        if (c.existing) {
            EXPECT_EQ(test::ReadFile(dir / "o.mix"), out.converted() ? std::string(40, '\0') : junk);
            EXPECT_EQ(test::ReadFile(dir / "o.mKF"), out.converted() ? "" : junk);
        } else {
            EXPECT_FALSE(fs::exists(dir / "o.mix"));
            EXPECT_FALSE(fs::exists(dir / "o.mKF"));
        }
    }
    EXPECT_FALSE(fs::exists("a.mx"));
    EXPECT_FALSE(fs::exists(".mix"));
}

TEST(BatchRun, MoveFileCannotBeCreated) {
    Folder run;
    WriteGame(run.dir / "1.ki2", "A");
    test::WriteFile(run.dir / "out.mix", "old contents");
    fs::create_directory(run.dir / "out.mKF");
    const RunOutcome out = run();
    EXPECT_EQ(out.status, RunStatus::CannotCreate);
    EXPECT_EQ(out.message, run.dir / "out.mKF" + "が作成出来ません。");
    EXPECT_EQ(run.List(), "old contents");
}

TEST(BatchRun, MoveFilePathReplacesTheLastTwoBytes) {
    EXPECT_EQ(MoveFilePath("games.mix"), "games.mKF");
    EXPECT_EQ(MoveFilePath("data.db"), "data.KF");
    EXPECT_EQ(MoveFilePath("a.mix"), "a.mKF");
    EXPECT_EQ(MoveFilePath(Sjis("棋譜")), Sjis("棋") + "KF");  // bytes, not characters
}

// Relative paths are taken from the current directory; a five-byte output name is long enough.
TEST(BatchRun, RelativePathsAndTheShortestOutputName) {
    test::TempDir dir;
    fs::create_directory(dir / "games");
    WriteGame(dir / "games/1.ki2", "A");
    WriteGame(dir / "2.ki2", "B");
    InDirectory here(dir.path());
    GameState state;
    EXPECT_EQ(RunBatchConversion("games/*.ki2", "a.mix", state).count, 1);
    EXPECT_EQ(test::ReadFile(dir / "a.mix").size(), 80u);
    EXPECT_EQ(test::ReadFile(dir / "a.mKF").size(), 512u);
    EXPECT_EQ(RunBatchConversion("*.ki2", "a.mix", state).count, 1);
    EXPECT_EQ(EntryOf(test::ReadFile(dir / "a.mix"), 0).firstName, "B");
}

// Paths and messages are not bound to 260 bytes (on POSIX).
TEST(BatchRun, LongPaths) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps paths within MAX_PATH (win32_platform_test.cpp)";
#else
    test::TempDir dir;
    std::string deep = dir.path().string();
    for (int i = 0; i < 4; ++i) deep += "/" + std::string(100, 'd');
    fs::create_directories(deep);
    WriteGame(deep + "/1.ki2", "A");
    GameState state;
    EXPECT_EQ(RunBatchConversion(deep + "/*.ki2", deep + "/out.mix", state).count, 1);
    EXPECT_EQ(test::ReadFile(deep + "/out.mKF").size(), 512u);
    const std::string missing = deep + "/none/" + std::string(200, 'o') + ".mix";
    EXPECT_EQ(RunBatchConversion(deep + "/*.ki2", missing, state).message, missing + "が作成出来ません。");
#endif
}

// The game header and the move result are never reset; the move block is cleared once a run.
TEST(BatchRun, StateCarriesAcrossFilesAndRuns) {
    Folder run;
    WriteKi2(run.dir / "1.ki2", {"開始日時：2007/12/24", "先手：Long Name", "後手：Second", test::kSixMoves,
                                 "▲７八金    △３二金    ▲６九玉    △４一玉", "まで10手で後手の勝ち"});
    WriteKi2(run.dir / "2.ki2", {"開始日時：2001/2/3", "対局者：nobody"});  // not converted, sets the date
    WriteKi2(run.dir / "3.ki2", {"先手：Only first", "▲７六歩"});           // read up to 先手 (1)
    WriteKi2(run.dir / "4.ki2", {"先手：P", "後手：Q", "まで0手で中断"});   // no move
    WriteKi2(run.dir / "5.ki2", {"先手：R", "後手：S", "▲同　歩    △５四歩    ▲５八飛"});
    ASSERT_EQ(run().count, 4);
    const std::string list = run.List(), moves = run.Moves();
    const GameEntry e1 = EntryOf(list, 1), e2 = EntryOf(list, 2);
    EXPECT_EQ(EntryOf(list, 0).year, 2007);
    EXPECT_EQ(e1.year, 2001);  // from the file that was not converted
    EXPECT_EQ(e1.day, 3);
    EXPECT_EQ(e1.firstName, "Only first");
    EXPECT_EQ(e1.secondName, "Second");  // the rest is the previous game's
    EXPECT_EQ(e1.result, 2);
    // Games 2 and 3 store no move: their blocks end at slot 0, the rest as the ten-move game left it.
    for (int g : {1, 2}) {
        EXPECT_EQ(moves[512 * g], '\0');
        EXPECT_EQ(moves.substr(512 * g + 1, 511), moves.substr(1, 511));
    }
    EXPECT_EQ(e2.result, 0);
    // 同 of the first move goes to the last destination of the game before (４一) : a drop there.
    EXPECT_EQ(StoredMoves(BlockOf(moves, 3), 3), (Moves{"P*4a", "5c5d", "2h5h"}));
    EXPECT_EQ(moves.substr(3 * 512 + 6, 1), std::string(1, '\0'));
    EXPECT_EQ(moves.substr(3 * 512 + 7, 14), moves.substr(7, 14));  // the ten-move game's tail
    EXPECT_EQ(moves.substr(3 * 512 + 21), std::string(512 - 21, '\0'));
    EXPECT_EQ(list.substr(40 + 3 * 40, 12), std::string("R\0ly first\0\0", 12));

    // The next run starts from a cleared block, but with the header and move result as they were.
    for (int i = 1; i <= 5; ++i) fs::remove(run.dir / (std::to_string(i) + ".ki2"));
    WriteKi2(run.dir / "6.ki2", {"先手：T", "後手：U", "▲同　金"});
    ASSERT_EQ(run().count, 1);
    const std::string list2 = run.List(), moves2 = run.Moves();
    EXPECT_EQ(list2.size(), 80u);
    EXPECT_EQ(moves2.size(), 512u);
    EXPECT_EQ(EntryOf(list2, 0).year, 2001);
    EXPECT_EQ(StoredMoves(BlockOf(moves2, 0), 1), (Moves{"4i5h"}));  // 同 is ５八, the last run's last move
    EXPECT_EQ(moves2.substr(2), std::string(510, '\0'));
}

// Names are visited with ASCII letters compared as capitals, ties broken byte by byte.
TEST(Enumeration, ListingOrder) {
#ifdef _WIN32
    GTEST_SKIP()
        << "the listing order of name_rules.h; on Windows the system gives the order (win32_platform_test.cpp)";
#else
    Folder run;
    const std::vector<std::string> order = {"A.ki2", "a.ki2",  "ab.ki2", "B.ki2", "b.ki2",
                                            "Z.ki2", "z_.ki2", "[.ki2",  "_.ki2", "表.ki2"};
    for (auto it = order.rbegin(); it != order.rend(); ++it) WriteGame(run.dir / *it, *it);
    ASSERT_EQ(run().count, static_cast<int>(order.size()));
    const std::string list = run.List();
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(EntryOf(list, i).firstName, Sjis(order[i]));

#endif
}

// Only regular files are read (a symbolic link to one counts); a directory or FIFO never blocks the run.
TEST(Enumeration, OnlyRegularFilesAreRead) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and symbolic links made by any user are POSIX features";
#else
    Folder run;
    WriteGame(run.dir / "1.ki2", "A");
    fs::create_directory(run.dir / "2.ki2");
    ASSERT_EQ(::mkfifo((run.dir / "3.ki2").c_str(), 0600), 0);
    fs::create_symlink(run.dir / "1.ki2", run.dir / "4.ki2");
    fs::create_symlink(run.dir / "2.ki2", run.dir / "5.ki2");
    const RunOutcome out = run();
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(run.List().size(), 120u);
#endif
}

// An output path ending in "KF" names the move file too: it cannot be opened twice.
TEST(ExclusiveOpening, OutputPathEndingInKF) {
    test::TempDir dir;
    WriteGame(dir / "1.ki2", "A");
    GameState state;
    const RunOutcome out = RunBatchConversion(dir / "*.ki2", dir / "outKF", state);
    EXPECT_EQ(out.status, RunStatus::CannotCreate);
    EXPECT_EQ(out.message, dir / "outKF" + "が作成出来ません。");
    EXPECT_FALSE(fs::exists(dir / "outKF"));
    test::WriteFile(dir / "outKF", "old");
    EXPECT_EQ(RunBatchConversion(dir / "*.ki2", dir / "outKF", state).message, dir / "outKF" + "が作成出来ません。");
    EXPECT_EQ(test::ReadFile(dir / "outKF"), "old");
}

// A pattern that matches the run's own output files does not read them, and writes them whole.
TEST(ExclusiveOpening, PatternMatchingTheOutputFiles) {
    Folder run;
    WriteGame(run.dir / "1.ki2", "A");
    WriteGame(run.dir / "2.ki2", "B");
    ASSERT_EQ(run("*").count, 2);
    ASSERT_EQ(run("*").count, 2);
    EXPECT_EQ(run.List().size(), 120u);
    EXPECT_EQ(run.Moves().size(), 1024u);

    // The targets' own names count as matched whether or not they exist, and are never read.
    Folder only;
    for (int existing = 0; existing < 2; ++existing) {
        const RunOutcome out = only("out.m??");
        EXPECT_EQ(out.message, "0件変換しました。") << existing;
        EXPECT_EQ(only.List(), std::string(40, '\0'));
    }
    EXPECT_EQ(only("out.mix").message, "0件変換しました。");
}

// A KI2 file that someone else holds under an exclusive lock is skipped; a shared lock does not stop
// the reader.
TEST(ExclusiveOpening, LockedInputIsSkipped) {
#ifdef _WIN32
    GTEST_SKIP() << "flock; share modes on Windows are in win32_platform_test.cpp";
#else
    Folder run;
    WriteGame(run.dir / "1.ki2", "A");
    WriteGame(run.dir / "2.ki2", "B");
    const int fd = ::open((run.dir / "1.ki2").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    RunOutcome out = run();
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(EntryOf(run.List(), 0).firstName, "B");
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_EQ(run().count, 2);
    ::close(fd);
#endif
}

// An output file that someone else holds is neither truncated nor written.
TEST(ExclusiveOpening, LockedOutputIsLeftAlone) {
#ifdef _WIN32
    GTEST_SKIP() << "flock; share modes on Windows are in win32_platform_test.cpp";
#else
    Folder run;
    WriteGame(run.dir / "1.ki2", "A");
    for (const char* name : {"out.mix", "out.mKF"}) {
        test::WriteFile(run.dir / "out.mix", "old list");
        test::WriteFile(run.dir / "out.mKF", "old moves");
        const int fd = ::open((run.dir / name).c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);
        const RunOutcome out = run();
        ::close(fd);
        SCOPED_TRACE(name);
        EXPECT_EQ(out.status, RunStatus::CannotCreate);
        EXPECT_EQ(out.message, run.dir / name + "が作成出来ません。");
        EXPECT_EQ(run.Moves(), "old moves");
        EXPECT_EQ(run.List(), "old list");
    }
#endif
}

}  // namespace
}  // namespace kumiban
