// The batch run on Windows' own file system calls: paths as the ANSI code page's bytes with both
// separators, the system's enumeration and its order, MAX_PATH, share modes against other programs,
// the output pair held and replaced through its handles, and runs killed at any moment.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert/batch_run.h"
#include "convert/run_files.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using test::Sjis;

std::string Game(std::string_view first) {
    return Sjis("先手：" + std::string(first) + "\n後手：B\n▲７六歩    △３四歩\n");
}

// The first player's name of each entry.
std::vector<std::string> FirstNames(const std::string& list) {
    std::vector<std::string> names;
    for (std::size_t at = 40; at + 40 <= list.size(); at += 40) names.push_back(list.substr(at, 14).c_str());
    return names;
}

std::int32_t Count(const std::string& list) {
    std::int32_t count = -1;
    if (list.size() >= 4) std::memcpy(&count, list.data(), 4);
    return count;
}

// A path in the folder whose last part is the ANSI code page's bytes (std::filesystem would take
// them for UTF-8).
std::string In(const test::TempDir& dir, std::string_view ansi) {
    return dir.path().string() + "\\" + std::string(ansi);
}

// A handle another program holds; closed with the object.
struct Held {
    HANDLE handle;
    Held(const std::string& path, DWORD access, DWORD share)
        : handle(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Held() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// Names in the folder that a run makes for itself beside its targets.
std::vector<std::string> SideFiles(const fs::path& dir) {
    std::vector<std::string> side;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(".kumiban-")) side.push_back(entry.path().filename().string());
    return side;
}

// ---- Paths

// "/" separates folders as the backslash does; a Shift-JIS character whose second byte is 0x5C does not.
TEST(Win32Paths, BothSeparatorsAndShiftJisFolderNames) {
    test::TempDir dir;
    const std::string base = dir.path().string();
    for (const std::string& folder : {std::string("g"), Sjis("表"), Sjis("ソ")}) {
        ASSERT_TRUE(CreateDirectoryA(In(dir, folder).c_str(), nullptr));
        test::WriteFile(In(dir, folder) + "\\1.ki2", Game("A"));
        test::WriteFile(In(dir, folder) + "\\2.ki2", Game("B"));
    }
    std::string slashed = base;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const struct {
        std::string pattern, output;
    } cases[] = {
        {base + "\\g\\*.ki2", base + "\\out.mix"},
        {slashed + "/g/*.ki2", slashed + "/out.mix"},
        {base + "/g\\*.ki2", slashed + "\\out.mix"},
        {base + "\\" + Sjis("表") + "\\*.ki2", base + "\\" + Sjis("表") + "\\out.mix"},
        {slashed + "/" + Sjis("ソ") + "/*.ki2", slashed + "/" + Sjis("ソ") + "/out.mix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        GameState state;
        const RunOutcome out = RunBatchConversion(c.pattern, c.output, state);
        EXPECT_EQ(out.message, "2件変換しました。");
        EXPECT_EQ(FirstNames(test::ReadFile(c.output)), (std::vector<std::string>{"A", "B"}));
    }
}

// A path is shown as the text the ANSI code page makes of its bytes.
TEST(Win32Paths, MessagesShowPathsAsText) {
    test::TempDir dir;
    test::WriteFile(dir / "1.ki2", Game("A"));
    GameState state;
    const std::string missing = In(dir, Sjis("無い")) + "\\" + Sjis("組盤.mix");
    const RunOutcome out = RunBatchConversion(dir / "*.ki2", missing, state);
    EXPECT_EQ(out.message, dir.path().string() + "\\無い\\組盤.mixが作成出来ません。");
    EXPECT_FALSE(out.reason.empty());
}

std::wstring Long(const std::string& ansi) {
    return std::wstring(L"\\\\?\\").append(ansi.begin(), ansi.end());  // ASCII
}

// A joined path of 259 bytes is read, one of 260 is not; an output path beyond 259 bytes cannot be made.
TEST(Win32Paths, PathsStayWithinMaxPath) {
    test::TempDir dir;
    // Folders of 40-byte names, one in the other, until the path holds 160 bytes or more; the file names
    // take what is left of 259 and 260 (padding the folder to an exact length can leave an empty
    // component, depending on the temporary folder's name).
    std::string folder = dir.path().string();
    while (folder.size() < 160) {
        folder.append("\\").append(40, 'd');
        ASSERT_TRUE(CreateDirectoryW(Long(folder).c_str(), nullptr)) << "error " << GetLastError();
    }
    folder += "\\";
    const auto name = [&](std::size_t joined, char fill) {
        const std::size_t stem = joined - folder.size() - 4;
        return std::string(stem, fill) + ".ki2";
    };
    for (auto [joined, fill] : {std::pair{std::size_t{259}, 'a'}, std::pair{std::size_t{260}, 'b'}}) {
        const std::string path = folder + name(joined, fill);
        ASSERT_EQ(path.size(), joined);
        const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << joined << " bytes: error " << GetLastError();
        const std::string bytes = Game(std::string(1, fill));
        DWORD n;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
        CloseHandle(file);
    }
    GameState state;
    const RunOutcome out = RunBatchConversion(folder + "*.ki2", dir / "out.mix", state);
    EXPECT_EQ(out.message, "1件変換しました。");
    EXPECT_EQ(FirstNames(test::ReadFile(dir / "out.mix")), (std::vector<std::string>{"a"}));

    const std::string tooLong = folder + std::string(260 - folder.size() - 4, 'o') + ".mix";
    EXPECT_EQ(RunBatchConversion(folder + "*.ki2", tooLong, state).status, RunStatus::CannotCreate);
    std::error_code ignored;
    fs::remove_all(Long(dir.path().string()), ignored);
}

// ---- Enumeration

// Files are taken in the order the system's enumeration gives, whatever it is.
TEST(Win32Enumeration, FilesAreTakenInTheSystemsOrder) {
    test::TempDir dir;
    const std::vector<std::string> names = {"b.ki2", "A.ki2", "_.ki2", "a1.ki2", "Z.ki2", "c.ki2", "B1.ki2", "0.ki2"};
    for (const std::string& n : names) test::WriteFile(dir / n, Game(n.substr(0, n.size() - 4)));
    fs::create_directory(dir / "sub.ki2");
    std::vector<std::string> systems;
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA((dir / "*.ki2").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            systems.push_back(std::string(found.cFileName, std::strlen(found.cFileName) - 4));
    while (FindNextFileA(find, &found));
    FindClose(find);
    GameState state;
    EXPECT_EQ(RunBatchConversion(dir / "*.ki2", dir / "out.mix", state).count, 8);
    EXPECT_EQ(FirstNames(test::ReadFile(dir / "out.mix")), systems);
}

// ---- Sharing with other programs

// An input is opened as fopen opens it, sharing reading and writing: a file another program holds
// without that sharing is skipped, one it reads or writes with that sharing is read.
TEST(Win32Sharing, InputsAreSkippedOnlyWhenHeldWithoutSharing) {
    const struct {
        const char* what;
        DWORD access, share;
        bool read;
    } cases[] = {
        {"held exclusively", GENERIC_READ, 0, false},
        {"written, readers shut out", GENERIC_WRITE, FILE_SHARE_WRITE, false},
        {"read, writers shut out", GENERIC_READ, FILE_SHARE_READ, true},
        {"written with sharing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::WriteFile(dir / "1.ki2", Game("A"));
        test::WriteFile(dir / "2.ki2", Game("B"));
        const Held other(dir / "1.ki2", c.access, c.share);
        ASSERT_NE(other.handle, INVALID_HANDLE_VALUE);
        GameState state;
        const RunOutcome out = RunBatchConversion(dir / "*.ki2", dir / "out.mix", state);
        const std::vector<std::string> expected =
            c.read ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"B"};
        EXPECT_EQ(FirstNames(test::ReadFile(dir / "out.mix")), expected);
    }
}

// An output that another program has open, even only to read it, is neither replaced nor written.
TEST(Win32Sharing, OutputsOpenElsewhereAreLeftAlone) {
    for (const char* name : {"out.mix", "out.mKF"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        test::WriteFile(dir / "1.ki2", Game("A"));
        test::WriteFile(dir / "out.mix", "old list");
        test::WriteFile(dir / "out.mKF", "old moves");
        RunOutcome out;
        {
            const Held viewer(dir / name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
            ASSERT_NE(viewer.handle, INVALID_HANDLE_VALUE);
            GameState state;
            out = RunBatchConversion(dir / "*.ki2", dir / "out.mix", state);
        }
        EXPECT_EQ(out.status, RunStatus::CannotCreate);
        EXPECT_EQ(out.message, dir / name + "が作成出来ません。");
        EXPECT_EQ(out.reason, "held by another program");
        EXPECT_EQ(test::ReadFile(dir / "out.mix"), "old list");
        EXPECT_EQ(test::ReadFile(dir / "out.mKF"), "old moves");
        EXPECT_TRUE(SideFiles(dir.path()).empty());
    }
}

// While a run holds its targets nobody else opens them, another run included; the new files take
// their place only with the commit, and a run that ends without one leaves the targets as they were.
TEST(Win32OutputPair, TargetsAreHeldUntilTheCommitPutsTheNewFilesInPlace) {
    for (bool existing : {true, false}) {
        for (bool commit : {true, false}) {
            SCOPED_TRACE(testing::Message() << (existing ? "existing" : "new") << (commit ? ", committed" : ", left"));
            test::TempDir dir;
            const std::string list = dir / "out.mix", moves = dir / "out.mKF";
            if (existing) {
                test::WriteFile(list, "old list");
                test::WriteFile(moves, "old moves");
            }
            {
                OutputPair pair;
                ASSERT_FALSE(pair.Acquire(list, moves));
                for (const std::string& path : {list, moves}) {
                    const Held reader(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
                    EXPECT_EQ(reader.handle, INVALID_HANDLE_VALUE);
                    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
                }
                OutputPair second;
                const OutputPair::Failure f = second.Acquire(list, moves);
                EXPECT_EQ(f.kind, OutputPair::Failure::CannotCreate);
                EXPECT_TRUE(f.held);
                ASSERT_FALSE(pair.Begin());
                const char entry[40] = "new entry";
                ASSERT_FALSE(pair.Write(OutputPair::List, entry, sizeof entry));
                ASSERT_FALSE(pair.Write(OutputPair::Move, "new block", 9));
                if (commit) {
                    ASSERT_FALSE(pair.Commit(1));
                }
            }
            if (commit) {
                const std::string bytes = test::ReadFile(list);
                EXPECT_EQ(bytes.size(), 80u);
                EXPECT_EQ(Count(bytes), 1);
                EXPECT_EQ(test::ReadFile(moves), "new block");
            } else if (existing) {
                EXPECT_EQ(test::ReadFile(list), "old list");
                EXPECT_EQ(test::ReadFile(moves), "old moves");
            } else {
                EXPECT_FALSE(fs::exists(list));
                EXPECT_FALSE(fs::exists(moves));
            }
            EXPECT_TRUE(SideFiles(dir.path()).empty());
        }
    }
}

// A read-only input is read, and no input is ever written: its bytes and its time stay.
TEST(Win32Inputs, InputsAreOnlyRead) {
    test::TempDir dir;
    test::WriteFile(dir / "1.ki2", Game("A"));
    ASSERT_TRUE(SetFileAttributesA((dir / "1.ki2").c_str(), FILE_ATTRIBUTE_READONLY));
    const auto before = fs::last_write_time(dir / "1.ki2");
    GameState state;
    EXPECT_EQ(RunBatchConversion(dir / "*", dir / "out.mix", state).count, 1);
    EXPECT_EQ(test::ReadFile(dir / "1.ki2"), Game("A"));
    EXPECT_EQ(fs::last_write_time(dir / "1.ki2"), before);
    SetFileAttributesA((dir / "1.ki2").c_str(), FILE_ATTRIBUTE_NORMAL);
    // A read-only output is not replaced.
    ASSERT_TRUE(SetFileAttributesA((dir / "out.mix").c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string kept = test::ReadFile(dir / "out.mix");
    EXPECT_EQ(RunBatchConversion(dir / "*.ki2", dir / "out.mix", state).status, RunStatus::CannotCreate);
    EXPECT_EQ(test::ReadFile(dir / "out.mix"), kept);
    SetFileAttributesA((dir / "out.mix").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// ---- Outputs that could alias an input, and names of their own

// Files by their UTF-16 names, which the ANSI calls cannot all spell.
void WriteWide(const fs::path& path, std::string_view bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    DWORD n = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(file);
}

std::string ReadWide(const fs::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(cannot be read)";
    std::string bytes;
    char buffer[4096];
    for (DWORD n; ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0;) bytes.append(buffer, n);
    CloseHandle(file);
    return bytes;
}

// Every file of the folder by its UTF-16 name, with its bytes.
std::map<std::wstring, std::string> Files(const fs::path& dir) {
    std::map<std::wstring, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().wstring()] = ReadWide(entry.path());
    return files;
}

// The path with the file's 8.3 name, as its folder lists it. (GetShortPathName looks up every folder of
// the path as well, and under wine fails now and then while other programs add and remove names in one
// of them: the tests running beside this one do in the temporary folder.)
std::string ShortName(const fs::path& path) {
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA(path.string().c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return {};
    FindClose(find);
    const char* name = found.cAlternateFileName[0] ? found.cAlternateFileName : found.cFileName;
    return path.parent_path().string() + "\\" + name;
}

// Each case runs in a folder of games; afterwards every file there holds what it held before, but for
// the two outputs of a run that converted. A message's path is written with DIR for the folder.
TEST(Win32Aliases, OutputsNeverAliasAnInputAndNamesAreTheirOwn) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> arrange;
        std::string pattern;  // below the folder
        std::function<std::string(const fs::path&)> output;
        std::string message;                  // "DIR" stands for the folder
        std::string reason;                   // a text the reason holds
        std::vector<std::string> firstNames;  // of the games converted
        std::string details = {};             // a text the report's details hold
    } cases[] = {
        {"9 an input's 8.3 name as the output",
         [](const fs::path& d) { WriteWide(d / L"games long name.mix", Game("L")); },
         "*",
         [](const fs::path& d) { return ShortName(d / L"games long name.mix"); },
         "",
         "the same file as",
         {}},
        {"9 an output hard-linked to an input",
         [](const fs::path& d) {
             WriteWide(d / L"a.ki2", Game("A"));
             CreateHardLinkW((d / L"out.mix").c_str(), (d / L"a.ki2").c_str(), nullptr);
         },
         "*.ki2",
         [](const fs::path& d) { return d.string() + "\\out.mix"; },
         "DIR\\out.mixが作成出来ません。",
         "a KI2 file that the pattern names",
         {}},
        {"9 a move file hard-linked to an input",
         [](const fs::path& d) {
             WriteWide(d / L"a.ki2", Game("A"));
             CreateHardLinkW((d / L"out.mKF").c_str(), (d / L"a.ki2").c_str(), nullptr);
         },
         "*.ki2",
         [](const fs::path& d) { return d.string() + "\\out.mix"; },
         "DIR\\out.mKFが作成出来ません。",
         "a KI2 file that the pattern names",
         {}},
        {"9 an alias of a name the ANSI code page lacks, named in UTF-8",
         [](const fs::path& d) {
             WriteWide(d / L"\uD55C\uAD6D.ki2", Game("K"));
             CreateHardLinkW((d / L"out.mix").c_str(), (d / L"\uD55C\uAD6D.ki2").c_str(), nullptr);
         },
         "*",
         [](const fs::path& d) { return d.string() + "\\out.mix"; },
         "DIR\\out.mixが作成出来ません。",
         "a KI2 file that the pattern names",
         {}},
        {"10 an output ending in a dot",
         [](const fs::path& d) { WriteWide(d / L"a.ki2", Game("A")); },
         "*.ki2",
         [](const fs::path& d) { return d.string() + "\\trail.mix."; },
         "組盤形式ファイル名が異常です。",
         "",
         {}},
        {"10 an output ending in a space",
         [](const fs::path& d) { WriteWide(d / L"a.ki2", Game("A")); },
         "*.ki2",
         [](const fs::path& d) { return d.string() + "\\x.mix "; },
         "組盤形式ファイル名が異常です。",
         "",
         {}},
        {"11 a pattern takes long names only",
         [](const fs::path& d) {
             WriteWide(d / L"a.ki2", Game("A"));
             WriteWide(d / L"b.ki2u", Game("B"));
         },
         "*.ki2",
         [](const fs::path& d) { return d.string() + "\\out.mix"; },
         "1件変換しました。",
         "",
         {"A"}},
        {"12 names the ANSI code page lacks are read as themselves",
         [](const fs::path& d) {
             WriteWide(d / L"cafe.ki2", Game("C"));
             WriteWide(d / L"caf\u00E9.ki2", Game("E"));
             WriteWide(d / L"\uD55C\uAD6D.ki2", Game("K"));
         },
         "*.ki2",
         [](const fs::path& d) { return d.string() + "\\out.mix"; },
         "3件変換しました。",
         "",
         {"C", "E", "K"}},
        {"12 such a name is shown as itself",
         [](const fs::path& d) {
             WriteWide(d / L"a.ki2", Game("A"));
             WriteWide(d / L"\uD55C\uAD6D \U0001F600.ki2", "no game here\n");
         },
         "*.ki2",
         [](const fs::path& d) { return d.string() + "\\out.mix"; },
         "1件変換しました。",
         "",
         {"A"},
         "한국 😀.ki2: no game"},
        {"13 an output on a drive without a folder",
         [](const fs::path& d) { WriteWide(d / L"a.ki2", Game("A")); },
         "*.ki2",
         [](const fs::path& d) {
             SetCurrentDirectoryW(d.c_str());
             return d.string().substr(0, 2) + "out.mix";
         },
         "1件変換しました。",
         "",
         {"A"}},
    };
    const fs::path here = fs::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        c.arrange(dir.path());
        const std::string output = c.output(dir.path());
        const auto before = Files(dir.path());
        GameState state;
        RunReport report;
        const RunOutcome out =
            RunBatchConversionWith(dir.path().string() + "\\" + c.pattern, output, state, {}, &report);
        fs::current_path(here);
        const std::string details = ReportDetails(report, Language::English);
        EXPECT_NE(details.find(c.details), std::string::npos) << details;
        std::string message = c.message.empty() ? output + "が作成出来ません。" : c.message;
        for (std::size_t at; (at = message.find("DIR")) != std::string::npos;)
            message.replace(at, 3, dir.path().string());
        std::string reason = c.reason;
        for (std::size_t at; (at = reason.find("DIR")) != std::string::npos;)
            reason.replace(at, 3, dir.path().string());
        EXPECT_EQ(out.message, message);
        EXPECT_NE(out.reason.find(reason), std::string::npos) << out.reason;
        auto after = Files(dir.path());
        if (out.converted()) {
            std::vector<std::string> names = FirstNames(ReadWide(dir.path() / L"out.mix"));
            std::sort(names.begin(), names.end());  // in the system's order, whatever it is
            EXPECT_EQ(names, c.firstNames);
            EXPECT_EQ(ReadWide(dir.path() / L"out.mKF").size(), 512 * c.firstNames.size());
            after.erase(L"out.mix");
            after.erase(L"out.mKF");
        }
        EXPECT_EQ(after, before) << "the folder's files changed";
    }
}

// ---- Runs killed at any moment

struct Child {
    PROCESS_INFORMATION info{};
    bool started = false;
    explicit Child(std::string commandLine) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                 nullptr, &startup, &info);
    }
    ~Child() {
        if (!started) return;
        TerminateProcess(info.hProcess, 9);
        WaitForSingleObject(info.hProcess, INFINITE);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// kumiban-cli killed while it converts: the pair at the target paths is the previous pair, a list of
// 0 games, or the new pair whole; for the moment between two renames a target's name may be free, its
// previous file then lying beside it. No temporary file outlives the run.
TEST(Win32Crash, KilledRunsLeaveThePreviousPairNoGamesOrTheNewPair) {
    test::TempDir dir;
    fs::create_directory(dir / "g");
    for (int i = 0; i < 1500; ++i) test::WriteFile(dir / "g" + "\\" + std::to_string(10000 + i) + ".ki2", Game("N"));
    test::WriteFile(dir / "old.ki2", Game("O"));
    GameState state;
    ASSERT_TRUE(RunBatchConversion(dir / "old.ki2", dir / "out.mix", state).converted());
    const std::string oldList = test::ReadFile(dir / "out.mix"), oldMoves = test::ReadFile(dir / "out.mKF");
    const std::string command = Quote(KUMIBAN_CLI) + " convert --default-date 2020-01-01 " + Quote(dir / "g\\*.ki2") +
                                " " + Quote(dir / "out.mix");

    // The new pair, and how long a whole run takes.
    const auto start = std::chrono::steady_clock::now();
    {
        Child whole(command);
        ASSERT_TRUE(whole.started);
        WaitForSingleObject(whole.info.hProcess, INFINITE);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string newList = test::ReadFile(dir / "out.mix"), newMoves = test::ReadFile(dir / "out.mKF");
    ASSERT_EQ(Count(newList), 1500);

    std::minstd_rand random{std::random_device{}()};
    const auto span = std::max<long long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
    int previous = 0, none = 0, fresh = 0;
    // Most of a run is reading; the kills fall from the middle of it to beyond its end.
    for (int round = 0; round < 16; ++round) {
        test::WriteFile(dir / "out.mix", oldList);
        test::WriteFile(dir / "out.mKF", oldMoves);
        {
            Child run(command);
            ASSERT_TRUE(run.started);
            Sleep(static_cast<DWORD>(span / 2 + random() % (span * 3 / 4)));
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::string list = test::ReadFile(dir / "out.mix");
        const std::string moves = test::ReadFile(dir / "out.mKF");
        std::vector<std::string> side = SideFiles(dir.path());
        if (!fs::exists(dir / "out.mix") || !fs::exists(dir / "out.mKF")) {
            // Killed between the two renames: the previous file lies beside under its aside name (and the
            // new one, when the kill came as it was about to take the name, under its temporary name).
            const std::string& previousFile = fs::exists(dir / "out.mix") ? oldMoves : oldList;
            const auto aside =
                std::find_if(side.begin(), side.end(), [](const std::string& s) { return s.ends_with(".old"); });
            ASSERT_NE(aside, side.end());
            EXPECT_EQ(test::ReadFile(dir / *aside), previousFile);
            for (const std::string& s : side) {
                EXPECT_TRUE(s.ends_with(".old") || (side.size() == 2 && s.ends_with(".tmp"))) << s;
                fs::remove(dir / s);
            }
            continue;
        }
        EXPECT_TRUE(side.empty()) << side.size() << " files beside, " << (side.empty() ? "" : side[0]);
        for (const std::string& s : side) fs::remove(dir / s);
        if (list == oldList && moves == oldMoves) ++previous;
        else if (Count(list) == 0) ++none;
        else if (list == newList && moves == newMoves) ++fresh;
        else
            ADD_FAILURE() << "a mixture: " << list.size() << " and " << moves.size() << " bytes, count " << Count(list);
    }
    std::printf("killed runs left: %d previous pairs, %d lists of 0 games, %d new pairs\n", previous, none, fresh);
}

}  // namespace
}  // namespace kumiban
