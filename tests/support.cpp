#include "tests/support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include "tests/child_process.h"
#endif

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace kumiban::test {

#ifdef _WIN32

std::string Sjis(std::string_view utf8) {
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        static_cast<int>(wide.size()));
    BOOL lost = FALSE;
    std::string out(WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                        0, nullptr, &lost),
                    '\0');
    WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(),
                        static_cast<int>(out.size()), nullptr, &lost);
    if (lost) ADD_FAILURE() << "no Shift-JIS form for: " << utf8;
    return out;
}

TempDir::TempDir() {
    std::minstd_rand random{std::random_device{}()};
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("kumiban-" + std::to_string(random() % 1000000000));
        if (CreateDirectoryA(dir.string().c_str(), nullptr)) path_ = dir;
    }
    if (path_.empty()) ADD_FAILURE() << "cannot make a temporary folder";
}

// One argument of a command line as the C runtime splits it again: in quotes, with the backslashes
// before a quote (or the end) doubled.
static std::string Quoted(const std::string& arg) {
    std::string out = "\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t slashes = 0;
        while (i < arg.size() && arg[i] == '\\') ++i, ++slashes;
        if (i == arg.size()) return out.append(slashes * 2, '\\') + "\"";
        if (arg[i] == '"') out.append(slashes * 2 + 1, '\\');
        else out.append(slashes, '\\');
        out += arg[i];
    }
}

CliRun RunCliProgram(const std::vector<std::string>& args) {
    TempDir streams;
    std::string command = Quoted(KUMIBAN_CLI);
    for (const std::string& a : args) command.append(1, ' ').append(Quoted(a));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const auto stream = [&](const char* name) {
        return CreateFileA((streams / name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0,
                           nullptr);
    };
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = stream("stdout");
    startup.hStdError = stream("stderr");
    PROCESS_INFORMATION process{};
    CliRun run;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                       &process)) {
        DWORD status = ~0u;
        WaitForSingleObject(process.hProcess, 120000);
        GetExitCodeProcess(process.hProcess, &status);
        run.status = static_cast<int>(status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        ADD_FAILURE() << "cannot start " << KUMIBAN_CLI;
    }
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    run.out = ReadFile(streams / "stdout");
    run.err = ReadFile(streams / "stderr");
    return run;
}

#else

std::string Sjis(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) ADD_FAILURE() << "iconv has no CP932";
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    char* o = out.data();
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1))
        ADD_FAILURE() << "no Shift-JIS form for: " << utf8;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "kumiban-XXXXXX").string();
    if (!mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = templ;
}

CliRun RunCliProgram(const std::vector<std::string>& args) {
    const ProgramEnd end = RunCli(args);
    return {end.status, end.out, end.err};
}

#endif

std::string Utf16(std::string_view utf8, bool bigEndian) {
    std::string bytes;
    const auto unit = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (c < 0x10000) {
            unit(static_cast<char16_t>(c));
        } else {
            unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return bytes;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SamplesDir() { return std::string(KUMIBAN_SOURCE_DIR) + "/samples"; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string CaseName(std::string_view what) {
    std::string name(what);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<std::string> Differences(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : before)
        if (!after.contains(key) || after.at(key) != value) keys.push_back(key);
    for (const auto& [key, value] : after)
        if (!before.contains(key)) keys.push_back(key + " (new)");
    return keys;
}

void ExpectChanges(const Snapshot& before, Snapshot after, const std::set<std::string>& changes,
                   const std::set<std::string>& added) {
    for (const std::string& changed : changes) {
        EXPECT_NE(after[changed], before.at(changed)) << changed << " was to be replaced";
        after[changed] = before.at(changed);
    }
    for (const std::string& name : added) {
        EXPECT_TRUE(after.contains(name) && after[name].starts_with("file ")) << name << " was to be written";
        after.erase(name);
    }
    EXPECT_EQ(Differences(before, after), std::vector<std::string>{});
}

RunOutcome RunFolder::Run(RunReport* report, const RunOptions& options, std::string_view pattern,
                          GameState state) const {
    return RunBatchConversionWith(dir / pattern, dir / "out.mix", state, options, report);
}

std::int32_t ListCountOf(std::string_view list) {
    if (list.size() < kListHeaderSize) return 0;
    ListHeader header;
    std::memcpy(header.data(), list.data(), header.size());
    return ListCount(header);
}

GameEntry EntryOf(std::string_view list, int game) {
    GameEntryBytes bytes{};
    const std::size_t at = kListHeaderSize + kGameEntrySize * static_cast<std::size_t>(game);
    if (at + bytes.size() <= list.size()) std::memcpy(bytes.data(), list.data() + at, bytes.size());
    else ADD_FAILURE() << "the list holds no entry " << game;
    return ReadGameEntry(bytes);
}

std::string Usi(MoveCode code) {
    const DecodedMove d = DecodeMove(code);
    const auto square = [](Square s) { return std::to_string(s.File()) + char('a' + s.Rank() - 1); };
    if (d.drop) return std::string(1, " PLNSGBR"[d.dropKind & 7]) + "*" + square(d.to);
    return square(d.from) + square(d.to) + (d.promote ? "+" : "");
}

std::vector<std::string> StoredMoves(const MoveBlock& block, int n) {
    if (n < 0) n = StoredMoveCount(block);
    std::vector<std::string> moves;
    for (int i = 0; i < n; ++i) moves.push_back(Usi({block[2 * i], block[2 * i + 1]}));
    return moves;
}

std::vector<std::string> StoredMoves(std::string_view block) { return StoredMoves(BlockOf(block, 0)); }

MoveBlock BlockOf(std::string_view moves, int game) {
    MoveBlock block{};
    const std::size_t at = kMoveBlockSize * static_cast<std::size_t>(game);
    if (at + block.size() <= moves.size()) std::memcpy(block.data(), moves.data() + at, block.size());
    else ADD_FAILURE() << "the move file holds no block " << game;
    return block;
}

}  // namespace kumiban::test
