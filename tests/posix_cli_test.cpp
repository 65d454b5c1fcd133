// kumiban-cli run as a program: exit codes and streams, the conversion options, and the dump.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <string.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "convert/game_state.h"
#include "kumiban_version.h"
#include "tests/child_process.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;

using CliRun = test::ProgramEnd;
using test::Lines;
using test::Names;
using test::RunCli;

std::string Ki2(std::string_view firstName, std::string_view secondName, std::string_view moves,
                std::string_view dateLine = "開始日時：2007/03/21\n") {
    return std::string(dateLine) + "先手：" + std::string(firstName) + "\n後手：" + std::string(secondName) + "\n\n" +
           std::string(moves) + "\nまで3手で先手の勝ち\n";
}

std::vector<std::string> HeaderLines(const std::string& dump) {
    std::vector<std::string> headers;
    for (const std::string& line : Lines(dump))
        if (line.starts_with('#')) headers.push_back(line);
    return headers;
}

// year, month, day of the first game entry
std::array<int, 3> EntryDate(const std::string& list) {
    const GameEntry e = test::EntryOf(list, 0);
    return {static_cast<int>(e.year), static_cast<int>(e.month), static_cast<int>(e.day)};
}

// ---- convert -------------------------------------------------------------------------------------

// Where each kind of outcome goes (the messages themselves are BatchRun's table).
TEST(CliConvert, EachOutcomeHasItsStreamAndExitCode) {
    struct Case {
        const char* what;
        std::string pattern, output;
        int status;
        bool onStdout;
        std::string message;
        std::string reason = {};   // the line behind the message on standard error
        std::string summary = {};  // what the run noted, on standard error after a conversion
    };
    test::TempDir dir;
    test::WriteFile(dir / "game.ki2", test::Sjis(Ki2("甲", "乙", "▲７六歩 △３四歩 ▲２二角成")));
    test::WriteFile(dir / "notes.txt", "no game here\n");
    const Case cases[] = {
        {"one game", dir / "*.ki2", dir / "a.mix", 0, true, "1件変換しました。"},
        {"a file without a game", dir / "*.txt", dir / "b.mix", 0, true, "0件変換しました。", "",
         "kumiban-cli: 1 of 1 file gave no game. --report FILE names them.\n"},
        {"empty pattern", "", dir / "d.mix", 1, false, "KI2ファイル名を指定してください。"},
        {"output folder missing", dir / "*.ki2", dir / "none/e.mix", 1, false,
         dir / "none/e.mix" + "が作成出来ません。",
         "kumiban-cli: " + dir / "none/e.mix" + ": No such file or directory\n"},
        {"output held by another program", dir / "*.ki2", dir / "held.mix", 1, false,
         dir / "held.mix" + "が作成出来ません。", "kumiban-cli: " + dir / "held.mix" + ": held by another program\n"},
        {"output is a folder", dir / "*.ki2", dir / "folder.mix", 1, false, dir / "folder.mix" + "が作成出来ません。",
         "kumiban-cli: " + dir / "folder.mix" + ": not a regular file\n"},
    };
    fs::create_directory(dir / "folder.mix");
    test::WriteFile(dir / "held.mix", "");
    const int held = open((dir / "held.mix").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    for (const Case& c : cases) {
        const CliRun run = RunCli({"convert", c.pattern, c.output});
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(c.onStdout ? run.out : run.err, c.message + "\n" + c.reason) << c.what;
        EXPECT_EQ(c.onStdout ? run.err : run.out, c.summary) << c.what;
    }
    close(held);
    EXPECT_EQ(test::ReadFile(dir / "a.mix").size(), 80u);
    EXPECT_EQ(test::ReadFile(dir / "a.mKF").size(), 512u);
}

TEST(CliConvert, AnExpandedPatternIsRefusedAndNothingIsWritten) {
    test::TempDir dir;
    const std::string a = test::Sjis(Ki2("甲", "乙", "▲７六歩")), b = test::Sjis(Ki2("丙", "丁", "▲２六歩"));
    test::WriteFile(dir / "a.ki2", a);
    test::WriteFile(dir / "b.ki2", b);
    // What the shell makes of an unquoted *.ki2: with an output path, and without one (a.ki2 b.ki2 looks like
    // PATTERN OUTPUT), and behind --report (a.ki2 looks like the report).
    const std::vector<std::vector<std::string>> expanded = {
        {"convert", dir / "a.ki2", dir / "b.ki2", dir / "out.mix"},
        {"convert", "--default-date", "2020-01-01", dir / "a.ki2", dir / "b.ki2", dir / "c.mix"},
        {"convert", dir / "a.ki2", dir / "b.ki2"},
        {"convert", dir / "a.ki2", dir / "B.KI2"},
        {"convert", "--report", dir / "a.ki2", dir / "b.ki2", dir / "out.mix"},
    };
    test::WriteFile(dir / "B.KI2", b);
    for (const auto& args : expanded) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("quote the pattern"), std::string::npos) << run.err;
    }
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"B.KI2", "a.ki2", "b.ki2"}));
    EXPECT_EQ(test::ReadFile(dir / "a.ki2"), a);
    EXPECT_EQ(test::ReadFile(dir / "b.ki2"), b);
    EXPECT_EQ(test::ReadFile(dir / "B.KI2"), b);
}

TEST(CliConvert, UsageErrorsWriteNothingAndExitTwo) {
    test::TempDir dir;
    test::WriteFile(dir / "g.ki2", test::Sjis(Ki2("甲", "乙", "▲７六歩")));
    const std::string pattern = dir / "*.ki2", out = dir / "o.mix";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--frobnicate"},
        {"convert"},
        {"convert", pattern},
        {"convert", "--usi", pattern, out},
        {"convert", "-x", pattern, out},
        {"convert", pattern, out, "--default-date"},
        {"convert", "--default-date", "2023-02-29", pattern, out},
        {"convert", "--default-date", "1900-02-29", pattern, out},
        {"convert", "--default-date=2024-04-31", pattern, out},
        {"convert", "--default-date", "2024-13-01", pattern, out},
        {"convert", "--default-date", "2024-00-10", pattern, out},
        {"convert", "--default-date", "0000-01-01", pattern, out},
        {"convert", "--default-date", "2024-1-01", pattern, out},
        {"convert", "--default-date", "2024/01/01", pattern, out},
        {"convert", "--default-date", "20240101", pattern, out},
        {"convert", "--default-date", "２０２４-01-01", pattern, out},
        {"convert", pattern, out, "--report"},
        {"convert", "--report=", pattern, out},
        {"convert", pattern, out, "--threads"},
        {"convert", "--threads", "0", pattern, out},
        {"convert", "--threads=65", pattern, out},
        {"convert", "--threads", "four", pattern, out},
        {"convert", "--threads", "-1", pattern, out},
        {"dump"},
        {"dump", "--ki2", out},
        {"dump", out, out},
        {"--version", "extra"},
        {"convert", "--version"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_TRUE(run.err.starts_with("kumiban-cli: ")) << shown << "\n" << run.err;
    }
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"g.ki2"});
}

// ---- help, usage errors and the user's language ---------------------------------------------------

// The options a help text names ("--name" words, -h aside).
std::set<std::string> OptionsNamed(const std::string& help) {
    std::set<std::string> options;
    for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < help.size() && (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-')) ++end;
        if (end > at + 2) options.insert(help.substr(at, end - at));
        at = end - 2;
    }
    return options;
}

// Columns of a terminal, where a wide (CJK) character takes two: the help's three-byte characters are all wide.
int Columns(const std::string& line) {
    int columns = 0;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        columns += n >= 3 ? 2 : 1;
        i += n;
    }
    return columns;
}

// Each command's help is its usage and its own options, each one an option that its parser takes; the
// overview names the commands. Every line fits 80 columns.
TEST(CliHelp, EachCommandShowsItsOwnUsageAndOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string usage;
        std::set<std::string> options;
        std::vector<std::string> accepted;  // each option as the parser takes it, with a value where it needs one
    } cases[] = {
        {{"--help"}, "Usage: kumiban-cli COMMAND", {"--help", "--version"}, {}},
        {{"-h"}, "Usage: kumiban-cli COMMAND", {"--help", "--version"}, {}},
        {{"convert", "--help"},
         "Usage: kumiban-cli convert [OPTION]... PATTERN OUTPUT",
         {"--default-date", "--lenient", "--report", "--append", "--threads", "--quiet", "--help"},
         {"--default-date=2024-01-01", "--lenient", "--report=r", "--append", "--threads=3", "--quiet"}},
        {{"convert", "--report", "-h"},
         "Usage: kumiban-cli convert",
         {"--default-date", "--lenient", "--report", "--append", "--threads", "--quiet", "--help"},
         {}},
        {{"dump", "--usi", "-h"},
         "Usage: kumiban-cli dump [OPTION]... GAMELIST",
         {"--usi", "--check", "--help"},
         {"--usi", "--check"}},
        {{"export", "--to", "kif", "--help"},
         "Usage: kumiban-cli export --to FORMAT [OPTION]... GAMELIST OUTDIR",
         {"--to", "--encoding", "--name", "--force", "--games", "--help"},
         {"--to=kif", "--encoding=utf8", "--name={n}", "--force", "--games=1"}},
        {{"find", "--help"},
         "Usage: kumiban-cli find [CONDITION]... [OPTION]... GAMELIST",
         {"--player", "--first", "--second", "--from", "--to", "--result", "--position", "--moves", "--numbers",
          "--help"},
         {"--player=a", "--first=a", "--second=a", "--from=2020-01-01", "--to=2020-01-01", "--result=none",
          "--position=9/9/9/9/9/9/9/9/9 b -", "--moves=7g7f", "--numbers"}},
        {{"merge", "--help"}, "Usage: kumiban-cli merge OUTPUT GAMELIST...", {"--help"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with(c.usage)) << run.out;
        EXPECT_EQ(OptionsNamed(run.out), c.options) << run.out;
        for (const std::string& line : Lines(run.out)) EXPECT_LE(Columns(line), 80) << line;
        // An option the help names and the parser does not know would be a usage error of its own.
        for (const std::string& option : c.accepted) {
            const CliRun parsed = RunCli({c.args[0], option});
            EXPECT_EQ(parsed.status, 2) << option;
            EXPECT_EQ(parsed.err.find("unknown option"), std::string::npos) << option << ": " << parsed.err;
        }
    }
    const CliRun overview = RunCli({"--help"});
    for (const char* command : {"\n  convert ", "\n  dump ", "\n  export ", "\n  find ", "\n  merge "})
        EXPECT_NE(overview.out.find(command), std::string::npos) << command;

    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kumiban-cli " KUMIBAN_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

// A usage error points at the help of the command it is about.
TEST(CliHelp, UsageErrorsPointAtTheCommandsHelp) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{},
         "kumiban-cli: a command is needed: convert, dump, export, find or merge\nTry 'kumiban-cli --help' for more information.\n"},
        {{"frob", "--help"}, "kumiban-cli: unknown command 'frob'\nTry 'kumiban-cli --help' for more information.\n"},
        {{"convert", "--", "--help"},
         "kumiban-cli: convert needs a PATTERN and an OUTPUT\nTry 'kumiban-cli convert --help' for more information.\n"},
        {{"dump", "-x"},
         "kumiban-cli: dump: unknown option '-x'\nTry 'kumiban-cli dump --help' for more information.\n"},
        {{"export", "a.mix", "out"},
         "kumiban-cli: export needs --to kif, ki2, csa or usi\nTry 'kumiban-cli export --help' for more information.\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// The environment of a run: LC_ALL, LC_MESSAGES, LANG and LANGUAGE as given, unset when not.
auto Locale(std::vector<std::pair<const char*, const char*>> variables) {
    return [variables] {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) unsetenv(name);
        for (const auto& [name, value] : variables) setenv(name, value, 1);
    };
}

// The lines kumiban-cli adds follow the locale (LC_ALL, then LC_MESSAGES, then LANG; Japanese for ja*).
TEST(CliLanguage, TheLocaleChoosesTheLanguageOfTheAddedLines) {
    const std::string japanese =
        "kumiban-cli: 'frob' というコマンドはありません\n詳しくは 'kumiban-cli --help' を見てください。\n";
    const std::string english = "kumiban-cli: unknown command 'frob'\nTry 'kumiban-cli --help' for more information.\n";
    const struct {
        std::vector<std::pair<const char*, const char*>> variables;
        bool japanese;
    } cases[] = {
        {{{"LANG", "ja_JP.UTF-8"}}, true},
        {{{"LANG", "ja_JP.eucJP"}}, true},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "C"}}, true},
        {{{"LC_ALL", ""}, {"LANG", "ja"}}, true},
        {{{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, false},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, false},
        {{{"LANG", "C"}}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli({"frob"}, Locale(c.variables));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.japanese ? japanese : english) << c.variables.size();
    }
}

// Under a Japanese locale the summary line, the reasons and the hints are Japanese; the run's messages
// and the report's JSON are the same bytes as under any other.
TEST(CliLanguage, JapaneseSummaryReasonsAndHintsBesideTheSameMessagesAndReport) {
    test::TempDir dir;
    test::WriteFile(dir / "a.ki2", test::Sjis(Ki2("甲", "乙", "▲７六歩")));
    test::WriteFile(dir / "b.ki2", "no game here\n");
    test::WriteFile(dir / "held.mix", "");
    const int held = open((dir / "held.mix").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const auto ja = Locale({{"LANG", "ja_JP.UTF-8"}}), c = Locale({{"LANG", "C"}});

    const CliRun report = RunCli({"convert", "--report", "-", dir / "*.ki2", dir / "out.mix"}, ja);
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.out, RunCli({"convert", "--report", "-", dir / "*.ki2", dir / "out.mix"}, c).out);
    EXPECT_NE(report.out.find("\"skipped\":\"no-game\""), std::string::npos) << report.out;
    EXPECT_EQ(
        report.err,
        "1件変換しました。\nkumiban-cli: 2ファイル中1ファイルは棋譜になりませんでした。詳しくはレポートにあります。\n");

    const CliRun summary = RunCli({"convert", dir / "*.ki2", dir / "out.mix"}, ja);
    EXPECT_EQ(summary.out, "1件変換しました。\n");
    EXPECT_EQ(summary.err,
              "kumiban-cli: 2ファイル中1ファイルは棋譜になりませんでした。詳しくは --report FILE で書き出せます。\n");

    const CliRun busy = RunCli({"convert", dir / "*.ki2", dir / "held.mix"}, ja);
    EXPECT_EQ(busy.status, 1);
    EXPECT_EQ(busy.err, dir / "held.mix" + "が作成出来ません。\nkumiban-cli: " + dir / "held.mix" +
                            ": ほかのプログラムが使用中です\n");
    close(held);

    const CliRun expanded = RunCli({"convert", dir / "a.ki2", dir / "b.ki2", dir / "c.mix"}, ja);
    EXPECT_EQ(expanded.status, 2);
    EXPECT_EQ(expanded.err,
              "kumiban-cli: convert には PATTERN と OUTPUT を1つずつ指定しますが、パスが3個あります。"
              "シェルが展開しないよう、パターンを引用符で囲んでください。例:\n"
              "  kumiban-cli convert 'games/*.ki2' games.mix\n何も書き込んでいません。\n"
              "詳しくは 'kumiban-cli convert --help' を見てください。\n");
    EXPECT_FALSE(fs::exists(dir / "c.mix"));

    // The system's own reason in the same language (UTF-8), where the system has the Japanese locale and
    // its texts.
    const locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", locale_t(0));
    if (!japanese) GTEST_SKIP() << "no ja_JP.UTF-8 locale here for the system's reasons";
    const std::string noSuchFile = strerror_l(ENOENT, japanese);
    freelocale(japanese);
    if (noSuchFile == strerror(ENOENT)) GTEST_SKIP() << "the system's texts are not translated here";
    const CliRun missing = RunCli({"convert", dir / "*.ki2", dir / "none/out.mix"}, ja);
    EXPECT_EQ(missing.err, dir / "none/out.mix" + "が作成出来ません。\nkumiban-cli: " + dir / "none/out.mix" + ": " +
                               noSuchFile + "\n");
}

// A game cut at the 256 moves a game holds is counted apart from the games with moves in doubt, in the
// language of the locale.
TEST(CliLanguage, TheSummaryCountsGamesCutAt256MovesApart) {
    test::TempDir dir;
    test::WriteFile(dir / "a.ki2", test::ReadFile(test::SamplesDir() + "/ki2/real28.ki2"));  // 258 moves
    test::WriteFile(
        dir / "b.ki2",
        test::Sjis(Ki2("甲", "乙", std::string(test::kSixMoves) + "    ▲７八金")));  // a seventh move on a line
    const struct {
        const char* lang;
        std::string err;
    } cases[] = {
        {"C",
         "kumiban-cli: 1 of 2 games holds moves in doubt; 1 game was cut at the 256 moves a game can hold. "
         "--report FILE names them.\n"},
        {"ja_JP.UTF-8",
         "kumiban-cli: 2局中1局に疑わしい指し手があります。1局は保存できる256手で切りました。"
         "詳しくは --report FILE で書き出せます。\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli({"convert", dir / "*.ki2", dir / "out.mix"}, Locale({{"LANG", c.lang}}));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "2件変換しました。\n");
        EXPECT_EQ(run.err, c.err);
    }
}

// What the run read: a summary line on standard error (none with --quiet), the whole report as JSON
// Lines in a file or on standard output, and --lenient for the files of other programs.
TEST(CliConvert, ReportQuietAndLenient) {
    test::TempDir dir;
    const std::string game = Ki2("甲", "乙", std::string(test::kSixMoves) + "    ▲７八金");
    test::WriteFile(dir / "a\"b.ki2", test::Sjis(game));
    test::WriteFile(dir / "c.ki2", "\xEF\xBB\xBF" + game);
    test::WriteFile(dir / "d.ki2", test::Sjis(Ki2("丙", "丁", "▲７六歩")));
    const std::string pattern = dir / "*.ki2", out = dir / "out.mix", report = dir / "report.jsonl";
    const std::string a = "{\"file\":\"" + dir / "a\\\"b.ki2" +
                          "\",\"games\":[{\"game\":1,\"moves\":6,\"lost\":[{\"rule\":\"past-sixth\",\"after\":6,"
                          "\"lines\":1,\"moves\":1}]}]}\n";
    const std::string cStrict = "{\"file\":\"" + dir / "c.ki2" +
                                "\",\"skipped\":\"utf-8\",\"reason\":\"looks like UTF-8, not Shift-JIS (the lenient "
                                "reading takes it)\"}\n";
    const std::string d = "{\"file\":\"" + dir / "d.ki2" + "\",\"games\":[{\"game\":2,\"moves\":1}]}\n";
    const std::string summary =
        "kumiban-cli: 1 of 3 files gave no game; 1 of 2 games holds moves in doubt; 1 file looks like KIF, CSA or "
        "KI2 in UTF-8 or UTF-16, which --lenient (ほかの書式の棋譜も読む) reads.";

    struct Case {
        std::vector<std::string> options;
        std::string out, err, report;
    } cases[] = {
        {{}, "2件変換しました。\n", summary + " --report FILE names them.\n", ""},
        {{"--quiet"}, "2件変換しました。\n", "", ""},
        {{"--report", report}, "2件変換しました。\n", summary + " The report names them.\n", a + cStrict + d},
        {{"--report=-", "--quiet"}, a + cStrict + d, "2件変換しました。\n", ""},
        {{"--lenient", "--report", "-"},
         "{\"file\":\"" + dir / "a\\\"b.ki2" + "\",\"games\":[{\"game\":1,\"moves\":7}]}\n" + "{\"file\":\"" +
             dir / "c.ki2" + "\",\"encoding\":\"utf-8-bom\",\"games\":[{\"game\":2,\"moves\":7}]}\n" + "{\"file\":\"" +
             dir / "d.ki2" + "\",\"games\":[{\"game\":3,\"moves\":1}]}\n",
         "3件変換しました。\n",
         ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {pattern, out});
        const CliRun run = RunCli(args);
        SCOPED_TRACE(args[1]);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        if (!c.report.empty()) {
            EXPECT_EQ(test::ReadFile(report), c.report);
        }
    }

    // A report that cannot be created, or that names an output of the run, stops the run before it begins.
    fs::remove(out);
    const struct {
        std::string report, reason;
    } refusals[] = {
        {dir / "none/report.jsonl", "No such file or directory"},
        {out, "an output file of the run"},
        {dir / "out.mKF", "an output file of the run"},
    };
    for (const auto& bad : refusals) {
        const CliRun run = RunCli({"convert", "--report", bad.report, pattern, out});
        EXPECT_EQ(run.status, 1) << bad.report;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, bad.report + "が作成出来ません。\nkumiban-cli: " + bad.report + ": " + bad.reason + "\n");
        EXPECT_FALSE(fs::exists(out));
    }
}

// A move in doubt in the report: its number, its text with the mark of the side to move, why.
TEST(CliConvert, ReportOfAMoveInDoubt) {
    test::TempDir dir;
    test::WriteFile(dir / "a.ki2", test::Sjis(Ki2("甲", "乙", "▲７六歩(78) △３四歩(33)")));
    const CliRun run = RunCli({"convert", "--lenient", "--report", "-", dir / "a.ki2", dir / "out.mix"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "{\"file\":\"" + dir / "a.ki2" +
                           "\",\"games\":[{\"game\":1,\"moves\":2,\"move_notes\":[{\"ply\":1,\"move\":\"▲７六歩(78)\","
                           "\"notes\":[\"source-not-mover\"]}]}]}\n");
    EXPECT_EQ(run.err, "1件変換しました。\nkumiban-cli: 1 of 1 game holds moves in doubt. The report names them.\n");
}

TEST(CliConvert, DefaultDateFillsOnlyGamesWithoutADateLine) {
    test::TempDir dir;
    test::WriteFile(dir / "dated.ki2", test::Sjis(Ki2("甲", "乙", "▲７六歩")));
    test::WriteFile(dir / "undated.ki2", test::Sjis(Ki2("甲", "乙", "▲７六歩", "")));
    struct Case {
        const char* file;
        std::vector<std::string> options;
        std::array<int, 3> date;
    };
    const Case cases[] = {
        {"undated.ki2", {"--default-date", "2024-02-29"}, {2024, 2, 29}},
        {"undated.ki2", {"--default-date=0001-12-31"}, {1, 12, 31}},
        {"dated.ki2", {"--default-date", "2024-02-29"}, {2007, 3, 21}},
        {"dated.ki2", {}, {2007, 3, 21}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir / c.file);
        args.push_back(dir / "out.mix");
        const CliRun run = RunCli(args);
        ASSERT_EQ(run.status, 0) << c.file << run.err;
        EXPECT_EQ(EntryDate(test::ReadFile(dir / "out.mix")), c.date) << c.file;
    }

    // Without the option: today in Japan, on either side of a midnight that the run may cross.
    GameState before, after;
    SetDefaultDate(before.header, std::time(nullptr));
    const CliRun run = RunCli({"convert", dir / "undated.ki2", dir / "out.mix"});
    SetDefaultDate(after.header, std::time(nullptr));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::array<int, 3> got = EntryDate(test::ReadFile(dir / "out.mix"));
    const std::array<int, 3> b{before.header.year, before.header.month, before.header.day};
    const std::array<int, 3> a{after.header.year, after.header.month, after.header.day};
    EXPECT_TRUE(got == b || got == a);
}

// ---- dump ----------------------------------------------------------------------------------------

// Converts the bundled real games and dumps them.
std::string DumpSamples(const test::TempDir& dir, bool usi) {
    const CliRun convert = RunCli({"convert", test::SamplesDir() + "/ki2/real*.ki2", dir / "all.mix"});
    EXPECT_EQ(convert.out, "28件変換しました。\n");
    std::vector<std::string> args{"dump", dir / "all.mix"};
    if (usi) args.insert(args.begin() + 1, "--usi");
    const CliRun dump = RunCli(args);
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.err, "");
    return dump.out;
}

// The moves of each game in the dump, without their numbers and without the flag of a move that cannot
// be played; the flagged moves apart, as "game:move reasons".
std::vector<std::vector<std::string>> DumpedMoves(const std::string& dump,
                                                  std::vector<std::string>* flagged = nullptr) {
    std::vector<std::vector<std::string>> games;
    for (const std::string& line : Lines(dump)) {
        if (line.starts_with('#')) {
            games.emplace_back();
        } else {
            EXPECT_FALSE(games.empty()) << "a move before the first header: " << line;
            if (games.empty()) break;
            EXPECT_EQ(line.size() > 4 ? line.substr(0, 3).find_first_not_of(" 0123456789") : 0, std::string::npos)
                << line;
            EXPECT_EQ(std::stoi(line.substr(0, 3)), static_cast<int>(games.back().size()) + 1) << line;
            const std::size_t flag = line.find("? ");
            games.back().push_back(line.substr(4, flag == std::string::npos ? std::string::npos : flag - 4));
            if (flag != std::string::npos && flagged)
                flagged->push_back(std::to_string(games.size()) + ":" + line.substr(0, 3) + " " +
                                   line.substr(flag + 2));
        }
    }
    return games;
}

std::string SampleName(int game) {
    char name[16];
    std::snprintf(name, sizeof name, "real%02d", game + 1);
    return name;
}

TEST(CliDump, UsiMovesOfTheSampleGamesAreThePlayedMoves) {
    test::TempDir dir;
    const std::string dump = DumpSamples(dir, true);
    std::vector<std::string> flagged;
    const auto games = DumpedMoves(dump, &flagged);
    const auto headers = HeaderLines(dump);
    ASSERT_EQ(games.size(), 28u);
    // The two games lost by an illegal pawn drop, and no other move.
    EXPECT_EQ(flagged,
              (std::vector<std::string>{"14: 88 a second pawn on the file", "16:109 a second pawn on the file"}));
    for (int game = 0; game < 28; ++game) {
        std::ifstream in(test::SamplesDir() + "/expected/" + SampleName(game) + ".usi");
        std::vector<std::string> played;
        for (std::string line; std::getline(in, line) && played.size() < 256;)
            if (!line.empty()) played.push_back(line);
        EXPECT_EQ(games[game], played) << SampleName(game);
        EXPECT_NE(headers[game].find(" moves=" + std::to_string(played.size()) + " "), std::string::npos)
            << headers[game];
    }
    EXPECT_EQ(headers[0],
              "#1 date=1950-05-16 result=second-won moves=232 first=\"板谷四郎八段\" second=\"大山康晴八段\"");
}

// A KI2 move as the record writes it, reduced to what the dump must agree with: no source, no 打
// (records write it only where a piece on the board could also go there), no modifier, no padding.
std::string Plain(std::string move) {
    const auto erase = [&](std::string_view what, std::string_view with = "") {
        for (std::size_t at; (at = move.find(what)) != std::string::npos;) move.replace(at, what.size(), with);
    };
    if (const std::size_t paren = move.find('('); paren != std::string::npos) move.erase(paren);
    for (std::string_view mark : {"打", "右", "左", "上", "引", "寄", "直", "行", "入", "　", " "}) erase(mark);
    erase("竜", "龍");
    erase("王", "玉");
    return move;
}

// The move texts of a record in UTF-8: every ▲ or △ starts one.
std::vector<std::string> RecordMoves(const std::string& path) {
    std::vector<std::string> moves;
    for (const std::string& line : Lines(test::ReadFile(path))) {
        if (!line.starts_with("▲") && !line.starts_with("△")) continue;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t next = std::min(line.find("▲", at + 3), line.find("△", at + 3));
            moves.push_back(line.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next == std::string::npos ? line.size() : next;
        }
    }
    return moves;
}

TEST(CliDump, Ki2MovesOfTheSampleGamesAreTheRecordedMoves) {
    test::TempDir dir;
    const auto games = DumpedMoves(DumpSamples(dir, false));
    ASSERT_EQ(games.size(), 28u);
    for (int game = 0; game < 28; ++game) {
        const auto recorded = RecordMoves(test::SamplesDir() + "/ki2-utf8/" + SampleName(game) + ".ki2");
        ASSERT_EQ(games[game].size(), std::min<std::size_t>(recorded.size(), 256)) << SampleName(game);
        for (std::size_t i = 0; i < games[game].size(); ++i)
            ASSERT_EQ(Plain(games[game][i]), Plain(recorded[i])) << SampleName(game) << " move " << i + 1;
    }
}

// A game list file and its move file built byte by byte.
struct RawGame {
    std::string entry;           // 40 bytes
    std::vector<uint8_t> moves;  // destination and source bytes, in slot order
};

constexpr uint8_t Sq(int file, int rank) { return static_cast<uint8_t>((rank - 1) * 9 + file); }

std::string Entry(std::string_view first, std::string_view second) {
    std::string e(40, '\0');
    e.replace(0, first.size(), first);
    e.replace(14, second.size(), second);
    e[28] = static_cast<char>(0xE8), e[29] = 0x07;  // 2024
    e[30] = 5, e[32] = 6, e[34] = 1;
    return e;
}

void WriteRaw(const std::string& listPath, const std::vector<RawGame>& games) {
    std::string list(40, '\0'), blocks;
    list[0] = static_cast<char>(games.size());
    for (const RawGame& g : games) {
        list += g.entry;
        std::string block(512, '\0');
        std::copy(g.moves.begin(), g.moves.end(), block.begin());
        blocks += block;
    }
    test::WriteFile(listPath, list);
    test::WriteFile(listPath.substr(0, listPath.size() - 2) + "KF", blocks);
}

TEST(CliDump, Ki2FormOfRecapturesDropsPromotionsAndPromotedPieces) {
    test::TempDir dir;
    const std::vector<uint8_t> moves = {
        Sq(7, 6), Sq(7, 7), Sq(3, 4),       Sq(3, 3), Sq(2, 2) + 128, Sq(8, 8), Sq(2, 2),       Sq(3, 1),
        Sq(5, 5), 128 + 6,  Sq(3, 3),       128 + 6,  Sq(3, 3) + 128, Sq(5, 5), Sq(8, 4),       Sq(8, 3),
        Sq(2, 2), Sq(3, 3), Sq(8, 5),       Sq(8, 4), Sq(2, 3),       Sq(2, 2), Sq(8, 6),       Sq(8, 5),
        Sq(2, 2), 128 + 1,  Sq(8, 7) + 128, Sq(8, 6), Sq(2, 1) + 128, Sq(2, 2), Sq(7, 8),       Sq(8, 7),
        Sq(7, 8), Sq(6, 9), Sq(8, 7) + 128, Sq(8, 2), Sq(7, 7),       Sq(8, 9), Sq(7, 7),       Sq(8, 7),
        Sq(7, 7), Sq(7, 8), Sq(2, 5),       128 + 3,  Sq(1, 6),       Sq(1, 7), Sq(3, 7) + 128, Sq(2, 5),
        Sq(3, 8), Sq(3, 9), Sq(3, 8),       Sq(3, 7), Sq(3, 8),       Sq(2, 8),
    };
    WriteRaw(dir / "k.mix", {{Entry("A", "B"), moves}});
    const CliRun run = RunCli({"dump", dir / "k.mix"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> expected = {
        "#1 date=2024-05-06 result=first-won moves=27 first=\"A\" second=\"B\"",
        "  1 ▲７六歩(77)",
        "  2 △３四歩(33)",
        "  3 ▲２二角成(88)",
        "  4 △同　銀(31)",
        "  5 ▲５五角打",
        "  6 △３三角打",
        "  7 ▲同　角成(55)",
        "  8 △８四歩(83)? leaves its king attacked",
        "  9 ▲２二馬(33)",
        " 10 △８五歩(84)",
        " 11 ▲２三馬(22)",
        " 12 △８六歩(85)",
        " 13 ▲２二歩打? a second pawn on the file",
        " 14 △８七歩成(86)",
        " 15 ▲２一歩成(22)",
        " 16 △７八と(87)",
        " 17 ▲同　金(69)",
        " 18 △８七飛成(82)",
        " 19 ▲７七桂(89)",
        " 20 △同　龍(87)",
        " 21 ▲同　金(78)",
        " 22 △２五桂打",
        " 23 ▲１六歩(17)",
        " 24 △３七桂成(25)",
        " 25 ▲３八銀(39)",
        " 26 △同成桂(37)",
        " 27 ▲同　飛(28)",
    };
    EXPECT_EQ(Lines(run.out), expected);
}

TEST(CliDump, CodesWhoseSquaresCannotBeReadAreShownAndTheGameGoesOn) {
    test::TempDir dir;
    const std::vector<uint8_t> moves = {
        Sq(7, 6), Sq(7, 7),  // ▲７六歩(77)
        0x80,     Sq(3, 3),  // destination square 0, promoting
        82,       Sq(3, 3),  // destination square 82
        Sq(5, 5), 0,         // source square 0
        Sq(3, 4), 127,       // source square 127
        Sq(2, 6), Sq(2, 7),  // the first player's pawn, moved by the second player
        Sq(5, 5), 128,       // drop kind 0
        Sq(5, 5), 136,       // drop kind 8
        Sq(7, 5), Sq(7, 6),  // ▲７五歩(76)
        Sq(7, 5), 0xFF,      // a source byte of all ones: drop kind 127
        Sq(7, 4), Sq(7, 5),  // ▲７四歩(75), not 同 after the code that could not be read
        0,        0xAA,      // end marker; what follows is not read
        Sq(1, 1), Sq(1, 1),
    };
    WriteRaw(dir / "bad.mix", {{Entry("A", "B"), moves}});
    const std::vector<std::string> ki2 = {
        "#1 date=2024-05-06 result=first-won moves=11 first=\"A\" second=\"B\"",
        "  1 ▲７六歩(77)",
        "  2 △invalid[80,15]",
        "  3 ▲invalid[52,15]",
        "  4 △invalid[29,00]",
        "  5 ▲invalid[1E,7F]",
        "  6 △２六歩(27)? the other side's piece",
        "  7 ▲invalid[29,80]",
        "  8 △invalid[29,88]",
        "  9 ▲７五歩(76)",
        " 10 △invalid[2B,FF]",
        " 11 ▲７四歩(75)",
    };
    const CliRun run = RunCli({"dump", dir / "bad.mix"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), ki2);

    const CliRun usi = RunCli({"dump", "--usi", dir / "bad.mix"});
    ASSERT_EQ(usi.status, 0) << usi.err;
    const std::vector<std::string> lines = Lines(usi.out);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "  1 7g7f");
    EXPECT_EQ(lines[2], "  2 invalid[80,15]");
    EXPECT_EQ(lines[6], "  6 2g2f? the other side's piece");
    EXPECT_EQ(lines[11], " 11 7e7d");

    // Only this game has such moves: --check shows it and fails.
    const CliRun check = RunCli({"dump", "--check", dir / "bad.mix"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(Lines(check.out), ki2);
}

constexpr uint8_t Drop(int kind) { return static_cast<uint8_t>(128 + kind); }

// A move the rules of the game forbid is written with a ? and its reasons, and played as stored, so that
// the moves after it replay as they were stored.
TEST(CliDump, MovesTheRulesForbidAreFlaggedAndPlayed) {
    struct Case {
        const char* what;
        std::vector<uint8_t> moves;
        std::vector<std::string> lines;  // from the first flagged one on, KI2 and USI
    };
    const uint8_t opening[] = {Sq(7, 6), Sq(7, 7), Sq(3, 4), Sq(3, 3)};  // ▲７六歩 △３四歩
    const auto after = [&](std::vector<uint8_t> more) {
        std::vector<uint8_t> m(std::begin(opening), std::end(opening));
        m.insert(m.end(), more.begin(), more.end());
        return m;
    };
    const Case cases[] = {
        {"a drop of a piece not held", {Sq(5, 5), Drop(6)}, {"  1 ▲５五角打? not in hand", "  1 B*5e? not in hand"}},
        {"a drop onto a piece, and a promoting one",
         after({Sq(3, 4) + 128, Drop(1)}),
         {"  3 ▲同　歩打成? not in hand, onto an occupied square, cannot promote, a second pawn on the file",
          "  3 P*3d+? not in hand, onto an occupied square, cannot promote, a second pawn on the file"}},
        {"from an empty square, capturing",
         {Sq(3, 3), Sq(5, 5), Sq(5, 6), Sq(5, 5), Sq(2, 5), Drop(1)},
         {"  1 ▲３三(55)? no piece on the source", "  2 △５六(55)? no piece on the source",
          "  3 ▲２五歩打? a second pawn on the file", "  1 5e3c? no piece on the source",
          "  2 5e5f? no piece on the source", "  3 P*2e? a second pawn on the file"}},
        {"the other side's piece, onto its own",
         {Sq(3, 2), Sq(3, 3)},
         {"  1 ▲３二歩(33)? the other side's piece", "  1 3c3b? the other side's piece"}},
        {"onto its own piece",
         {Sq(5, 9), Sq(6, 9)},
         {"  1 ▲５九金(69)? onto its own piece", "  1 6i5i? onto its own piece"}},
        {"not a move of that piece",
         {Sq(7, 5), Sq(7, 7)},
         {"  1 ▲７五歩(77)? not a move of that piece", "  1 7g7e? not a move of that piece"}},
        {"a pawn that cannot promote there",
         {Sq(7, 6) + 128, Sq(7, 7)},
         {"  1 ▲７六歩成(77)? cannot promote", "  1 7g7f+? cannot promote"}},
        {"a knight dropped where it never moves",
         {Sq(2, 1), Sq(5, 5), Sq(9, 4), Sq(9, 3), Sq(5, 2), Drop(3)},
         {"  1 ▲２一(55)? no piece on the source", "  3 ▲５二桂打? left where it can never move",
          "  1 5e2a? no piece on the source", "  3 N*5b? left where it can never move"}},
        {"the king into the bishop's line",
         after({Sq(6, 8), Sq(5, 9), Sq(8, 4), Sq(8, 3), Sq(7, 7), Sq(6, 8)}),
         {"  5 ▲７七玉(68)? leaves its king attacked", "  5 6h7g? leaves its king attacked"}},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        WriteRaw(dir / "g.mix", {{Entry("A", "B"), c.moves}});
        std::vector<std::string> seen;
        for (const char* notation : {"", "--usi"}) {
            std::vector<std::string> args{"dump"};
            if (*notation) args.push_back(notation);
            args.push_back(dir / "g.mix");
            const CliRun run = RunCli(args);
            EXPECT_EQ(run.status, 0) << c.what;
            for (const std::string& line : Lines(run.out))
                if (line.find('?') != std::string::npos) seen.push_back(line);
        }
        EXPECT_EQ(seen, c.lines) << c.what;
        const CliRun check = RunCli({"dump", "--check", dir / "g.mix"});
        EXPECT_EQ(check.status, 1) << c.what;
    }
}

// --check prints nothing and succeeds on games without such moves; on the samples it finds the two games
// that ended in an illegal drop.
TEST(CliDump, CheckShowsOnlyTheGamesWithMovesThatCannotBePlayed) {
    test::TempDir dir;
    WriteRaw(dir / "fine.mix", {{Entry("A", "B"), {Sq(7, 6), Sq(7, 7), Sq(3, 4), Sq(3, 3)}}, {Entry("C", "D"), {}}});
    const CliRun fine = RunCli({"dump", "--check", dir / "fine.mix"});
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.out, "");

    ASSERT_EQ(RunCli({"convert", test::SamplesDir() + "/ki2/real*.ki2", dir / "all.mix"}).status, 0);
    const CliRun check = RunCli({"dump", "--check", "--usi", dir / "all.mix"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, "");
    const auto headers = HeaderLines(check.out);
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_TRUE(headers[0].starts_with("#14 ")) << headers[0];
    EXPECT_TRUE(headers[1].starts_with("#16 ")) << headers[1];
    EXPECT_EQ(Lines(check.out).size(), 2u + 88 + 109);
}

// While a run holds the files (an exclusive lock), the dump waits; it reads them once they are let go.
TEST(CliDump, WaitsWhileARunHoldsTheFiles) {
    test::TempDir dir;
    WriteRaw(dir / "g.mix", {{Entry("A", "B"), {Sq(7, 6), Sq(7, 7)}}});
    for (const char* held : {"g.mix", "g.mKF"}) {
        const int fd = open((dir / held).c_str(), O_RDONLY | O_CLOEXEC);  // the dump must not inherit the lock
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        const std::string out = dir / "out";
        const pid_t pid = fork();
        if (pid == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(o, 1);
            execl(KUMIBAN_CLI, KUMIBAN_CLI, "dump", (dir / "g.mix").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        usleep(300 * 1000);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << held << ": the dump did not wait";
        EXPECT_EQ(test::ReadFile(out), "") << held;
        close(fd);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << held;
        EXPECT_EQ(Lines(test::ReadFile(out)).size(), 2u) << held;
    }
}

TEST(CliDump, NamesEndAtTheirNulAndBytesThatDoNotDecodeAreReplaced) {
    test::TempDir dir;
    // Converted, so that the second game's name holders keep the tails of the first game's names.
    test::WriteFile(dir / "1.ki2", test::Sjis(Ki2("あいうえおか", "長い名前の人", "▲７六歩")));
    test::WriteFile(dir / "2.ki2", test::Sjis(Ki2("短い", "x", "▲７六歩")));
    std::string undecodable = test::Sjis(Ki2("@", "乙", "▲７六歩"));
    undecodable.replace(undecodable.find('@'), 1,
                        "\x85\x40"
                        "ab\xEB\x40");  // no CP932 characters
    test::WriteFile(dir / "3.ki2", undecodable);
    const CliRun convert = RunCli({"convert", dir / "*.ki2", dir / "n.mix"});
    ASSERT_EQ(convert.status, 0) << convert.err;
    const std::string list = test::ReadFile(dir / "n.mix");
    ASSERT_EQ(list.substr(80, 8), test::Sjis("短い") + '\0' + test::Sjis("うえ").substr(1)) << "fixture: tail kept";

    const CliRun run = RunCli({"dump", dir / "n.mix"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto headers = HeaderLines(run.out);
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_NE(headers[0].find("first=\"あいうえおか\" second=\"長い名前の人\""), std::string::npos) << headers[0];
    EXPECT_NE(headers[1].find("first=\"短い\" second=\"x\""), std::string::npos) << headers[1];
    EXPECT_NE(headers[2].find("first=\"\uFFFD@ab\uFFFD@\" second=\"乙\""), std::string::npos) << headers[2];

    // Bytes no converter writes: a lead byte cut off by the field's end, control characters, quotes.
    WriteRaw(dir / "raw.mix", {{Entry("ABCDEFGHIJK\x82", "a\tb\"c\\"), {Sq(7, 6), Sq(7, 7)}}});
    const CliRun raw = RunCli({"dump", dir / "raw.mix"});
    ASSERT_EQ(raw.status, 0) << raw.err;
    EXPECT_NE(raw.out.find("first=\"ABCDEFGHIJK\uFFFD\" second=\"a\uFFFDb\\\"c\\\\\""), std::string::npos) << raw.out;
}

}  // namespace
}  // namespace kumiban
