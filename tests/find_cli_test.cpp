// kumiban-cli find, export --games, merge and convert --append run as a program on the database whose
// answers are known (tests/find_fixture.h): the lines and exit statuses of find and its usage errors,
// the games export writes for a list and the lists it refuses, merged and appended pairs byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/game_files.h"
#include "convert/language.h"
#include "convert/transcode.h"
#include "tests/find_fixture.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;
namespace kp = test::known_position;
using test::CliRun;

// Text as kumiban-cli takes it on the command line and gives it on a stream: UTF-8 on POSIX, the ANSI
// code page (932 under the tests) on Windows.
// The lines kumiban-cli adds beside messages are in the language of the locale (C under the tests) or
// of the code page.
#ifdef _WIN32
std::string Arg(const std::string& utf8) { return test::Sjis(utf8); }
std::string Shown(const std::string& bytes) { return ShiftJisAsUtf8(bytes); }
constexpr Language kLanguage = Language::Japanese;
#else
std::string Arg(const std::string& utf8) { return utf8; }
std::string Shown(const std::string& bytes) { return bytes; }
constexpr Language kLanguage = Language::English;
#endif

std::string Said(Phrase phrase, std::initializer_list<std::string_view> fields = {}) {
    return Say(kLanguage, phrase, fields);
}

CliRun Cli(const std::vector<std::string>& args) {
    CliRun run = test::RunCliProgram(args);
    run.out = Shown(run.out);
    run.err = Shown(run.err);
    return run;
}

struct KnownFiles {
    test::TempDir dir;
    std::string list = dir / "known.mix";
    KnownFiles() {
        const test::KnownPair pair = test::MakeKnownPair();
        test::WriteFile(list, pair.list);
        test::WriteFile(MoveFilePath(list), pair.moves);
    }
    // The header lines of dump, by game number.
    std::vector<std::string> DumpHeaders() const {
        std::vector<std::string> headers;
        for (const std::string& line : test::Lines(Cli({"dump", list}).out))
            if (line.starts_with("#")) headers.push_back(line);
        return headers;
    }
};

TEST(FindCli, LinesAsDumpBeginsAGameWithThePly) {
    KnownFiles known;
    const std::vector<std::string> headers = known.DumpHeaders();
    ASSERT_EQ(headers.size(), test::KnownGames().size());
    CliRun run = Cli({"find", "--player", Arg("羽生善治"), known.list});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::Lines(run.out),
              (std::vector<std::string>{headers[0], headers[1], headers[7], headers[8], headers[9]}));

    run = Cli({"find", "--position", kp::After26, known.list});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::Lines(run.out),
              (std::vector<std::string>{headers[0] + " ply=3", headers[1] + " ply=3", headers[5] + " ply=3",
                                        headers[6] + " ply=255", headers[9] + " ply=3"}));
    // The same with "sfen" before it and without the move number, and as numbers only.
    const std::string sfen = kp::After26;
    run = Cli({"find", "--numbers", "--position=sfen " + sfen.substr(0, sfen.rfind(' ')), known.list});
    EXPECT_EQ(run.out, "1\n2\n6\n7\n10\n");

    run = Cli({"find", "--second", Arg("羽生善治"), "--result", "second", known.list});
    EXPECT_EQ(run.out, headers[1] + "\n" + headers[8] + "\n");
}

TEST(FindCli, TheFirstMovesInOneWordOrInSeveral) {
    KnownFiles known;
    for (const std::vector<std::string>& moves :
         std::vector<std::vector<std::string>>{{"--moves", "7g7f", "3c3d"},
                                               {"--moves", "7g7f 3c3d"},
                                               {"--moves=7g7f,3c3d"},
                                               {"--moves", "7g7f", "3c3d", "--"}}) {
        std::vector<std::string> args{"find", "--numbers"};
        args.insert(args.end(), moves.begin(), moves.end());
        args.push_back(known.list);
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 0) << moves.back() << ": " << run.err;
        EXPECT_EQ(run.out, "1\n4\n5\n6\n") << moves.size();
    }
}

TEST(FindCli, ExitStatusesAndUsageErrors) {
    KnownFiles known;
    const std::string list = known.list, missing = known.dir / "missing.mix";
    test::WriteFile(known.dir / "short.mix", test::ReadFile(list).substr(0, 100));
    test::WriteFile(known.dir / "short.mKF", test::ReadFile(MoveFilePath(list)));
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;  // a part of standard error
    } cases[] = {
        {{"find", list}, 0, ""},
        {{"find", "--player", Arg("升田"), "--from", "2000-01-01", list}, 1, ""},
        {{"find", "--position", kp::OneBishop, list}, 1, ""},
        {{"find", list, list}, 2, Said(Phrase::FindTakesOneList)},
        {{"find"}, 2, Said(Phrase::FindTakesOneList)},
        {{"find", "--result", "draw", list}, 2, Said(Phrase::NotAResult, {"draw"})},
        {{"find", "--from", "2020-02-30", list}, 2, Said(Phrase::NotADate, {"2020-02-30"})},
        {{"find", "--from", "2021-01-01", "--to", "2020-12-31", list},
         2,
         Said(Phrase::FromAfterTo, {"2021-01-01", "2020-12-31"})},
        {{"find", "--position", "9/9/9 b -", list},
         2,
         Said(Phrase::NotAPosition, {"9/9/9 b -", "the board does not hold 9 ranks of 9 squares"})},
        {{"find", "--moves", "7g7e5", list}, 2, Said(Phrase::NotAUsiMove, {"7g7e5"})},
        {{"find", "--moves", list}, 2, Said(Phrase::NotAUsiMove, {list})},
        {{"find", "--player", "a", "--player", "b", list}, 2, Said(Phrase::OptionTwice, {"--player"})},
        {{"find", "--frist", "a", list}, 2, Said(Phrase::UnknownOption, {"--frist"})},
        {{"find", "--player"}, 2, Said(Phrase::ValueNeeded, {"--player"})},
#ifndef _WIN32  // the ANSI code page cannot say it either
        {{"find", "--player", Arg("羽生☃"), list}, 2, Said(Phrase::NoShiftJisText, {"--player", "羽生☃"})},
#endif
        {{"find", missing}, 2, "cannot read the game list file"},
        {{"find", known.dir / "short.mix"}, 2, "do not fit together"},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args.back() << ": " << run.err;
        if (c.status == 1) {
            EXPECT_EQ(run.out, "");
        }
    }
}

// ---- export --games ---------------------------------------------------------------------------------

TEST(ExportGames, OnlyTheGamesListedInTheirOrder) {
    KnownFiles known;
    const struct {
        std::string list;
        std::vector<std::string> files;
    } cases[] = {
        {"1-3,5", {"000001.kif", "000002.kif", "000003.kif", "000005.kif"}},
        {"5,1-3", {"000001.kif", "000002.kif", "000003.kif", "000005.kif"}},
        {"10-", {"000010.kif", "000011.kif"}},
        {"2,2,1-2", {"000001.kif", "000002.kif"}},
        {"11", {"000011.kif"}},
        {"12-", {}},
    };
    for (const auto& c : cases) {
        test::TempDir out;
        const CliRun run = Cli({"export", "--to", "kif", "--games", c.list, known.list, out.path().string()});
        // Game 5 breaks at its third move: written up to there, exit 1.
        const bool broken = c.list.find('5') != std::string::npos;
        EXPECT_EQ(run.status, broken ? 1 : 0) << c.list << ": " << run.err;
        EXPECT_EQ(test::Names(out.path()), c.files) << c.list;
    }
    // Each game the same as in an export of all.
    test::TempDir all, some;
    Cli({"export", "--to", "kif", known.list, all.path().string()});
    Cli({"export", "--to", "kif", "--games=2,9", known.list, some.path().string()});
    for (const char* name : {"000002.kif", "000009.kif"})
        EXPECT_EQ(test::ReadFile(some / name), test::ReadFile(all / name)) << name;
    // On standard output, the records of the games listed one after the other.
    const CliRun usi = Cli({"export", "--to", "usi", "--games", "2-3", known.list, "-"});
    EXPECT_EQ(usi.out, "position startpos moves 2g2f 3c3d 7g7f\nposition startpos\n");
}

TEST(ExportGames, ListsThatNameNoGamesWriteNothing) {
    KnownFiles known;
    const struct {
        std::string list;
        int status;
        std::string err;
    } cases[] = {
        {"0", 2, Said(Phrase::NotAGameList, {"0"})},
        {"3-1", 2, Said(Phrase::NotAGameList, {"3-1"})},
        {"a", 2, Said(Phrase::NotAGameList, {"a"})},
        {"1,,2", 2, Said(Phrase::NotAGameList, {"1,,2"})},
        {"", 2, Said(Phrase::NotAGameList, {""})},
        {"1-2-3", 2, Said(Phrase::NotAGameList, {"1-2-3"})},
        {"-3", 2, Said(Phrase::NotAGameList, {"-3"})},
        {" 1", 2, Said(Phrase::NotAGameList, {" 1"})},
        {"12", 1, "game 12 is not in"},
        {"9-13", 1, "game 12 is not in"},
    };
    for (const auto& c : cases) {
        test::TempDir out;
        const CliRun run = Cli({"export", "--to", "kif", "--games", c.list, known.list, out.path().string()});
        EXPECT_EQ(run.status, c.status) << "[" << c.list << "] " << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << "[" << c.list << "] " << run.err;
        EXPECT_TRUE(test::Names(out.path()).empty()) << c.list;
    }
}

// ---- merge and convert --append ---------------------------------------------------------------------

// The samples in two runs, and in one run that takes the second folder's games on a fresh game state.
struct TwoBatches {
    test::TempDir dir;
    std::string first = dir / "first.mix", second = dir / "second.mix";
    std::string firstPattern = test::SamplesDir() + "/ki2/real0*.ki2",
                secondPattern = test::SamplesDir() + "/ki2/real1*.ki2";
    TwoBatches() {
        EXPECT_EQ(Cli({"convert", "--quiet", firstPattern, first}).status, 0);
        EXPECT_EQ(Cli({"convert", "--quiet", secondPattern, second}).status, 0);
    }
    // The pair of both, as one list and one move file of both lists' games in order.
    test::KnownPair Joined() const {
        return test::JoinedPairs({test::ReadFile(first), test::ReadFile(MoveFilePath(first))},
                                 {test::ReadFile(second), test::ReadFile(MoveFilePath(second))});
    }
};

TEST(Merge, TheGamesOfEveryListInOrder) {
    TwoBatches b;
    const std::string out = b.dir / "all.mix";
    CliRun run = Cli({"merge", out, b.first, b.second});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Said(Phrase::Merged, {"19", "2", out}) + "\n");
    const auto [list, moves] = b.Joined();
    EXPECT_EQ(test::ReadFile(out), list);
    EXPECT_EQ(test::ReadFile(MoveFilePath(out)), moves);
    // Over an existing pair, the same; a list of 0 games adds nothing; the same list twice, twice.
    const std::string none = b.dir / "none.mix";
    test::WriteFile(none, std::string(kListHeaderSize, '\0') + "anything");
    test::WriteFile(MoveFilePath(none), "");
    run = Cli({"merge", out, b.first, none, b.second});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::ReadFile(out), list);
    run = Cli({"merge", out, b.second, b.second});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::ListCountOf(test::ReadFile(out)), 20);
}

TEST(Merge, RefusalsLeaveTheOutputAsItWas) {
    TwoBatches b;
    const std::string out = b.dir / "out.mix", unfit = b.dir / "unfit.mix";
    test::WriteFile(out, "old list");
    test::WriteFile(MoveFilePath(out), "old moves");
    test::WriteFile(unfit, test::ReadFile(b.first).substr(0, 80));
    test::WriteFile(MoveFilePath(unfit), test::ReadFile(MoveFilePath(b.first)));
    const std::string firstMoves = MoveFilePath(b.first);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"merge", b.first, b.first, b.second}, 2, Said(Phrase::OutputIsInput, {b.first, b.first})},
        {{"merge", b.first, b.second, b.first}, 2, Said(Phrase::OutputIsInput, {b.first, b.first})},
        {{"merge", firstMoves, b.first}, 2, Said(Phrase::OutputIsInput, {firstMoves, b.first})},
        {{"merge", out}, 2, Said(Phrase::MergeNeedsPaths)},
        {{"merge", "--frob", out, b.first}, 2, Said(Phrase::UnknownOption, {"--frob"})},
        {{"merge", out, b.first, b.dir / "missing.mix"}, 1, "cannot read the game list file"},
        {{"merge", out, b.first, unfit}, 1, "do not fit together"},
        {{"merge", b.dir / "x", b.first}, 1, "names no game list file"},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args.back() << ": " << run.err;
        EXPECT_EQ(test::ReadFile(out), "old list");
        EXPECT_EQ(test::ReadFile(MoveFilePath(out)), "old moves");
        EXPECT_EQ(test::ListCountOf(test::ReadFile(b.first)), 9);
    }
    // Nothing but the files the test made.
    for (const auto& entry : fs::directory_iterator(b.dir.path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".kumiban-tmp")) << entry.path();
}

TEST(ConvertAppend, TheNewGamesBehindThoseOfThePair) {
    TwoBatches b;
    const std::string out = b.dir / "out.mix";
    // Without a pair: a plain run.
    CliRun run = Cli({"convert", "--append", "--quiet", b.firstPattern, out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "9件変換しました。\n");
    EXPECT_EQ(test::ReadFile(out), test::ReadFile(b.first));
    EXPECT_EQ(test::ReadFile(MoveFilePath(out)), test::ReadFile(MoveFilePath(b.first)));
    // With one: its games, then the new ones as a run of their own makes them; the message counts these.
    run = Cli({"convert", "--append", "--quiet", b.secondPattern, out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "10件変換しました。\n");
    const auto [list, moves] = b.Joined();
    EXPECT_EQ(test::ReadFile(out), list);
    EXPECT_EQ(test::ReadFile(MoveFilePath(out)), moves);
    // The report numbers the new games as the list does: from 20 on.
    run = Cli({"convert", "--append", "--report", "-", b.firstPattern, out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(test::Lines(run.out).at(0).find("\"games\":[{\"game\":20,"), std::string::npos) << run.out;
    // A list of 0 games (what a killed run may leave) holds none, whatever follows its header.
    test::WriteFile(out, std::string(kListHeaderSize, '\0') + "anything");
    run = Cli({"convert", "--append", "--quiet", b.firstPattern, out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::ReadFile(out), test::ReadFile(b.first));
}

TEST(ConvertAppend, APairThatDoesNotFitIsLeftAsItIs) {
    TwoBatches b;
    const std::string first = test::ReadFile(b.first), firstMoves = test::ReadFile(MoveFilePath(b.first));
    const struct {
        const char* what;
        std::string list, moves;
        std::string reason;
    } cases[] = {
        {"a list shorter than its count says", first.substr(0, 120), firstMoves,
         "the game list file holds 120 bytes, but its count of 9 games needs 400 bytes"},
        {"a list longer than its count says", first + "x", firstMoves,
         "the game list file holds 401 bytes, but its count of 9 games needs 400 bytes"},
        {"a move file too short", first, firstMoves.substr(0, 4000),
         "the move file holds 4000 bytes, but 9 games need 4608 bytes"},
        {"no move file", first, "", "the move file holds 0 bytes, but 9 games need 4608 bytes"},
        {"a list shorter than its header", "0123", "",
         "the game list file holds 4 bytes, less than its 40-byte header"},
        {"a negative count", std::string("\xFF\xFF\xFF\xFF", 4) + first.substr(4), firstMoves,
         "the game list file gives a negative count of games (-1)"},
    };
    for (const auto& c : cases) {
        const std::string out = b.dir / "out.mix";
        test::WriteFile(out, c.list);
        if (std::string(c.what) == "no move file") fs::remove(MoveFilePath(out));
        else test::WriteFile(MoveFilePath(out), c.moves);
        const CliRun run = Cli({"convert", "--append", "--quiet", b.secondPattern, out});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.err, out + "が読み込み出来ません。\nkumiban-cli: " + out + ": " + out + " and " +
                               MoveFilePath(out) + " do not fit together: " + c.reason + "\n")
            << c.what;
        EXPECT_EQ(test::ReadFile(out), c.list) << c.what;
        EXPECT_EQ(fs::exists(MoveFilePath(out)), std::string(c.what) != "no move file") << c.what;
        if (fs::exists(MoveFilePath(out))) {
            EXPECT_EQ(test::ReadFile(MoveFilePath(out)), c.moves) << c.what;
        }
        fs::remove(MoveFilePath(out));
    }
}

}  // namespace
}  // namespace kumiban
