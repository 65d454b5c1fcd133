// Whatever a pattern happens to match: broken records, binary files, enormous lines and entries that
// are no files at all. Each run goes in a child with a time limit, beside one sound game, so that a hang
// fails the case and a skipped entry is seen not to stop the run.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "convert/batch_run.h"
#include "convert/move_code.h"
#include "tests/child_process.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using Make = std::function<void(const std::string& path)>;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers need terabytes of address space
#else
constexpr bool kSanitized = false;
#endif

std::string Utf16(std::string_view utf8) {
    iconv_t cd = iconv_open("UTF-16", "UTF-8");  // with a byte order mark
    std::string out(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* o = out.data();
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

Make Bytes(std::function<std::string()> bytes) {
    return [bytes](const std::string& path) { test::WriteFile(path, bytes()); };
}

const std::string& Header() {
    static const std::string header = test::Sjis("先手：X\n後手：Y\n");
    return header;
}

// Six opening moves, 48 bytes.
std::string SixMoves() { return test::Sjis("▲７六歩△３四歩▲２六歩△８四歩▲２五歩△８五歩"); }

// A header and a line of six moves padded with spaces to length bytes (line feed included), then ▲７八金.
std::string PaddedLine(std::size_t length) {
    std::string line = SixMoves();
    line.resize(length - 1, ' ');
    return Header() + line + "\n" + test::Sjis("▲７八金\n");
}

const std::vector<std::string> kSevenMoves = {"7g7f", "3c3d", "2g2f", "8c8d", "2f2e", "8d8e", "6i7h"};

struct HostileCase {
    const char* what;
    Make make;                       // creates the entry x.ki2
    bool converts;                   // x.ki2 gives a game
    std::vector<std::string> moves;  // its stored moves, when it converts
    std::string firstName = "X";
    int result = 0;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.what; }

std::vector<HostileCase> Cases() {
    const std::string utf8Game = test::ReadFile(test::SamplesDir() + "/ki2-utf8/real01.ki2");
    return {
        {"empty file", Bytes([] { return std::string(); }), false, {}},
        {"only NUL bytes", Bytes([] { return std::string(1 << 16, '\0'); }), false, {}},
        {"NUL bytes inside lines",
         Bytes([] {
             return test::Sjis("先手：ab") + std::string("\0cd\n", 4) + test::Sjis("後手：Y\n▲７六歩") +
                    std::string("\0", 1) + test::Sjis("    △３四歩    ▲２六歩\n▲７八金\n");
         }),
         true,
         {"7g7f"},
         "ab"},
        {"a single 10 MB line",
         Bytes([] {
             std::string line;
             const std::string move = test::Sjis("▲７六歩");
             while (line.size() < (10u << 20)) line += move;
             return Header() + line;
         }),
         true,
         {"7g7f"}},
        {"line of 254 bytes", Bytes([] { return PaddedLine(254); }), true, kSevenMoves},
        {"line of 255 bytes", Bytes([] { return PaddedLine(255); }), true, kSevenMoves},
        {"line of 256 bytes", Bytes([] { return PaddedLine(256); }), true, kSevenMoves},
        {"line of 257 bytes", Bytes([] { return PaddedLine(257); }), true, kSevenMoves},
        {"line whose second piece is a move line", Bytes([] {
             std::string line = SixMoves();
             line.resize(255, ' ');
             return Header() + line + test::Sjis("▲７八金\n");
         }),
         true, kSevenMoves},
        // One piece without a line feed: only its first line is seen, so the file stops after 先手.
        // One line: the first name, and no move (the block ends at slot 0).
        {"CR line ends",
         Bytes([] { return test::Sjis("先手：A\r後手：B\r▲７六歩\rまで1手で先手の勝ち\r"); }),
         true,
         {},
         "A"},
        // A lead byte takes the byte behind it unexamined, the line feed included.
        {"lead byte at the end of every line",
         Bytes([] {
             return test::Sjis("先手：A") + "\x82\n" + test::Sjis("後手：B") + "\x82\n" + test::Sjis("▲７六歩") +
                    "\x82\n" + test::Sjis("まで1手で先手の勝ち") + "\x82";
         }),
         true,
         {"7g7f"},
         "A\x82\n",
         1},
        {"name ending in a lead byte at the end of the file",
         Bytes([] { return test::Sjis("先手：AB") + "\x82"; }),
         true,
         {},
         "AB"},
        {"UTF-8 file", Bytes([utf8Game] { return utf8Game; }), false, {}},
        {"UTF-16 file", Bytes([utf8Game] { return Utf16(utf8Game); }), false, {}},
        {"PNG file",
         Bytes([] {
             return std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89", 33);
         }),
         false,
         {}},
        {"100,000 move lines", Bytes([] {
             const std::string a = test::Sjis("▲５八飛    △５二飛    ▲２八飛    △８二飛    ▲５八飛    △５二飛\n"),
                               b = test::Sjis("▲２八飛    △８二飛    ▲５八飛    △５二飛    ▲２八飛    △８二飛\n");
             std::string text = Header();
             for (int i = 0; i < 50000; ++i) text += a + b;
             return text;
         }),
         true,
         [] {
             std::vector<std::string> moves;
             for (int i = 0; i < 64; ++i) moves.insert(moves.end(), {"2h5h", "8b5b", "5h2h", "5b8b"});
             return moves;
         }()},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false, {}},
        {"socket",
         [](const std::string& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(p.size(), sizeof address.sun_path);
             p.copy(address.sun_path, p.size());
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         false,
         {}},
        {"character device",
         [](const std::string& p) {
             if (::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) != 0) GTEST_SKIP() << "mknod is not allowed here";
         },
         false,
         {}},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, false, {}},
        {"link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, false, {}},
        {"symbolic link loop",
         [](const std::string& p) {
             fs::create_symlink(p + ".b", p);
             fs::create_symlink(p, p + ".b");
         },
         false,
         {}},
        {"directory", [](const std::string& p) { fs::create_directory(p); }, false, {}},
    };
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, ConvertsOrIsSkippedWithoutHanging) {
    const HostileCase& c = GetParam();
    test::TempDir dir;
    test::WriteFile(dir / "a.ki2", test::Sjis("先手：G\n後手：H\n▲２六歩\n"));
    c.make(dir / "x.ki2");
    if (HasFatalFailure() || IsSkipped()) return;

    const test::ChildEnd run = test::RunInChild(
        [&] {
            GameState state;
            const RunOutcome outcome = RunBatchConversion(dir / "*.ki2", dir / "out.mix", state);
            return std::to_string(static_cast<int>(outcome.status)) + " " + outcome.message;
        },
        60);
    ASSERT_TRUE(run.exited) << "ended by signal " << run.status << (run.status == SIGALRM ? " (hang)" : "");
    const int games = c.converts ? 2 : 1;
    EXPECT_EQ(run.text, "0 " + std::to_string(games) + "件変換しました。");

    const std::string list = test::ReadFile(dir / "out.mix"), moves = test::ReadFile(dir / "out.mKF");
    ASSERT_EQ(list.size(), 40u + 40u * games);
    ASSERT_EQ(moves.size(), 512u * games);
    EXPECT_EQ(list.substr(40, 1), "G");
    EXPECT_EQ(test::StoredMoves(std::string_view(moves).substr(0, 512)), std::vector<std::string>{"2g2f"});
    if (!c.converts) return;
    const std::string entry = list.substr(80);
    EXPECT_EQ(entry.substr(0, entry.find('\0')), c.firstName);
    EXPECT_EQ(entry[34], c.result);
    EXPECT_EQ(test::StoredMoves(std::string_view(moves).substr(512)), c.moves);
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileInput, testing::ValuesIn(Cases()),
                         [](const auto& instance) { return test::CaseName(instance.param.what); });

// A folder that cannot be listed matches nothing. Root reads any folder whatever its mode, so the run
// goes in a child that has given up root for nobody's user id.
TEST(HostileInput, UnreadablePatternFolder) {
    test::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    fs::create_directory(dir.path() / "locked");
    test::WriteFile(dir / "locked/a.ki2", test::Sjis("先手：G\n後手：H\n▲２六歩\n"));
    fs::permissions(dir.path() / "locked", fs::perms::none);

    const test::ChildEnd run = test::RunInChild([&]() -> std::string {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "cannot leave root";
        GameState state;
        const RunOutcome outcome = RunBatchConversion(dir / "locked/*.ki2", dir / "out.mix", state);
        return std::to_string(static_cast<int>(outcome.status)) + " " + outcome.message;
    });
    if (run.text == "cannot leave root") GTEST_SKIP() << "no user id to drop to";
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.text,
              std::to_string(static_cast<int>(RunStatus::NoMatchingFiles)) + " 変換対象ファイルが存在しません。");
    EXPECT_FALSE(fs::exists(dir / "out.mix"));
}

// kumiban-cli dump on files that are missing, cut short, too long, from different runs or random: a
// message that names the files and says what does not fit, exit status 1, never a crash; random move
// codes under a fitting list still dump.
struct DumpCase {
    const char* what;
    std::function<void(std::string& list, std::string& moves)> spoil;  // applied to three sound games
    int status;
    const char* says = "";  // a part of the message
};
void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.what; }

std::string Random(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

void SetCount(std::string& list, uint32_t count) {
    for (int i = 0; i < 4; ++i) list[i] = static_cast<char>(count >> (8 * i));
}

// The first three sample games converted into dir/out.mix; gives the count converted.
int ConvertThreeSamples(const test::TempDir& dir) {
    fs::create_directory(dir.path() / "in");
    for (const char* game : {"real01", "real02", "real03"})
        fs::copy_file(test::SamplesDir() + "/ki2/" + game + ".ki2", dir.path() / "in" / (std::string(game) + ".ki2"));
    GameState state;
    return RunBatchConversion(dir / "in/*.ki2", dir / "out.mix", state).count;
}

class HostileDump : public testing::TestWithParam<DumpCase> {};

TEST_P(HostileDump, RefusesWithAMessage) {
    const DumpCase& c = GetParam();
    test::TempDir dir;
    ASSERT_EQ(ConvertThreeSamples(dir), 3);
    std::string list = test::ReadFile(dir / "out.mix"), moves = test::ReadFile(dir / "out.mKF");
    c.spoil(list, moves);
    fs::remove(dir / "out.mix");
    fs::remove(dir / "out.mKF");
    if (list == "<dir>") fs::create_directory(dir / "out.mix");
    else if (list != "<none>") test::WriteFile(dir / "out.mix", list);
    if (moves != "<none>") test::WriteFile(dir / "out.mKF", moves);

    for (const char* usi : {"--usi", ""}) {
        std::vector<std::string> args = {KUMIBAN_CLI, "dump", dir / "out.mix"};
        if (*usi) args.insert(args.begin() + 2, usi);
        const test::ProgramEnd end = test::RunProgram(args);
        EXPECT_EQ(end.status, c.status) << end.output.substr(0, 2000);
        if (c.status == 0) continue;
        EXPECT_EQ(end.out, "");
        EXPECT_NE(end.err.find(dir / "out.m"), std::string::npos) << "the message names neither file: " << end.err;
        EXPECT_NE(end.err.find(c.says), std::string::npos) << end.err;
        EXPECT_LT(end.err.size(), 1000u) << "more than a message";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileDump,
    testing::Values(
        DumpCase{"empty list file", [](std::string& l, std::string&) { l.clear(); }, 1,
                 "holds 0 bytes, less than its 40-byte header"},
        DumpCase{"list shorter than its header", [](std::string& l, std::string&) { l.resize(39); }, 1,
                 "holds 39 bytes, less than its 40-byte header"},
        DumpCase{"list cut inside an entry", [](std::string& l, std::string&) { l.resize(100); }, 1,
                 "holds 100 bytes, but its count of 3 games needs 160 bytes"},
        DumpCase{"list with bytes behind its last entry", [](std::string& l, std::string&) { l += "extra"; }, 1,
                 "holds 165 bytes, but its count of 3 games needs 160 bytes"},
        DumpCase{"more entries than counted", [](std::string& l, std::string&) { SetCount(l, 2); }, 1,
                 "holds 160 bytes, but its count of 2 games needs 120 bytes"},
        DumpCase{"move file cut short", [](std::string&, std::string& m) { m.resize(1000); }, 1,
                 "the move file holds 1000 bytes, but 3 games need 1536 bytes"},
        DumpCase{"move file of an earlier run with fewer games", [](std::string&, std::string& m) { m.resize(1024); },
                 1, "the move file holds 1024 bytes, but 3 games need 1536 bytes"},
        DumpCase{"move file missing", [](std::string&, std::string& m) { m = "<none>"; }, 1,
                 "cannot read the move file"},
        DumpCase{"list file missing", [](std::string& l, std::string&) { l = "<none>"; }, 1,
                 "cannot read the game list file"},
        DumpCase{"list path is a directory", [](std::string& l, std::string&) { l = "<dir>"; }, 1,
                 "not a regular file"},
        DumpCase{"negative count", [](std::string& l, std::string&) { SetCount(l, 0xFFFFFFFF); }, 1,
                 "negative count of games (-1)"},
        DumpCase{"count far beyond the files", [](std::string& l, std::string&) { SetCount(l, 0x7FFFFFFF); }, 1,
                 "but its count of 2147483647 games needs"},
        DumpCase{"random list and moves",
                 [](std::string& l, std::string& m) {
                     l = Random(1000, 1);
                     m = Random(5000, 2);
                 },
                 1},
        DumpCase{"random entries and move codes under a fitting count",
                 [](std::string& l, std::string& m) {
                     l = std::string(40, '\0') + Random(40 * 9, 3);
                     SetCount(l, 9);
                     m = Random(512 * 9, 4);
                 },
                 0}),
    [](const auto& instance) { return test::CaseName(instance.param.what); });

// The lenient reading holds at most a line of 64 KiB and, without a report, nothing of a game past its
// end: a file of 1 GiB of moves without a line feed, a sparse file of 3 GiB and a file of 5,000,000 先手： lines
// (each a game of its own) each convert beside a sound game under a limit of 64 MB of address space.
TEST(HostileLenient, LargeFilesInLittleMemory) {
    struct Case {
        const char* what;
        Make make;
        std::int64_t games;  // x.ki2 gives them
    } cases[] = {
        {"1 GiB without a line feed",
         [](const std::string& path) {
             std::string chunk;
             while (chunk.size() < (1u << 20)) chunk += test::Sjis("▲７六歩");
             std::ofstream out(path, std::ios::binary);
             for (std::uint64_t n = 0; n < (std::uint64_t{1} << 30); n += chunk.size()) out << chunk;
         },
         1},  // a game without names, of 256 moves
        {"3 GiB sparse",
         [](const std::string& path) {
             test::WriteFile(path, "");
             fs::resize_file(path, std::uintmax_t{3} << 30);
         },
         0},
        {"5,000,000 first player lines",
         [](const std::string& path) {
             const std::string line = test::Sjis("先手：\n");
             std::string text;
             text.reserve(line.size() * 5000000);
             for (int i = 0; i < 5000000; ++i) text += line;
             test::WriteFile(path, text);
         },
         5000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::WriteFile(dir / "a.ki2", test::Sjis("先手：G\n後手：H\n▲２六歩\n"));
        c.make(dir / "x.ki2");
        const test::ProgramEnd end = test::RunCli({"convert", "--lenient", dir / "*.ki2", dir / "out.mix"}, [] {
            if (kSanitized) return;
            const rlimit limit{64 << 20, 64 << 20};
            setrlimit(RLIMIT_AS, &limit);
        });
        const std::int64_t games = 1 + c.games;
        EXPECT_EQ(end.status, 0) << end.output.substr(0, 500);
        EXPECT_EQ(end.out, std::to_string(games) + "件変換しました。\n");
        EXPECT_EQ(fs::file_size(dir / "out.mix"), 40u + 40u * games);
        EXPECT_EQ(fs::file_size(dir / "out.mKF"), 512u * games);
        std::ifstream list(dir / "out.mix", std::ios::binary), moves(dir / "out.mKF", std::ios::binary);
        std::string entry(80, '\0'), block(512, '\0');
        list.read(entry.data(), 80);
        moves.read(block.data(), 512);
        EXPECT_EQ(entry.substr(40, 2), std::string("G\0", 2));
        EXPECT_EQ(test::StoredMoves(block), std::vector<std::string>{"2g2f"});
    }
}

}  // namespace
}  // namespace kumiban

namespace kumiban {
namespace {

// The dump reads a few games at a time: a move file of 8 GB that holds its three games' blocks and then
// nothing (a sparse file) dumps those games under a limit of 64 MB of address space, as does a pair of
// 100,000 games.
TEST(HostileDumpFiles, LargeFilesDumpInLittleMemory) {
    test::TempDir dir;
    ASSERT_EQ(ConvertThreeSamples(dir), 3);
    fs::resize_file(dir / "out.mKF", std::uintmax_t{8} << 30);

    std::string list(40, '\0'), entry(40, '\0');
    const uint32_t many = 100000;
    for (int i = 0; i < 4; ++i) list[i] = static_cast<char>(many >> (8 * i));
    for (uint32_t i = 0; i < many; ++i) list += entry;
    test::WriteFile(dir / "many.mix", list);
    test::WriteFile(dir / "many.mKF", "");
    fs::resize_file(dir / "many.mKF", std::uintmax_t{512} * many);

    for (const char* pair : {"out.mix", "many.mix"}) {
        const test::ProgramEnd end = test::RunProgram({KUMIBAN_CLI, "dump", "--usi", dir / pair}, [] {
            if (kSanitized) return;
            const rlimit limit{64 << 20, 64 << 20};
            setrlimit(RLIMIT_AS, &limit);
        });
        EXPECT_EQ(end.status, 0) << pair << ": " << end.output.substr(0, 500);
        std::size_t headers = 0;
        for (std::size_t at = 0; (at = end.output.find('#', at)) != std::string::npos; ++at) ++headers;
        EXPECT_EQ(headers, std::string(pair) == "out.mix" ? 3u : many) << pair;
    }
}

}  // namespace
}  // namespace kumiban
