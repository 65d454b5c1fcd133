// kumiban-cli export run as a program, where POSIX itself is needed: links at output names, names in
// UTF-8, a limit of file size, the system's words for errors, and usage errors in English (the Windows
// build speaks the language of its code page).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <vector>

#include "convert/transcode.h"
#include "tests/child_process.h"
#include "tests/export_fixture.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using namespace test;
using CliRun = ProgramEnd;

TEST(ExportFiles, NeverPutOverAnExistingFileUnlessForced) {
    test::TempDir dir, out;
    const std::string list = WritePair(dir, {{.codes = {{Sq(7, 6), Sq(7, 7)}}}, {.codes = {{Sq(2, 6), Sq(2, 7)}}}});
    test::WriteFile(out / "000001.kif", "mine");
    fs::create_symlink(out / "elsewhere", out / "000002.kif");
    CliRun run = RunCli({"export", "--to", "kif", list, out.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kumiban-cli: export: game 1: " + out / "000001.kif" +
                           " exists and is not replaced without --force\n"
                           "kumiban-cli: export: game 2: " +
                           out / "000002.kif" +
                           " exists and is not replaced without --force\n"
                           "kumiban-cli: export: 2 of 2 games were not written: 1, 2\n");
    EXPECT_EQ(test::ReadFile(out / "000001.kif"), "mine");
    EXPECT_FALSE(fs::exists(out / "elsewhere"));

    // --force replaces a regular file, and a link as a name: the file it names is never written.
    run = RunCli({"export", "--to", "kif", "--force", list, out.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Has(ShiftJisAsUtf8(test::ReadFile(out / "000001.kif")), "   1 ７六歩(77)\n"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / "000002.kif")));
    EXPECT_FALSE(fs::exists(out / "elsewhere"));
    EXPECT_EQ(Names(out.path()), (std::vector<std::string>{"000001.kif", "000002.kif"}));

    // The one file of a USI export, likewise.
    run = RunCli({"export", "--to", "usi", list, out.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    run = RunCli({"export", "--to", "usi", list, out.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kumiban-cli: export: " + out / "hand.usi" + " exists and is not replaced without --force\n");
    EXPECT_EQ(RunCli({"export", "--to", "usi", "--force", list, out.path().string()}).status, 0);
    EXPECT_EQ(test::ReadFile(out / "hand.usi"), "position startpos moves 7g7f\nposition startpos moves 2g2f\n");
}

TEST(ExportFiles, NamedByPattern) {
    test::TempDir dir, out;
    const HandGame named{.first = "羽生/善治", .second = ".木村:一基", .codes = {}, .result = 0, .rawNames = false};
    const std::string list =
        WritePair(dir, {named, {.first = "a\x01?b", .second = "", .codes = {}, .result = 0, .rawNames = true}, named});
    const CliRun run = RunCli({"export", "--to", "kif", "--encoding", "utf8", "--name", "{first} vs {second} {date}",
                               list, out.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Names(out.path()),
              (std::vector<std::string>{"a__b vs  2024-05-06.kifu", "羽生_善治 vs .木村_一基 2024-05-06.kifu"}));
    EXPECT_TRUE(
        Has(run.err, "kumiban-cli: export: game 3: " + out / "羽生_善治 vs .木村_一基 2024-05-06.kifu" +
                         " was written for an earlier game of this export; add {n} to --name to tell them apart\n"))
        << run.err;
    EXPECT_TRUE(Has(
        run.err, "game 2: the first player's name holds bytes that are not Shift-JIS text; they are written as U+FFFD"))
        << run.err;
    EXPECT_TRUE(Has(test::ReadFile(out / "a__b vs  2024-05-06.kifu"), "先手：a\xEF\xBF\xBD?b\n"));
    EXPECT_TRUE(Has(run.err, "1 of 3 games were not written: 3\n")) << run.err;
}

TEST(ExportFiles, AFailedWriteNamesTheFileAndStops) {
    test::TempDir dir, out;
    std::vector<HandGame> games(3);
    games[0].codes = {{Sq(7, 6), Sq(7, 7)}};
    games[1].codes.assign(200, MoveCode{});
    for (int i = 0; i < 200; i += 4) {  // rooks to and fro, 200 moves: a record several kilobytes long
        games[1].codes[i] = {Sq(3, 8), Sq(2, 8)};
        games[1].codes[i + 1] = {Sq(7, 2), Sq(8, 2)};
        games[1].codes[i + 2] = {Sq(2, 8), Sq(3, 8)};
        games[1].codes[i + 3] = {Sq(8, 2), Sq(7, 2)};
    }
    const std::string list = WritePair(dir, games);
    const CliRun run = RunCli({"export", "--to", "kif", list, out.path().string()}, [] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kumiban-cli: export: cannot write " + out / "000002.kif" + ": File too large\n");
    // Written before, kept; the short one removed (game 3, already on its way to a file, may be written).
    EXPECT_TRUE(fs::exists(out / "000001.kif"));
    EXPECT_FALSE(fs::exists(out / "000002.kif"));
}

TEST(ExportFiles, PairsThatCannotBeRead) {
    test::TempDir dir;
    const std::string list = WritePair(dir, {{}, {}});
    test::WriteFile(dir / "hand.mKF", std::string(512, '\0'));
    struct Case {
        std::string list, outDir, message;
    };
    const Case cases[] = {
        {list, dir.path().string(),
         list + " and " + dir / "hand.mKF" +
             " do not fit together: the move file holds 512 bytes, but 2 games need 1024 bytes"},
        {dir / "none.mix", "-", "cannot read the game list file " + dir / "none.mix" + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli({"export", "--to", "kif", c.list, c.outDir});
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err, "kumiban-cli: export: " + c.message + "\n");
    }
    test::WriteFile(dir / "hand.mKF", std::string(1024, '\0'));
    const CliRun run = RunCli({"export", "--to", "kif", list, dir / "none"});
    EXPECT_EQ(run.err, "kumiban-cli: export: cannot open the folder " + dir / "none" + ": No such file or directory\n");
}

TEST(ExportUsage, ErrorsWriteNothing) {
    test::TempDir dir;
    const std::string list = WritePair(dir, {{}});
    const std::string out = dir.path().string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{list, out}, "export needs --to kif, ki2, csa or usi"},
        {{"--to", "pdf", list, out}, "export: --to takes kif, ki2, csa or usi, not 'pdf'"},
        {{"--to", "kif", "--encoding", "latin1", list, out}, "export: --encoding takes sjis or utf8, not 'latin1'"},
        {{"--to", "kif", list}, "export takes one GAMELIST and one OUTDIR"},
        {{"--to", "kif", list, out, out}, "export takes one GAMELIST and one OUTDIR"},
        {{"--to", "kif", "--name", "a/{n}", list, out},
         "export: the name pattern holds a folder separator; names are made inside OUTDIR"},
        {{"--to", "kif", "--name", "{n}-{white}", list, out},
         "export: the name pattern holds an unknown field at '{white}'; the fields are {n}, {first}, {second} and {date}"},
        {{"--to", "kif", "--name=", list, out}, "export: the name pattern is empty"},
        {{"--to", "usi", "--name", "{n}", list, out},
         "export: --name does not apply to usi, which writes one file named after GAMELIST"},
        {{"--to", "kif", "--overwrite", list, out}, "export: unknown option '--overwrite'"},
        {{"--to"}, "export: option '--to' needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, "kumiban-cli: " + c.message + "\nTry 'kumiban-cli export --help' for more information.\n");
    }
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"hand.mKF", "hand.mix"}));
}

}  // namespace
}  // namespace kumiban
