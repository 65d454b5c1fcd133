#pragma once
// Fixtures shared by the tests: Shift-JIS text from UTF-8, temporary folders, whole-file I/O, runs in a
// folder of their own, the records that many tests read.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert/batch_run.h"
#include "convert/game_files.h"
#include "convert/move_code.h"

namespace kumiban::test {

// UTF-8 to Shift-JIS (CP932) through iconv; aborts the test on text that has no Shift-JIS form.
std::string Sjis(std::string_view utf8);

// UTF-8 to UTF-16 in the byte order given, without a byte-order mark.
std::string Utf16(std::string_view utf8, bool bigEndian);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// Runs of the batch conversion in a fresh folder: the files written into it by name, the pair out.mix and
// out.mKF. Each run starts on the game state given (a fresh one by default) and not on what a run before
// left.
struct RunFolder {
    TempDir dir;
    void Write(const std::string& name, std::string_view bytes) const { WriteFile(dir / name, bytes); }
    RunOutcome Run(RunReport* report, const RunOptions& options, std::string_view pattern = "*.ki2",
                   GameState state = {}) const;
    std::string List() const { return ReadFile(dir / "out.mix"); }
    std::string Moves() const { return ReadFile(dir / "out.mKF"); }
    std::string Outputs() const { return List() + Moves(); }
};

// The header lines of a KI2 record (UTF-8): a date and two players.
inline constexpr const char* kKi2Header = "開始日時：2007/12/24\n先手：甲\n後手：乙\n";
// Six opening moves on one line as KI2 writes them (UTF-8), and what they store; then the two that
// follow them (▲７八金 △３二金).
inline constexpr const char* kSixMoves = "▲７六歩    △３四歩    ▲２六歩    △８四歩    ▲２五歩    △８五歩";
inline const std::vector<std::string> kSixPlayed = {"7g7f", "3c3d", "2g2f", "8c8d", "2f2e", "8d8e"};
inline const std::vector<std::string> kEightPlayed = {"7g7f", "3c3d", "2g2f", "8c8d", "2f2e", "8d8e", "6i7h", "4a3b"};

// The entries of a folder tree by their paths below it, each with what it is ("folder", "file " and its
// bytes, ...); the entries that differ between two of them ("name (new)" for one only `after` holds).
using Snapshot = std::map<std::string, std::string>;
std::vector<std::string> Differences(const Snapshot& before, const Snapshot& after);
// A folder after a command: each entry of `changes` differs, each of `added` is a new file, and nothing
// else differs.
void ExpectChanges(const Snapshot& before, Snapshot after, const std::set<std::string>& changes,
                   const std::set<std::string>& added);

// The bundled samples folder.
std::string SamplesDir();

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);
// The names in a folder, sorted.
std::vector<std::string> Names(const std::filesystem::path& dir);

// kumiban-cli run as a program with the arguments (the system's bytes for paths): its exit status and
// what it wrote to each stream.
struct CliRun {
    int status = -1;
    std::string out, err;
};
CliRun RunCliProgram(const std::vector<std::string>& args);

// A case's description as a test name: every character that is no ASCII letter or digit becomes '_'.
std::string CaseName(std::string_view what);

// The bytes of a game list file and a move file read back through the format's own readers: the count
// (0 when the list is shorter than its header), game n's entry and game n's block.
std::int32_t ListCountOf(std::string_view list);
GameEntry EntryOf(std::string_view list, int game);
MoveBlock BlockOf(std::string_view moves, int game);

// A stored move code in USI notation (7g7f, P*5e, 2c2b+).
std::string Usi(MoveCode code);
// The moves of a block in USI notation: its first n, or (n < 0) those before its end marker.
std::vector<std::string> StoredMoves(const MoveBlock& block, int n = -1);
std::vector<std::string> StoredMoves(std::string_view block);  // 512 bytes of a move file

}  // namespace kumiban::test
