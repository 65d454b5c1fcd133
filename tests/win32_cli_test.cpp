// kumiban-cli.exe run as a program under Windows: arguments as the ANSI code page's bytes and never
// expanded, messages on a pipe or file as that code page's bytes, on a console as its characters.
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/console.h"
#include "tests/support.h"

namespace kumiban {
namespace {

using test::Sjis;

struct CliRun {
    DWORD status = ~0u;
    std::string out, err;
};

// Runs kumiban-cli with the arguments (the ANSI code page's bytes); its streams go to files.
CliRun RunCli(const std::vector<std::string>& args) {
    const test::CliRun run = test::RunCliProgram(args);
    return {static_cast<DWORD>(run.status), run.out, run.err};
}

std::string Game(std::string_view first) {
    return Sjis("先手：" + std::string(first) + "\n後手：乙\n▲７六歩    △３四歩\nまで2手で後手の勝ち\n");
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

TEST(Win32Cli, EachOutcomeGoesToItsStreamAsTheAnsiCodePagesBytes) {
    test::TempDir dir;
    test::WriteFile(dir / "game.ki2", Game("甲"));
    test::WriteFile(dir / "held.mix", "");
    const HANDLE viewer =
        CreateFileA((dir / "held.mix").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
    const struct {
        const char* what;
        std::string pattern, output;
        DWORD status;
        bool onStdout;
        std::string message, reason;
    } cases[] = {
        {"one game", dir / "*.ki2", dir / "a.mix", 0, true, "1件変換しました。", ""},
        {"no matching file", dir / "*.none", dir / "b.mix", 1, false, "変換対象ファイルが存在しません。", ""},
        {"output name too short", dir / "*.ki2", "a.mi", 1, false, "組盤形式ファイル名が異常です。", ""},
        {"output held by another program", dir / "*.ki2", dir / "held.mix", 1, false,
         dir / "held.mix" + "が作成出来ません。",
         "kumiban-cli: " + dir / "held.mix" + ": ほかのプログラムが使用中です\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = RunCli({"convert", c.pattern, c.output});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(c.onStdout ? run.out : run.err, Sjis(c.message + "\n" + c.reason));
        EXPECT_EQ(c.onStdout ? run.err : run.out, "");
    }
    CloseHandle(viewer);
    // A folder that is missing: the message, then the system's reason on a line of its own.
    const CliRun missing = RunCli({"convert", dir / "*.ki2", dir.path().string() + "\\" + Sjis("無い") + "\\c.mix"});
    EXPECT_EQ(missing.status, 1u);
    EXPECT_EQ(FirstLine(missing.err), Sjis(dir.path().string() + "\\無い\\c.mixが作成出来ません。\n"));
    EXPECT_TRUE(missing.err.substr(FirstLine(missing.err).size()).starts_with("kumiban-cli: "));
}

// Under code page 932 the lines kumiban-cli adds are Japanese, and the hint quotes as cmd.exe and
// PowerShell take it.
TEST(Win32Cli, UsageErrorsSpeakTheCodePagesLanguageAndQuoteForItsShells) {
    test::TempDir dir;
    if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
    const CliRun run = RunCli({"convert", dir / "my", dir / "games\\*.ki2", dir / "out.mix"});
    EXPECT_EQ(run.status, 2u);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Sjis("kumiban-cli: convert には PATTERN と OUTPUT を1つずつ指定しますが、パスが3個あります。"
                            "パターンを引用符で囲んでください (空白のあるパスは、囲まないと複数のパスになります)。例:\n"
                            "  kumiban-cli convert \"games\\*.ki2\" games.mix\n何も書き込んでいません。\n"
                            "詳しくは 'kumiban-cli convert --help' を見てください。\n"));
}

// The C runtime leaves a pattern as it was given; paths in Shift-JIS reach the run as their bytes.
TEST(Win32Cli, ArgumentsArriveAsTheyWereGiven) {
    test::TempDir dir;
    const std::string folder = dir.path().string() + "\\" + Sjis("棋譜");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    test::WriteFile(folder + "\\1.ki2", Game("甲"));
    test::WriteFile(folder + "\\2.ki2", Game("丙"));
    const std::string list = folder + "\\" + Sjis("組盤.mix");
    const CliRun run = RunCli({"convert", "--default-date", "2020-01-02", folder + "\\*.ki2", list});
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.out, Sjis("2件変換しました。\n"));
    EXPECT_EQ(test::ReadFile(list).size(), 120u);

    const CliRun dump = RunCli({"dump", list});
    EXPECT_EQ(dump.status, 0u);
    EXPECT_EQ(FirstLine(dump.out), Sjis("#1 date=2020-01-02 result=second-won moves=2 first=\"甲\" second=\"乙\"\n"));
}

// The console layer itself: characters on a console whatever its code page, the ANSI code page's bytes
// on a pipe, a failed write reported at the end, and Ctrl-C asking the run to stop.
TEST(Win32Console, ConsolesTakeCharactersPipesTakeBytes) {
    const HANDLE savedOut = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    if (!AllocConsole()) GTEST_SKIP() << "no console can be made here (wine needs a display for one)";
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    SetConsoleOutputCP(437);  // a code page without these characters
    SetStdHandle(STD_OUTPUT_HANDLE, screen);
    cli::WriteOut("1件変換しました。\n");
    wchar_t shown[16] = {};
    DWORD got = 0;
    ReadConsoleOutputCharacterW(screen, shown, 9, COORD{0, 0}, &got);
    EXPECT_EQ(std::wstring(shown, got), L"1件変換しました。");

    HANDLE readEnd, writeEnd;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    SetStdHandle(STD_OUTPUT_HANDLE, writeEnd);
    cli::WriteOut("組盤 ▲７六歩\n");
    char bytes[64];
    DWORD n = 0;
    ReadFile(readEnd, bytes, sizeof bytes, &n, nullptr);
    EXPECT_EQ(std::string(bytes, n), Sjis("組盤 ▲７六歩\n"));
    // What the code page lacks is escaped, one \xHH a byte of its UTF-8.
    cli::WriteOut("한 ▲\n");
    ReadFile(readEnd, bytes, sizeof bytes, &n, nullptr);
    EXPECT_EQ(std::string(bytes, n), "\\xED\\x95\\x9C " + Sjis("▲\n"));
    std::string reason;
    EXPECT_TRUE(cli::FinishOutput(reason));
    CloseHandle(readEnd);
    cli::WriteOut("nobody reads this\n");
    EXPECT_FALSE(cli::FinishOutput(reason));
    EXPECT_FALSE(reason.empty());
    CloseHandle(writeEnd);

    RunControl control;
    {
        cli::StopOnInterrupt interrupts(control);
        EXPECT_EQ(cli::StopOnInterrupt::Interrupted(), 0);
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        for (int i = 0; i < 200 && !control.cancel; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(control.cancel);
    EXPECT_EQ(cli::StopOnInterrupt::Interrupted(), 130);

    SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
    CloseHandle(screen);
    FreeConsole();
}

}  // namespace
}  // namespace kumiban
