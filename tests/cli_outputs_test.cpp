// kumiban-cli's files beside the pair, where the rules are the same on every system (these run under
// wine too): the report as an output of the run, the records of an export that never write into the
// pair they come from, and the report's JSON, UTF-8 on every system and on any stream. Every file of
// the folder is compared afterwards with what it held before.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "convert/utf8.h"
#include "tests/export_fixture.h"
#include "tests/support.h"

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Every entry below a folder: a file's bytes, or "folder".
Snapshot TakeSnapshot(const fs::path& root) {
    Snapshot s;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string key = entry.path().lexically_relative(root).generic_string();
        s[key] = entry.is_directory() ? "folder" : "file " + ReadFile(entry.path().string());
    }
    return s;
}

// A folder g/ of three sample games and yesterday's pair out.mix of them.
struct Folder {
    TempDir dir;
    Folder() {
        fs::create_directory(dir.path() / "g");
        for (const char* name : {"real01.ki2", "real02.ki2", "real03.ki2"})
            fs::copy_file(SamplesDir() + "/ki2/" + name, dir.path() / "g" / name);
        EXPECT_EQ(RunCliProgram({"convert", dir / "g/*.ki2", dir / "out.mix"}).status, 0);
    }
    std::string operator/(std::string_view name) const {
        std::string path = dir / name;
#ifdef _WIN32
        for (char& c : path)
            if (c == '/') c = '\\';
#endif
        return path;
    }
};

struct Case {
    const char* what;
    std::function<void(Folder&)> arrange;
    std::function<std::vector<std::string>(const Folder&)> args;
    int status;
    std::function<std::string(const Folder&)> says;  // on standard error
    std::set<std::string> changes = {};              // entries that are to differ afterwards
    std::set<std::string> added = {};                // entries that are to be there afterwards
};

std::vector<std::string> ConvertWith(const Folder& f, const std::string& report, const std::string& pattern = "g/*.ki2",
                                     const std::string& output = "out.mix") {
    return {"convert", "--report", f / report, f / pattern, f / output};
}

std::vector<std::string> ExportTo(const Folder& f, std::vector<std::string> options,
                                  const std::string& list = "out.mix", const std::string& folder = "o") {
    std::vector<std::string> args{"export"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {f / list, f / folder});
    return args;
}

void HardLink(const Folder& f, const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(f / to).parent_path());
    fs::create_hard_link(f / from, f / to);
}

const std::string kCannotCreate = "が作成出来ません。";

std::vector<Case> Cases() {
    return {
        {"a report at a name the pattern matches, not there yet",
         {},
         [](const Folder& f) { return ConvertWith(f, "g/new.ki2"); },
         1,
         [](const Folder& f) { return f / "g/new.ki2" + kCannotCreate; }},
        {"a report at the move file's name, not there yet",
         {},
         [](const Folder& f) { return ConvertWith(f, "new.mKF", "g/*.ki2", "new.mix"); },
         1,
         [](const Folder& f) { return f / "new.mKF" + kCannotCreate; }},
        {"a matched KI2 file as the report",
         {},
         [](const Folder& f) { return ConvertWith(f, "g/real01.ki2"); },
         1,
         [](const Folder& f) { return f / "g/real01.ki2" + kCannotCreate; }},
        {"the game list as the report",
         {},
         [](const Folder& f) { return ConvertWith(f, "out.mix"); },
         1,
         [](const Folder& f) { return f / "out.mix" + kCannotCreate; }},
        {"a report hard-linked to a matched KI2 file", [](Folder& f) { HardLink(f, "g/real02.ki2", "r.json"); },
         [](const Folder& f) { return ConvertWith(f, "r.json"); }, 1,
         [](const Folder& f) { return f / "r.json" + kCannotCreate; }},
        {"a conversion replaces the report with the outputs",
         [](Folder& f) { WriteFile(f / "r.json", "yesterday's report"); },
         [](const Folder& f) { return ConvertWith(f, "r.json"); },
         0,
         [](const Folder&) { return std::string(); },
         {"r.json"}},
        {"a run that does not convert leaves the report as it was",
         [](Folder& f) { WriteFile(f / "r.json", "yesterday's report"); },
         [](const Folder& f) { return ConvertWith(f, "r.json", "g/*.kl2"); }, 1,
         [](const Folder&) { return std::string("変換対象ファイルが存在しません。"); }},
        {"export --to usi --force at the game list's own name",
         [](Folder& f) {
             fs::copy_file(f / "out.mix", f / "a.usi");
             fs::copy_file(f / "out.mKF", f / "a.uKF");
         },
         [](const Folder& f) {
             return ExportTo(f, {"--to", "usi", "--force"}, "a.usi", ".");
         },
         1, [](const Folder& f) { return f / "a.usi"; }},
        {"export --force at a hard link to the game list",
         [](Folder& f) { HardLink(f, "out.mix", "o/000002.kif"); },
         [](const Folder& f) {
             return ExportTo(f, {"--to", "kif", "--force"});
         },
         1,
         [](const Folder&) {
             return Say(CliLanguage(), Phrase::ExportNotWritten, {"1", "3", "2"});
         },
         {},
         {"o/000001.kif", "o/000003.kif"}},
        {"export --force puts a new file at the name, never writing into the old one",
         [](Folder& f) {
             fs::create_directory(f / "o");
             WriteFile(f / "o/000001.kif", "old");
             HardLink(f, "o/000001.kif", "kept.kif");
         },
         [](const Folder& f) {
             return ExportTo(f, {"--to", "kif", "--force"});
         },
         0,
         [](const Folder&) { return std::string(); },
         {"o/000001.kif"},
         {"o/000002.kif", "o/000003.kif"}},
        {"a folder at one output name",
         [](Folder& f) { fs::create_directories(f / "o/000003.kif"); },
         [](const Folder& f) {
             return ExportTo(f, {"--to", "kif"});
         },
         1,
         [](const Folder&) {
             return Say(CliLanguage(), Phrase::ExportNotWritten, {"1", "3", "3"});
         },
         {},
         {"o/000001.kif", "o/000002.kif"}},
    };
}

class CliOutputs : public testing::TestWithParam<Case> {};

TEST_P(CliOutputs, FilesAreAsTheRunSays) {
    const Case& c = GetParam();
    Folder folder;
    if (c.arrange) c.arrange(folder);
    const Snapshot before = TakeSnapshot(folder.dir.path());
    const CliRun run = RunCliProgram(c.args(folder));
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(AsCliWrites(c.says(folder))), std::string::npos) << run.err;
    ExpectChanges(before, TakeSnapshot(folder.dir.path()), c.changes, c.added);
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(Outputs, CliOutputs, testing::ValuesIn(Cases()),
                         [](const auto& instance) { return CaseName(instance.param.what); });

// ---- The report's JSON

// A JSON value at `at` in text, its end given back; false when it is none. Strings are decoded into
// `string` where one is asked for.
bool JsonValue(std::string_view text, std::size_t& at, std::string* string = nullptr);

bool JsonString(std::string_view text, std::size_t& at, std::string* decoded) {
    if (at >= text.size() || text[at] != '"') return false;
    for (++at; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '"') return ++at, true;
        if (c < 0x20) return false;
        if (c != '\\') {
            const std::size_t n = Utf8Length(text.substr(at));
            if (n == 0) return false;
            if (decoded) decoded->append(text.substr(at, n));
            at += n;
            continue;
        }
        if (++at >= text.size()) return false;
        const char e = text[at++];
        const std::string_view simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
        if (const std::size_t k = simple.find(e); k != std::string_view::npos) {
            if (decoded) decoded->push_back(meant[k]);
        } else if (e == 'u' && at + 4 <= text.size() &&
                   text.substr(at, 4).find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos) {
            const unsigned code = static_cast<unsigned>(std::stoul(std::string(text.substr(at, 4)), nullptr, 16));
            if (decoded && code < 0x80) decoded->push_back(static_cast<char>(code));
            at += 4;
        } else {
            return false;
        }
    }
    return false;
}

bool JsonValue(std::string_view text, std::size_t& at, std::string* string) {
    if (at >= text.size()) return false;
    const char c = text[at];
    if (c == '"') return JsonString(text, at, string);
    if (c == '{' || c == '[') {
        const char close = c == '{' ? '}' : ']';
        if (++at < text.size() && text[at] == close) return ++at, true;
        for (;;) {
            if (c == '{' && (!JsonString(text, at, nullptr) || at >= text.size() || text[at++] != ':')) return false;
            if (!JsonValue(text, at)) return false;
            if (at >= text.size()) return false;
            if (text[at] == close) return ++at, true;
            if (text[at++] != ',') return false;
        }
    }
    for (std::string_view word : {"null", "true", "false"})
        if (text.substr(at, word.size()) == word) return at += word.size(), true;
    const std::size_t start = at;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '-')) ++at;
    return at > start;
}

// The "file" of a report's line, decoded; empty when the line is not a JSON object that has one.
std::string FileOfLine(std::string_view line) {
    std::size_t at = 0;
    if (!JsonValue(line, at) || at != line.size()) return {};
    const std::string_view key = "{\"file\":";
    if (!line.starts_with(key)) return {};
    std::string file;
    at = key.size();
    return JsonString(line, at, &file) ? file : std::string();
}

// Names outside the ANSI code page, on standard output redirected to a file (a pipe's case on Windows,
// where messages are the code page's bytes): the report is UTF-8 JSON, and names each file as itself,
// or, where a name is no text (POSIX: control characters, bytes that are not UTF-8, and the backslash
// that tells them), as messages show it.
TEST(ReportJson, IsUtf8JsonOnAnyStream) {
    TempDir dir;
    const std::string game = ReadFile(SamplesDir() + "/ki2/real01.ki2");
    std::vector<std::string> names = {"\xE2\x98\x97.ki2", "\xED\x95\x9C\xEA\xB5\xAD.ki2", "caf\xC3\xA9.ki2",
                                      "plain.ki2"};  // ☗ 한국 café
    std::set<std::string> shown(names.begin(), names.end());
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
    for (const auto& [name, display] :
         std::vector<std::pair<std::string, std::string>>{{"a\x1B]0;b\x07.ki2", "a\\x1B]0;b\\x07.ki2"},
                                                          {"\xFF.ki2", "\\xFF.ki2"},
                                                          {"a\\x1Bb.ki2", "a\\\\x1Bb.ki2"}}) {
        names.push_back(name);
        shown.insert(display);
    }
#endif
    for (const std::string& name : names) {
        std::ofstream file(dir.path() / fs::path(std::u8string(name.begin(), name.end())), std::ios::binary);
        file << game;
    }
    const CliRun run = RunCliProgram({"convert", "--report", "-", dir / "*.ki2", dir / "out.mix"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), names.size()) << run.out;
    std::set<std::string> files;
    for (const std::string& line : lines) {
        const std::string file = FileOfLine(line);
        EXPECT_FALSE(file.empty()) << "not a JSON line of UTF-8 text: " << line;
        files.insert(file.substr(file.find_last_of(separator) + 1));
    }
    EXPECT_EQ(files, shown);
}

}  // namespace
}  // namespace kumiban
