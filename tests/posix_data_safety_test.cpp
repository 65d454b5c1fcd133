// The ways a run could lose a user's data or call a failure a success, each met for real by
// kumiban-cli in a folder that holds KI2 games and yesterday's pair of output files; afterwards every
// file of the folder is compared byte for byte with what it held before. (Runs on one output at the
// same time and runs killed at random moments are the loops of posix_crash_consistency_test.cpp; a disk
// that fills up is WriteFailure.FileSystemFull; files replaced by folders while a large batch runs are
// InputFaults.FilesReplacedDuringTheRun.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "tests/child_process.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;

// Every entry below a folder: a file's bytes, a link's target, or the kind of anything else.
using test::Differences;
using test::Snapshot;

Snapshot Take(const fs::path& root) {
    Snapshot s;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        const std::string key = p.lexically_relative(root).string();
        const fs::file_status st = fs::symlink_status(p);
        if (fs::is_symlink(st)) s[key] = "link to " + fs::read_symlink(p).string();
        else if (fs::is_regular_file(st)) s[key] = "file " + test::ReadFile(p.string());
        else if (fs::is_directory(st)) s[key] = "folder";
        else s[key] = "other";
        if (fs::is_symlink(st) || key.starts_with("deep")) it.disable_recursion_pending();
    }
    return s;
}

// A folder of five real games, g/real01.ki2 .. g/real05.ki2, and the pair yesterday's run made of the
// first three.
struct World {
    test::TempDir dir;
    World() {
        fs::create_directory(dir.path() / "g");
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "real0" + std::to_string(i) + ".ki2";
            fs::copy_file(test::SamplesDir() + "/ki2/" + name, dir.path() / "g" / name);
            if (i != 3) continue;
            const test::ProgramEnd yesterday =
                test::RunProgram({KUMIBAN_CLI, "convert", dir / "g/*.ki2", dir / "out.mix"});
            EXPECT_EQ(yesterday.status, 0) << yesterday.output;
        }
    }
    std::string operator/(std::string_view name) const { return dir / name; }
};

struct Case {
    const char* what;
    std::function<void(World&)> arrange;                         // changes the world before the run
    std::function<std::vector<std::string>(const World&)> args;  // kumiban-cli's arguments
    std::function<void()> setup;  // in the run's process before it starts (limits, faults)
    int status;
    std::function<std::string(const World&)> says;  // a text the output holds
    std::set<std::string> changes = {};             // entries that may differ afterwards
    bool limitsAddressSpace = false;                // not under the sanitizers, which need terabytes of it
    std::set<std::string> added = {};               // entries that are to be there afterwards
    std::function<void(const World&, const test::ProgramEnd&)> check = {};  // more to look at afterwards
};

std::vector<std::string> Convert(const World& w, std::string pattern, std::string output) {
    return {"convert", w / pattern, w / output};
}

void Limit(int resource, rlim_t value) {
    const rlimit r{value, value};
    ::setrlimit(resource, &r);
}

// The least address space (KB, in steps of 64) in which kumiban-cli starts at all: a run under it has
// nothing to spare, however large the program grows.
rlim_t StartingAddressSpaceKb() {
    for (rlim_t kb = 4096; kb < 65536; kb += 64)
        if (test::RunProgram({KUMIBAN_CLI, "--version"}, [kb] { Limit(RLIMIT_AS, kb << 10); }).status == 0) return kb;
    return 65536;
}

void Inject(const char* variable, const char* value) {
    ::setenv("LD_PRELOAD", KUMIBAN_FAULT_SHIM, 1);
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
    ::setenv(variable, value, 1);
}

const std::string kCannotCreate = "が作成出来ません。";

std::vector<std::string> ConvertWithReport(const World& w, std::string report, std::string pattern = "g/*.ki2") {
    return {"convert", "--report", report == "-" || report.starts_with("/dev/") ? report : w / report, w / pattern,
            w / "out.mix"};
}

// kumiban-cli's arguments for an export of the list (out.mix) into the folder (o/) with these options.
std::function<std::vector<std::string>(const World&)> Exporting(std::vector<std::string> options,
                                                                std::string list = "out.mix",
                                                                std::string folder = "o") {
    return [=](const World& w) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {w / list, w / folder});
        return args;
    };
}

// A folder o/ for the records of yesterday's three games, with one name in it already taken.
std::function<void(World&)> OutputFolderWith(std::string name, std::function<void(World&, const std::string&)> take) {
    return [name, take](World& w) {
        fs::create_directory(w / "o");
        take(w, w / ("o/" + name));
    };
}

std::vector<Case> Cases() {
    const auto defaultArgs = [](const World& w) { return Convert(w, "g/*.ki2", "out.mix"); };
    const auto none = [] {};
    return {
        // 2: an output that is a matched KI2 file under another name is refused before anything is written.
        {"2 list path is a symbolic link to a matched KI2 file",
         [](World& w) {
             fs::remove(w / "out.mix");
             fs::create_symlink(w / "g/real05.ki2", w / "out.mix");
         },
         defaultArgs, none, 1, [](const World& w) { return w / "out.mix" + kCannotCreate; }},
        {"2 move path is a symbolic link to a matched KI2 file",
         [](World& w) {
             fs::remove(w / "out.mKF");
             fs::create_symlink("g/real05.ki2", w / "out.mKF");
         },
         defaultArgs, none, 1, [](const World& w) { return w / "out.mKF" + kCannotCreate; }},
        {"2 list path is a hard link to a matched KI2 file",
         [](World& w) {
             fs::remove(w / "out.mix");
             fs::create_hard_link(w / "g/real05.ki2", w / "out.mix");
         },
         defaultArgs, none, 1, [](const World& w) { return w / "out.mix" + kCannotCreate; }},
        {"2 list path is a link in the pattern's own folder to a KI2 file it matches",
         [](World& w) { fs::create_symlink("real05.ki2", w / "g/zz.mix"); },
         [](const World& w) { return Convert(w, "g/*", "g/zz.mix"); }, none, 1,
         [](const World& w) { return w / "g/zz.mix" + kCannotCreate; }},
        {"2 a link another user planted in a shared sticky folder",
         [](World& w) {
             fs::create_directory(w / "shared");
             fs::permissions(w / "shared", fs::perms::all | fs::perms::sticky_bit);
             test::WriteFile(w / "private.txt", "private");
             fs::create_symlink(w / "private.txt", w / "shared/out.mix");
             if (::lchown((w / "shared/out.mix").c_str(), 65534, 65534) != 0)
                 GTEST_SKIP() << "cannot give the link away";
         },
         [](const World& w) { return Convert(w, "g/*.ki2", "shared/out.mix"); }, none, 1,
         [](const World& w) { return w / "shared/out.mix" + kCannotCreate; }},
        {"2 a dangling symbolic link as output",
         [](World& w) { fs::create_symlink(w / "nowhere.mix", w / "dangling.mix"); },
         [](const World& w) { return Convert(w, "g/*.ki2", "dangling.mix"); }, none, 1,
         [](const World& w) { return w / "dangling.mix" + kCannotCreate; }},
        {"2 a symbolic link to another file is followed: that file is replaced",
         [](World& w) {
             fs::create_directory(w / "elsewhere");
             fs::rename(w / "out.mix", w / "elsewhere/real.mix");
             fs::create_symlink(w / "elsewhere/real.mix", w / "out.mix");
         },
         defaultArgs,
         none,
         0,
         [](const World&) { return std::string("5件変換しました。"); },
         {"out.mKF", "elsewhere/real.mix"}},  // out.mix stays a link
        // 3: every end but a conversion leaves yesterday's pair as it was.
        {"3 a typo in the pattern",
         {},
         [](const World& w) { return Convert(w, "g/*.kl2", "out.mix"); },
         none,
         1,
         [](const World&) { return std::string("変換対象ファイルが存在しません。"); }},
        {"3 a missing pattern folder",
         {},
         [](const World& w) { return Convert(w, "h/*.ki2", "out.mix"); },
         none,
         1,
         [](const World&) { return std::string("変換対象ファイルが存在しません。"); }},
        {"3 a move file that cannot be created",
         [](World& w) {
             fs::remove(w / "out.mKF");
             fs::create_directory(w / "out.mKF");
         },
         defaultArgs, none, 1,
         [](const World& w) {
             return w / "out.mKF" + kCannotCreate + "\nkumiban-cli: " + w / "out.mKF" + ": not a regular file";
         }},
        // 4: errors are told from the end of a file or a folder.
        {"4 a read error in the middle of a KI2 file",
         {},
         defaultArgs,
         [] { Inject("KUMIBAN_FAIL_READ", "real03"); },
         1,
         [](const World& w) {
             return w / "g/real03.ki2が読み込み出来ません。\nkumiban-cli: " + w / "g/real03.ki2: Input/output error";
         }},
        {"4 a read error in the directory listing",
         {},
         defaultArgs,
         [] { Inject("KUMIBAN_FAIL_READDIR", "3"); },
         1,
         [](const World& w) { return w / "g/が読み込み出来ません。"; }},
        {"4 a file system without locks",
         {},
         defaultArgs,
         [] { Inject("KUMIBAN_FAIL_FLOCK", "1"); },
         1,
         [](const World& w) {
             return w / "g/real01.ki2が読み込み出来ません。\nkumiban-cli: " + w / "g/real01.ki2: No locks available";
         }},
        // A name the listing gave as a file and that is something else when it is opened: skipped, at once.
        {"4 a KI2 file replaced by a folder as it is opened",
         {},
         defaultArgs,
         [] { Inject("KUMIBAN_SWAP_OPEN", "folder:real03"); },
         0,
         [](const World&) { return std::string("4件変換しました。"); },
         {"out.mix", "out.mKF", "g/real03.ki2"}},
        {"4 a KI2 file replaced by a FIFO as it is opened",
         {},
         defaultArgs,
         [] { Inject("KUMIBAN_SWAP_OPEN", "fifo:real03"); },
         0,
         [](const World&) { return std::string("4件変換しました。"); },
         {"out.mix", "out.mKF", "g/real03.ki2"}},
        // 5: a limit of file size is an error of the write, not the end of the program.
        {"5 a conversion past the limit of file size",
         {},
         defaultArgs,
         [] {
             Limit(RLIMIT_FSIZE, 1024);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         1,
         [](const World& w) {
             return w / "out.mKFに書き込み出来ません。\nkumiban-cli: " + w / "out.mKF: File too large";
         }},
        {"5 an export past the limit of file size",
         {},
         [](const World& w) {
             return std::vector<std::string>{"export", "--to", "kif", w / "out.mix", w / "g"};
         },
         [] {
             Limit(RLIMIT_FSIZE, 1024);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         1,
         [](const World& w) { return "cannot write " + w / "g/000001.kif" + ": File too large"; }},
        // 6: the move file always lies beside the list file.
        {"6 a one-byte file name",
         [](World& w) {
             fs::create_directory(w / "games");
             test::WriteFile(w / "gamesKF", "a decoy");
         },
         [](const World& w) { return Convert(w, "g/*.ki2", "games/x"); }, none, 1,
         [](const World&) { return std::string("組盤形式ファイル名が異常です。"); }},
        {"6 a folder as output name", [](World& w) { fs::create_directory(w / "games"); },
         [](const World& w) { return Convert(w, "g/*.ki2", "games/ab/"); }, none, 1,
         [](const World&) { return std::string("組盤形式ファイル名が異常です。"); }},
        // 7: bounded work on files that report no size but give data.
        {"7 a link to /proc/self/pagemap named like a KI2 file",
         [](World& w) { fs::create_symlink("/proc/self/pagemap", w / "g/real06.ki2"); },
         defaultArgs,
         none,
         0,
         [](const World&) { return std::string("5件変換しました。"); },
         {"out.mix", "out.mKF"}},
        // 8: no crash under resource limits.
        {"8 a tight limit of address space",
         {},
         defaultArgs,
         [] { Limit(RLIMIT_AS, StartingAddressSpaceKb() << 10); },
         1,
         [](const World&) { return std::string("メモリが足りません。"); },
         {},
         true},
        {"8 a small stack",
         {},
         defaultArgs,
         [] { Limit(RLIMIT_STACK, 128 << 10); },
         0,
         [](const World&) { return std::string("5件変換しました。"); },
         {"out.mix", "out.mKF"}},
        // 10: what reaches the terminal is text.
        {"10 an escape sequence in a folder name",
         {},
         [](const World& w) { return Convert(w, "g/*.ki2", "\x1B]0;owned\x07/out.mix"); },
         none,
         1,
         [](const World& w) { return w / "\\x1B]0;owned\\x07/out.mix" + kCannotCreate; }},
        {"10 a backslash is told from an escape",
         {},
         [](const World& w) { return Convert(w, "g/*.ki2", "a\\x1Bb/out.mix"); },
         none,
         1,
         [](const World& w) { return w / "a\\\\x1Bb/out.mix" + kCannotCreate; }},
        {"10 a name that is not UTF-8",
         {},
         [](const World& w) { return Convert(w, "g/*.ki2", "\xFF\xFE/out.mix"); },
         none,
         1,
         [](const World& w) { return w / "\\xFF\\xFE/out.mix" + kCannotCreate; }},
        // The report is an output like the others.
        {"17.1 a report at a name the pattern matches", [](World& w) { test::WriteFile(w / "g/notes.txt", "mine"); },
         [](const World& w) { return ConvertWithReport(w, "g/notes.txt", "g/*"); }, none, 1,
         [](const World& w) {
             return w / "g/notes.txt" + kCannotCreate + "\nkumiban-cli: " + w / "g/notes.txt" +
                    ": a name that the pattern matches";
         }},
        {"17.1 a report at a name the pattern matches, not there yet",
         {},
         [](const World& w) { return ConvertWithReport(w, "g/new.ki2"); },
         none,
         1,
         [](const World& w) { return w / "g/new.ki2" + kCannotCreate; }},
        {"17.1 a report hard-linked to a matched KI2 file",
         [](World& w) { fs::create_hard_link(w / "g/real05.ki2", w / "r.json"); },
         [](const World& w) { return ConvertWithReport(w, "r.json"); }, none, 1,
         [](const World& w) {
             return w / "r.json" + kCannotCreate + "\nkumiban-cli: " + w / "r.json" +
                    ": the same file as a KI2 file that the pattern names";
         }},
        {"17.1 a report that is a symbolic link to a matched KI2 file",
         [](World& w) { fs::create_symlink("g/real05.ki2", w / "r.json"); },
         [](const World& w) { return ConvertWithReport(w, "r.json"); }, none, 1,
         [](const World& w) { return w / "r.json" + kCannotCreate; }},
        {"17.1 a report at the move file's own name, not there yet, spelled otherwise",
         {},
         [](const World& w) {
             return std::vector<std::string>{"convert", "--report", w / "./new.mKF", w / "g/*.ki2", w / "new.mix"};
         },
         none,
         1,
         [](const World& w) {
             return w / "./new.mKF" + kCannotCreate + "\nkumiban-cli: " + w / "./new.mKF" +
                    ": an output file of the run";
         }},
        {"17.1 the game list as the report",
         {},
         [](const World& w) { return ConvertWithReport(w, "out.mix"); },
         none,
         1,
         [](const World& w) { return w / "out.mix" + kCannotCreate; }},
        {"17.1 a report link another user planted in a shared sticky folder",
         [](World& w) {
             fs::create_directory(w / "shared");
             fs::permissions(w / "shared", fs::perms::all | fs::perms::sticky_bit);
             test::WriteFile(w / "private.txt", "private");
             fs::create_symlink(w / "private.txt", w / "shared/r.json");
             if (::lchown((w / "shared/r.json").c_str(), 65534, 65534) != 0)
                 GTEST_SKIP() << "cannot give the link away";
         },
         [](const World& w) { return ConvertWithReport(w, "shared/r.json"); }, none, 1,
         [](const World& w) { return w / "shared/r.json" + kCannotCreate; }},
        {"17.1 a report that cannot be written stops the run before the outputs are replaced",
         [](World& w) { test::WriteFile(w / "r.json", "yesterday's report"); },
         [](const World& w) { return ConvertWithReport(w, "r.json"); }, [] { Inject("KUMIBAN_FAIL_WRITE", "r.json"); },
         1,
         [](const World& w) {
             return w / "r.jsonに書き込み出来ません。\nkumiban-cli: " + w / "r.json: No space left on device";
         }},
        {"17.1 a conversion replaces the report with the outputs",
         [](World& w) { test::WriteFile(w / "r.json", "yesterday's report"); },
         [](const World& w) { return ConvertWithReport(w, "r.json"); },
         none,
         0,
         [](const World&) { return std::string("5件変換しました。"); },
         {"out.mix", "out.mKF", "r.json"},
         false,
         {},
         [](const World& w, const test::ProgramEnd&) {
             EXPECT_EQ(test::Lines(test::ReadFile(w / "r.json")).size(), 5u);
             EXPECT_TRUE(test::ReadFile(w / "r.json").starts_with("{\"file\":\"" + w / "g/real01.ki2\","));
         }},
        {"17.1 a run that does not convert leaves the report as it was",
         [](World& w) { test::WriteFile(w / "r.json", "yesterday's report"); },
         [](const World& w) { return ConvertWithReport(w, "r.json", "g/*.kl2"); }, none, 1,
         [](const World&) { return std::string("変換対象ファイルが存在しません。"); }},
        {"17.1 a run that does not convert writes nothing to a stream",
         {},
         [](const World& w) { return ConvertWithReport(w, "-", "g/*.kl2"); },
         none,
         1,
         [](const World&) { return std::string("変換対象ファイルが存在しません。"); },
         {},
         false,
         {},
         [](const World&, const test::ProgramEnd& run) { EXPECT_EQ(run.out, ""); }},
        {"17.1 a full device as the report is written once the outputs are in place",
         {},
         [](const World& w) { return ConvertWithReport(w, "/dev/full"); },
         none,
         1,
         [](const World&) {
             return std::string(
                 "5件変換しました。\nkumiban-cli: cannot write the report /dev/full: No space left on device");
         },
         {"out.mix", "out.mKF"}},
        {"17.1 a link to a pipe as the report",
         {},
         [](const World& w) { return ConvertWithReport(w, "/dev/stdout"); },
         none,
         0,
         [](const World& w) { return "{\"file\":\"" + w / "g/real01.ki2\",\"games\":[{\"game\":1,"; },
         {"out.mix", "out.mKF"}},
        // An export never writes into its inputs.
        {"17.2 export --force at a hard link to the game list",
         OutputFolderWith("000001.kif",
                          [](World& w, const std::string& at) { fs::create_hard_link(w / "out.mix", at); }),
         Exporting({"--to", "kif", "--force"}),
         none,
         1,
         [](const World& w) {
             return w / "o/000001.kif is the same file as " + w / "out.mix" +
                    ", which is exported; not replaced\nkumiban-cli: export: 1 of 3 games were not written: 1\n";
         },
         {},
         false,
         {"o/000002.kif", "o/000003.kif"}},
        {"17.2 export --force at a hard link to the move file",
         OutputFolderWith("000002.kif",
                          [](World& w, const std::string& at) { fs::create_hard_link(w / "out.mKF", at); }),
         Exporting({"--to", "kif", "--force"}),
         none,
         1,
         [](const World& w) { return w / "o/000002.kif is the same file as " + w / "out.mKF"; },
         {},
         false,
         {"o/000001.kif", "o/000003.kif"}},
        {"17.2 export --to usi --force at the game list's own name",
         [](World& w) {
             fs::copy_file(w / "out.mix", w / "a.usi");
             fs::copy_file(w / "out.mKF", w / "a.uKF");
         },
         Exporting({"--to", "usi", "--force"}, "a.usi", "."), none, 1,
         [](const World& w) { return w / "./a.usi is the same file as " + w / "a.usi"; }},
        {"17.2 export --to usi --force at a hard link to the move file",
         OutputFolderWith("out.usi", [](World& w, const std::string& at) { fs::create_hard_link(w / "out.mKF", at); }),
         Exporting({"--to", "usi", "--force"}), none, 1,
         [](const World& w) { return w / "o/out.usi is the same file as " + w / "out.mKF"; }},
        {"17.2 export --force puts a new file at the name, never writing into the old one",
         OutputFolderWith("000001.kif",
                          [](World& w, const std::string& at) {
                              test::WriteFile(at, "old");
                              fs::create_hard_link(at, w / "kept.kif");
                          }),
         Exporting({"--to", "kif", "--force"}),
         none,
         0,
         [](const World&) { return std::string(); },
         {"o/000001.kif"},
         false,
         {"o/000002.kif", "o/000003.kif"}},
        {"17.2 export --force replaces a link as a name",
         OutputFolderWith("000001.kif",
                          [](World& w, const std::string& at) {
                              test::WriteFile(w / "private.txt", "private");
                              fs::create_symlink(w / "private.txt", at);
                          }),
         Exporting({"--to", "kif", "--force"}),
         none,
         0,
         [](const World&) { return std::string(); },
         {"o/000001.kif"},
         false,
         {"o/000002.kif", "o/000003.kif"},
         [](const World& w, const test::ProgramEnd&) {
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(w / "o/000001.kif")));
         }},
        {"17.2 export on a file system without RENAME_NOREPLACE leaves a name that exists",
         OutputFolderWith("000002.kif", [](World&, const std::string& at) { test::WriteFile(at, "mine"); }),
         Exporting({"--to", "kif"}),
         [] { Inject("KUMIBAN_NO_EXCHANGE", "1"); },
         1,
         [](const World& w) { return w / "o/000002.kif exists and is not replaced without --force"; },
         {},
         false,
         {"o/000001.kif", "o/000003.kif"}},
        {"17.2 export on a file system without RENAME_NOREPLACE or hard links leaves a name that exists",
         OutputFolderWith("000002.kif", [](World&, const std::string& at) { test::WriteFile(at, "mine"); }),
         Exporting({"--to", "kif"}),
         [] {
             Inject("KUMIBAN_NO_EXCHANGE", "1");
             ::setenv("KUMIBAN_NO_LINK", "1", 1);
         },
         1,
         [](const World& w) { return w / "o/000002.kif exists and is not replaced without --force"; },
         {},
         false,
         {"o/000001.kif", "o/000003.kif"}},
        {"17.2 export --force with temporary files of their own names, at a file with a second name",
         OutputFolderWith("000001.kif",
                          [](World& w, const std::string& at) {
                              test::WriteFile(at, "old");
                              fs::create_hard_link(at, w / "kept.kif");
                          }),
         Exporting({"--to", "kif", "--force"}),
         [] { Inject("KUMIBAN_NO_TMPFILE", "1"); },
         0,
         [](const World&) { return std::string(); },
         {"o/000001.kif"},
         false,
         {"o/000002.kif", "o/000003.kif"}},
        {"17.2 export with temporary files of their own names, without RENAME_NOREPLACE, at a name that exists",
         OutputFolderWith("000003.kif", [](World&, const std::string& at) { test::WriteFile(at, "mine"); }),
         Exporting({"--to", "kif"}),
         [] {
             Inject("KUMIBAN_NO_TMPFILE", "1");
             ::setenv("KUMIBAN_NO_EXCHANGE", "1", 1);
         },
         1,
         [](const World& w) { return w / "o/000003.kif exists and is not replaced without --force"; },
         {},
         false,
         {"o/000001.kif", "o/000002.kif"}},
        // A folder or FIFO at one name skips that game, and the export goes on.
        {"17.7 a folder at one output name",
         OutputFolderWith("000002.kif", [](World&, const std::string& at) { fs::create_directory(at); }),
         Exporting({"--to", "kif"}),
         none,
         1,
         [](const World& w) {
             return "export: game 2: " + w / "o/000002.kif is not a regular file; not replaced\n"
                                             "kumiban-cli: export: 1 of 3 games were not written: 2\n";
         },
         {},
         false,
         {"o/000001.kif", "o/000003.kif"}},
        {"17.7 a FIFO at one output name, with --force",
         OutputFolderWith("000002.kif", [](World&, const std::string& at) { ::mkfifo(at.c_str(), 0644); }),
         Exporting({"--to", "kif", "--force"}),
         none,
         1,
         [](const World&) { return std::string("export: 1 of 3 games were not written: 2\n"); },
         {},
         false,
         {"o/000001.kif", "o/000003.kif"}},
        {"17.7 a FIFO at one output name, without --force",
         OutputFolderWith("000003.kif", [](World&, const std::string& at) { ::mkfifo(at.c_str(), 0644); }),
         Exporting({"--to", "kif"}),
         none,
         1,
         [](const World& w) { return w / "o/000003.kif is not a regular file; not replaced\n"; },
         {},
         false,
         {"o/000001.kif", "o/000002.kif"}},
        {"10 a last component of 100,000 stars",
         {},
         [](const World& w) { return Convert(w, "g/" + std::string(100000, '*') + "ki2", "out.mix"); },
         none,
         0,
         [](const World&) { return std::string("5件変換しました。"); },
         {"out.mix", "out.mKF"}},
    };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DataSafety : public testing::TestWithParam<Case> {};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST_P(DataSafety, UsersFilesAreAsTheRunSays) {
    const Case& c = GetParam();
    if (c.limitsAddressSpace && kSanitized) GTEST_SKIP() << "the sanitizers need more address space";
    World world;
    if (c.arrange) c.arrange(world);
    if (HasFatalFailure() || IsSkipped()) return;
    const Snapshot before = Take(world.dir.path());
    const test::ProgramEnd run = test::RunProgram(
        [&] {
            std::vector<std::string> args{KUMIBAN_CLI};
            for (std::string& a : c.args(world)) args.push_back(std::move(a));
            return args;
        }(),
        c.setup);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says(world)), std::string::npos) << run.output;
    for (char ch : run.output) EXPECT_FALSE(ch == '\x1B' || ch == '\x07') << "a control character reached the terminal";

    test::ExpectChanges(before, Take(world.dir.path()), c.changes, c.added);
    if (c.check) c.check(world, run);
}

INSTANTIATE_TEST_SUITE_P(Issues, DataSafety, testing::ValuesIn(Cases()),
                         [](const auto& instance) { return test::CaseName(instance.param.what); });

// 3: Ctrl-C and SIGTERM while a run writes: its temporary files go, the pair stays, exit 128 + signal.
TEST(DataSafety, SignalsStopTheRunAndLeaveThePair) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        World world;
        fs::create_directory(world.dir.path() / "many");
        const std::string game = test::ReadFile(world / "g/real01.ki2");
        for (int i = 0; i < 20000; ++i) test::WriteFile(world / ("many/" + std::to_string(i) + ".ki2"), game);
        const Snapshot before = Take(world.dir.path());
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(KUMIBAN_CLI, KUMIBAN_CLI, "convert", (world / "many/*.ki2").c_str(), (world / "out.mix").c_str(),
                    nullptr);
            ::_exit(127);
        }
        // Once the run's temporary files exist, it is writing.
        const auto start = std::chrono::steady_clock::now();
        for (bool writing = false; !writing && std::chrono::steady_clock::now() - start < std::chrono::seconds(20);) {
            for (const auto& entry : fs::directory_iterator(world.dir.path()))
                writing |= entry.path().filename().string().ends_with(".kumiban-tmp");
        }
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        SCOPED_TRACE(strsignal(signal));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(Differences(before, Take(world.dir.path())), std::vector<std::string>{});
    }
}

// A FIFO as the report is opened only once the outputs are in place, so that a
// reader started after the run (or never) cannot hold it up, and what the reader gets is the report
// of the pair it then finds.
TEST(DataSafety, AFifoAsTheReportIsOpenedOnceTheOutputsAreInPlace) {
    World world;
    const std::string fifo = world / "report.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string listWhenOpened, report;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        if (fd < 0) return;
        listWhenOpened = test::ReadFile(world / "out.mix");
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    });
    const test::ProgramEnd run =
        test::RunProgram({KUMIBAN_CLI, "convert", "--report", fifo, world / "g/*.ki2", world / "out.mix"});
    // A reader still waiting (the run never opened the FIFO) is let go.
    if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    reader.join();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(test::ListCountOf(listWhenOpened), 5) << "the FIFO was opened before the outputs were in place";
    EXPECT_EQ(test::Lines(report).size(), 5u) << report;
}

// 8: a large folder under a limit of address space that cannot hold the list of its names: a message
// and exit 1, or the conversion; never a crash.
TEST(DataSafety, ManyNamesUnderALimitOfAddressSpace) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space";
    World world;
    fs::create_directory(world.dir.path() / "many");
    for (int i = 0; i < 60000; ++i)
        test::WriteFile(world / ("many/a-long-name-to-fill-memory-" + std::to_string(i) + ".ki2"), "");
    for (const rlim_t kb : {7000, 8000, 10000, 16000}) {
        const Snapshot before = Take(world.dir.path());
        const test::ProgramEnd run = test::RunProgram({KUMIBAN_CLI, "convert", world / "many/*.ki2", world / "out.mix"},
                                                      [&] { Limit(RLIMIT_AS, kb << 10); });
        SCOPED_TRACE(std::to_string(kb) + " KB");
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << " " << run.output;
        if (run.status == 1) {
            const bool said = run.output.find("メモリが足りません。") != std::string::npos ||
                              run.output.find("kumiban-cli: out of memory") != std::string::npos;
            EXPECT_TRUE(said) << run.output;
            EXPECT_EQ(Differences(before, Take(world.dir.path())), std::vector<std::string>{});
        }
    }
}

// 9: a file whose joined path is longer than the system takes in one call is still read: it is opened
// relative to its listed folder.
TEST(DataSafety, FilesBeyondThePathLimitAreRead) {
    World world;
    std::string deep = world / "deep";
    fs::create_directory(deep);
    while (deep.size() < PATH_MAX - 300) {
        deep += "/" + std::string(200, 'd');
        fs::create_directory(deep);
    }
    const std::string name = std::string(250, 'n') + ".ki2";
    ASSERT_GE(deep.size() + 1 + name.size(), static_cast<std::size_t>(PATH_MAX));
    const std::string here = fs::current_path();
    fs::current_path(deep);
    test::WriteFile(name, test::ReadFile(world / "g/real01.ki2"));
    fs::current_path(here);
    const test::ProgramEnd run = test::RunProgram({KUMIBAN_CLI, "convert", deep + "/*.ki2", world / "deep.mix"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1件変換しました。"), std::string::npos) << run.output;

    // Taken down from the inside: the deepest path is too long to be named whole.
    fs::current_path(deep);
    fs::remove(name);
    while (fs::current_path() != world.dir.path()) {
        const fs::path inner = fs::current_path().filename();
        fs::current_path("..");
        fs::remove(inner);
    }
    fs::current_path(here);
}

// 11: out of file descriptors when the folder is to be opened: a read error, never "no matching files".
TEST(DataSafety, NoDescriptorForThePatternFolder) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' own checks need descriptors too";
    World world;
    std::set<std::string> seen;
    for (rlim_t limit = 4; limit <= 12; ++limit) {
        const test::ProgramEnd run =
            test::RunProgram({KUMIBAN_CLI, "convert", world / "g/*.ki2", world / "new.mix"}, [&] {
                ::close_range(3, ~0U, 0);  // only what the run opens
                Limit(RLIMIT_NOFILE, limit);
            });
        EXPECT_EQ(run.output.find("変換対象ファイルが存在しません。"), std::string::npos)
            << limit << ": " << run.output;
        if (run.output.find("Too many open files") != std::string::npos) seen.insert("emfile");
        if (run.status == 0) seen.insert("converted");
    }
    EXPECT_EQ(seen, (std::set<std::string>{"converted", "emfile"}));
}

}  // namespace
}  // namespace kumiban
