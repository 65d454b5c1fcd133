// kumiban-cli export run as a program: the records of the sample games read back by small readers of
// each format and compared with the moves played; files never put over existing ones; standard
// output; games that cannot be played whole; names; failed writes; usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "convert/transcode.h"
#include "tests/export_fixture.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using namespace test;

CliRun RunCli(const std::vector<std::string>& args) { return RunCliProgram(args); }

// ---- The samples, format by format ---------------------------------------------------------------

TEST(ExportRecords, SamplesAgreeWithTheMovesPlayed) {
    Samples samples;
    struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* extension;
        bool sjis;
        std::vector<std::string> (*read)(const std::string&);
    };
    const Case cases[] = {
        {"KIF, Shift-JIS", {"--to", "kif"}, ".kif", true, ReadKif},
        {"KIF, UTF-8", {"--to", "kif", "--encoding", "utf8"}, ".kifu", false, ReadKif},
        {"CSA", {"--to", "csa"}, ".csa", true, ReadCsa},
        {"CSA, UTF-8", {"--to", "csa", "--encoding=utf8"}, ".csa", false, ReadCsa},
    };
    for (const Case& c : cases) {
        test::TempDir out;
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {samples.list, out.path().string()});
        const CliRun run = RunCli(args);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.what;
        ASSERT_EQ(Names(out.path()).size(), 28u) << c.what;
        for (int game = 1; game <= 28; ++game) {
            char name[32];
            std::snprintf(name, sizeof name, "%06d%s", game, c.extension);
            const std::string bytes = test::ReadFile(out / name);
            const std::string text = c.sjis ? ShiftJisAsUtf8(bytes) : bytes;
            EXPECT_EQ(c.sjis ? test::Sjis(text) : text, bytes) << c.what << " " << name << ": not all of it is text";
            EXPECT_EQ(c.read(text), ExpectedMoves(game)) << c.what << " " << name;
        }
    }
    test::TempDir out;
    const CliRun run = RunCli({"export", "--to", "usi", samples.list, out.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Names(out.path()), std::vector<std::string>{"samples.usi"});
    const std::vector<std::string> lines = Lines(test::ReadFile(out / "samples.usi"));
    ASSERT_EQ(lines.size(), 28u);
    for (int game = 1; game <= 28; ++game)
        EXPECT_EQ(ReadUsiLine(lines[game - 1]), ExpectedMoves(game)) << "USI, game " << game;
}

// The header and the end of the first sample (板谷四郎八段 against 大山康晴八段, 1950/05/16, 232 moves,
// the second player won) in each record.
TEST(ExportRecords, HeaderAndResultOfEachFormat) {
    Samples samples;
    struct Case {
        const char* format;
        std::vector<std::string> head, tail;
    };
    const Case cases[] = {
        {"kif",
         {"開始日時：1950/05/16", "手合割：平手", "先手：板谷四郎八段", "後手：大山康晴八段",
          "手数----指手---------消費時間--", "   1 ２六歩(27)", "   2 ８四歩(83)"},
         {" 231 同　馬(68)", " 232 ６七銀打", " 233 投了", "まで232手で後手の勝ち"}},
        {"ki2",
         {"開始日時：1950/05/16", "手合割：平手", "先手：板谷四郎八段", "後手：大山康晴八段",
          "▲２六歩    △８四歩    ▲２五歩    △３二金    ▲７六歩    △３四歩"},
         {"▲９一歩成    △７七桂成    ▲同　馬    △６七銀", "まで232手で後手の勝ち"}},
        {"csa",
         {"'CSA encoding=UTF-8", "V3.0", "N+板谷四郎八段", "N-大山康晴八段", "$START_TIME:1950/05/16", "PI", "+",
          "+2726FU", "-8384FU"},
         {"+6877UM", "-0067GI", "%TORYO"}},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli({"export", "--to", c.format, "--encoding", "utf8", samples.list, "-"});
        ASSERT_EQ(run.status, 0) << c.format << ": " << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_GT(lines.size(), c.head.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.head.size()), c.head) << c.format;
        // The first record ends where the second begins.
        const std::string start = c.head[0].substr(0, c.head[0].find('/') - 4);  // "開始日時：" or CSA's first line
        const auto second =
            std::find_if(lines.begin() + 1, lines.end(), [&](const std::string& l) { return l.starts_with(start); });
        ASSERT_NE(second, lines.end()) << c.format;
        const auto end = second - 1;  // the separator line
        EXPECT_EQ(*end, std::string(c.format) == "csa" ? "/" : "") << c.format << ": separator";
        EXPECT_EQ(std::vector<std::string>(end - c.tail.size(), end), c.tail) << c.format;
    }
}

TEST(ExportUnplayable, WrittenUpToTheMoveBefore) {
    struct Case {
        const char* what;
        MoveCode bad;  // played as move 3, after ▲７六歩 △３四歩
        const char* reason;
    };
    const Case cases[] = {
        {"a square number outside 1..81", {Sq(5, 5), 90}, "a square number outside 1..81"},
        {"a drop of a piece not in hand", {Sq(5, 5), DropOf(Bishop)}, "a drop of a piece the side does not hold"},
        {"a drop kind outside 1..7", {Sq(5, 5), DropOf(0)}, "no piece can be dropped so"},
        // Named before the bishop the side does not hold.
        {"a drop marked promoting", {128 + Sq(5, 5), DropOf(Bishop)}, "no piece can be dropped so"},
        {"a source without the side's piece",
         {Sq(5, 5), Sq(5, 5)},
         "the source square holds no piece of the side to move"},
        {"a source with the other side's piece",
         {Sq(3, 5), Sq(3, 4)},
         "the source square holds no piece of the side to move"},
        {"onto the side's own piece", {Sq(5, 9), Sq(6, 9)}, "a move onto the side's own piece"},
        {"a gold promoting", {128 + Sq(5, 8), Sq(4, 9)}, "a promotion of a piece that cannot promote"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string list = WritePair(
            dir, {{.codes = {{Sq(7, 6), Sq(7, 7)}, {Sq(3, 4), Sq(3, 3)}, c.bad, {Sq(2, 6), Sq(2, 7)}}, .result = 1}});
        for (const char* format : {"kif", "ki2", "csa", "usi"}) {
            const CliRun run = RunCli({"export", "--to", format, "--encoding", "utf8", list, "-"});
            EXPECT_EQ(run.status, 1) << c.what << ", " << format;
            const std::string note = "move 3 (code " +
                                     [&] {
                                         char hex[8];
                                         std::snprintf(hex, sizeof hex, "%02X %02X", c.bad[0], c.bad[1]);
                                         return std::string(hex);
                                     }() +
                                     ") cannot be played: " + c.reason + "; the game is written up to move 2";
            EXPECT_EQ(run.err, "kumiban-cli: export: game 1: " + note +
                                   "\nkumiban-cli: export: " + CliSays(Phrase::ExportNotWhole, {"1", "1", "1"}) + "\n")
                << c.what << ", " << format;
            const std::string f = format;
            if (f == "usi") {
                EXPECT_EQ(run.out, "position startpos moves 7g7f 3c3d\n") << c.what;
            } else if (f == "kif") {
                EXPECT_TRUE(Has(run.out, "   2 ３四歩(33)\n*" + note + "\nまで2手で先手の勝ち\n")) << c.what << run.out;
            } else if (f == "ki2") {
                EXPECT_TRUE(Has(run.out, "▲７六歩    △３四歩\n*" + note + "\nまで2手で先手の勝ち\n"))
                    << c.what << run.out;
            } else {
                EXPECT_TRUE(Has(run.out, "-3334FU\n'" + note + "\n'まで2手で先手の勝ち\n")) << c.what << run.out;
            }
        }
    }
}

// The two checks that need the position's lines: the piece's movement and its own king.
TEST(ExportUnplayable, MovementAndKing) {
    struct Case {
        const char* what;
        std::vector<MoveCode> codes;
        const char* note;
        const char* usi;
    };
    const MoveCode p76{Sq(7, 6), Sq(7, 7)}, p34{Sq(3, 4), Sq(3, 3)};
    const Case cases[] = {
        {"a pawn two squares on",
         {p76, p34, {Sq(2, 5), Sq(2, 7)}},
         "move 3 (code 26 38) cannot be played: the piece cannot move so",
         "7g7f 3c3d"},
        {"a bishop through a pawn",
         {{Sq(3, 3), Sq(8, 8)}},
         "move 1 (code 15 47) cannot be played: the piece cannot move so",
         ""},
        {"a knight jumping sideways",
         {{Sq(4, 8), Sq(2, 9)}},
         "move 1 (code 43 4A) cannot be played: the piece cannot move so",
         ""},
        // ▲７六歩 △３四歩 ▲６八玉 △８八角成, then the king steps next to the horse.
        {"the king beside the horse",
         {p76, p34, {Sq(6, 8), Sq(5, 9)}, {128 + Sq(8, 8), Sq(2, 2)}, {Sq(7, 7), Sq(6, 8)}},
         "move 5 (code 3D 45) cannot be played: it leaves the side's own king attacked",
         "7g7f 3c3d 5i6h 2b8h+"},
        // ▲７六歩 △３四歩 ▲２二角成 △同　銀 ▲４八銀 △９五角打, check; a drop elsewhere does not answer it.
        {"a drop that leaves the check",
         {p76,
          p34,
          {128 + Sq(2, 2), Sq(8, 8)},
          {Sq(2, 2), Sq(3, 1)},
          {Sq(4, 8), Sq(3, 9)},
          {Sq(9, 5), DropOf(Bishop)},
          {Sq(5, 5), DropOf(Bishop)}},
         "move 7 (code 29 86) cannot be played: it leaves the side's own king attacked",
         "7g7f 3c3d 8h2b+ 3a2b 3i4h B*9e"},
        // Against the rules, but a move that can be played and written as stored: so are a pawn left on the
        // last rank and a second pawn on a file.
        {"a promotion far from the far camp", {{128 + Sq(7, 6), Sq(7, 7)}}, "", "7g7f+"},
        // ▲７六歩 △３四歩 ▲７八金 △６六角 ▲７七金: legal, nothing of the mover's is attacked.
        {"a gold stepping up",
         {p76, p34, {Sq(7, 8), Sq(6, 9)}, {Sq(6, 6), Sq(2, 2)}, {Sq(7, 7), Sq(7, 8)}},
         "",
         "7g7f 3c3d 6i7h 2b6f 7h7g"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string list = WritePair(dir, {{.codes = c.codes}});
        const CliRun run = RunCli({"export", "--to", "usi", list, "-"});
        const std::string usi = std::string("position startpos") + (*c.usi ? " moves " : "") + c.usi + "\n";
        EXPECT_EQ(run.out, usi) << c.what;
        if (*c.note) {
            EXPECT_EQ(run.status, 1) << c.what;
            EXPECT_TRUE(Has(run.err, std::string("game 1: ") + c.note)) << c.what << ": " << run.err;
        } else {
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        }
    }
}

// ---- Files and folders ---------------------------------------------------------------------------

TEST(ExportFiles, NamesThatDoNotDecode) {
    test::TempDir dir;
    // 0x82 0xA0 is あ; a lead byte at the end and a byte that starts nothing do not decode.
    const std::string list =
        WritePair(dir, {{.first = "\x82\xA0\x82", .second = "x\xFDy", .codes = {}, .result = 0, .rawNames = true}});
    CliRun run = RunCli({"export", "--to", "kif", list, "-"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Has(run.out, "\x90\xE6\x8E\xE8\x81\x46\x82\xA0?\n")) << "先手：あ?";
    EXPECT_TRUE(Has(run.out, "\x8C\xE3\x8E\xE8\x81\x46x?y\n")) << "後手：x?y";
    EXPECT_EQ(run.err,
              "kumiban-cli: export: game 1: the first player's name holds bytes that are not Shift-JIS text; they are "
              "written as ?\n"
              "kumiban-cli: export: game 1: the second player's name holds bytes that are not Shift-JIS text; they are "
              "written as ?\n");
    run = RunCli({"export", "--to", "csa", "--encoding", "utf8", list, "-"});
    EXPECT_TRUE(Has(run.out, "N+あ\xEF\xBF\xBD\nN-x\xEF\xBF\xBDy\n")) << run.out;
}

// Many games through the threads that make and write the records: every file there, and every message
// in the order of the games.
TEST(ExportFiles, ManyGamesInOrder) {
    test::TempDir dir, out;
    std::vector<HandGame> games(3000);
    for (std::size_t g = 0; g < games.size(); ++g) {
        games[g].codes = {{Sq(7, 6), Sq(7, 7)}, {Sq(3, 4), Sq(3, 3)}};
        if (g % 7 == 3) games[g].codes.push_back({Sq(5, 5), Sq(5, 5)});  // from an empty square
    }
    const std::string list = WritePair(dir, games);
    const CliRun run = RunCli({"export", "--to", "ki2", list, out.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Names(out.path()).size(), games.size());
    std::vector<std::string> expected;
    for (std::size_t g = 3; g < games.size(); g += 7)
        expected.push_back("kumiban-cli: export: game " + std::to_string(g + 1) +
                           ": move 3 (code 29 29) cannot be played: the source square holds no piece of the side "
                           "to move; the game is written up to move 2");
    expected.push_back("kumiban-cli: export: " +
                       CliSays(Phrase::ExportNotWhole, {"429", "3000",
                                                        "4, 11, 18, 25, 32, 39, 46, 53, 60, 67, 74, 81, "
                                                        "88, 95, 102, 109, 116, 123, 130, 137, ..."}));
    EXPECT_EQ(Lines(run.err), expected);
    EXPECT_TRUE(ShiftJisAsUtf8(test::ReadFile(out / "003000.ki2")).starts_with("開始日時：2024/05/06\n"));
}

TEST(ExportFiles, StandardOutputAndEmptyLists) {
    test::TempDir dir, out;
    const std::string list = WritePair(dir, {{.codes = {{Sq(7, 6), Sq(7, 7)}}}, {}, {.codes = {{Sq(2, 6), Sq(2, 7)}}}});
    CliRun run = RunCli({"export", "--to", "csa", list, "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '/'), 2 + 3 * 2) << "two separators, three dates";
    EXPECT_TRUE(Has(run.out, "+7776FU\n/\nV2.2\n")) << run.out;
    run = RunCli({"export", "--to", "usi", list, "-"});
    EXPECT_EQ(run.out, "position startpos moves 7g7f\nposition startpos\nposition startpos moves 2g2f\n");

    const std::string none = WritePair(dir, {}, "none.mix");
    run = RunCli({"export", "--to", "kif", none, out.path().string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Names(out.path()).empty());
    run = RunCli({"export", "--to", "usi", none, out.path().string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(test::ReadFile(out / "none.usi"), "");
}

// A list whose count is 0 holds no games whatever follows its header (a run killed between its swaps
// leaves the new list, still counting 0, beside the old move file): the dump and the export read no
// games and succeed.
TEST(ExportFiles, AListOfCountZeroIsNoGamesWhateverFollows) {
    const struct {
        const char* what;
        std::size_t entries;  // bytes of the list behind its header
        std::size_t moves;    // bytes of the move file
    } cases[] = {
        {"the header alone", 0, 0},
        {"entries of another run behind it, and their move file", 3 * 40, 3 * 512},
        {"entries and no move blocks", 2 * 40, 0},
        {"a cut entry and a cut move block", 17, 100},
        {"more move blocks than entries", 40, 5 * 512},
    };
    for (const auto& c : cases) {
        test::TempDir dir, out;
        const std::string list = dir / "zero.mix";
        test::WriteFile(list, std::string(40, '\0') + std::string(c.entries, '\x82'));
        test::WriteFile(dir / "zero.mKF", std::string(c.moves, '\x15'));
        const std::vector<std::vector<std::string>> commands = {
            {"dump", list},
            {"dump", "--check", list},
            {"dump", "--usi", list},
            {"export", "--to", "kif", list, "-"},
            {"export", "--to", "kif", list, out.path().string()},
            {"export", "--to", "usi", list, out.path().string()},
        };
        for (const std::vector<std::string>& args : commands) {
            const CliRun run = RunCli(args);
            EXPECT_EQ(run.status, 0) << c.what << ": " << args[0] << " " << args[1] << ": " << run.err;
            EXPECT_EQ(run.out, "") << c.what;
            EXPECT_EQ(run.err, "") << c.what;
        }
        EXPECT_EQ(Names(out.path()), std::vector<std::string>{"zero.usi"}) << c.what;
        EXPECT_EQ(test::ReadFile(out / "zero.usi"), "") << c.what;
    }
}

}  // namespace
}  // namespace kumiban
