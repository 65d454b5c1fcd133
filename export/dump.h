#pragma once
// The games of a game list file and its move file as text: per game one header line
//   #N date=YYYY-MM-DD result=R moves=M first="NAME" second="NAME"
// (R: none, first-won, second-won, or the stored number when it is none of 0, 1, 2; names as UTF-8 with
// " and \ escaped by a backslash and control characters shown as U+FFFD), then one line per move,
// "%3d MOVE", in KI2 or USI notation, a move that cannot be played flagged (export/replay.h). The
// files are read a few games at a time and the text is given away game by game.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "convert/platform.h"

namespace kumiban {

// A file the dump reads: its size, and bytes at an offset.
class DumpSource {
public:
    virtual ~DumpSource() = default;
    virtual std::int64_t Size() const = 0;
    // All size bytes at offset, or false and the reason in words.
    virtual bool ReadAt(std::int64_t offset, void* bytes, std::size_t size, std::string& error) = 0;
};

// A file's bytes held in memory.
class BytesSource : public DumpSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    bool ReadAt(std::int64_t offset, void* bytes, std::size_t size, std::string& error) override;

private:
    std::string_view bytes_;
};

// A file read back under the shared lock that SharedFile takes: a run that writes it is waited for.
class LockedFile : public DumpSource {
public:
    SystemError Open(const std::string& path) { return file_.Open(path); }
    // See SharedFile::LetGo.
    void LetGo() { file_.LetGo(); }
    std::int64_t Size() const override { return file_.Size(); }
    bool ReadAt(std::int64_t offset, void* bytes, std::size_t size, std::string& error) override;

protected:
    SharedFile file_;
};

// The paths of a game list file and its move file, and the messages that name them: for the dump and
// the search of the files read back under the shared lock.
class PairNames {
public:
    // Opens the list at listPath and its move file beside it; the one that cannot be opened (List for a
    // path too short to name a move file), with the message, or None.
    enum Unopened { None, List, Moves };
    Unopened Open(const std::string& listPath, LockedFile& list, LockedFile& moves, std::string& message);
    // "LIST and MOVES do not fit together: DETAIL".
    std::string DoNotFit(std::string_view detail) const;
    // "cannot read the game list file LIST: DETAIL", or the same of the move file.
    std::string CannotRead(bool list, std::string_view detail) const;

private:
    std::string listPath_, movePath_;
};

struct DumpOptions {
    bool usi = false;    // USI notation instead of KI2
    bool check = false;  // only the games with a move that cannot be played
};

struct DumpResult {
    enum Stop { Done, DoNotFit, ListUnreadable, MovesUnreadable } stop = Done;
    std::string detail;            // what does not fit, or why a file could not be read
    std::int64_t games = 0;        // games dumped or checked
    std::int64_t faultyGames = 0;  // games with a move that cannot be played
};

// A game's header line, without its line end: #N date=YYYY-MM-DD result=R moves=M first="NAME" second="NAME".
struct GameEntry;
void AppendGameHeader(std::string& out, std::int64_t number, const GameEntry& entry, int moves);

// The count of a list's header (0 for a list shorter than it), where the files fit together as
// DumpGames says; nullopt, the reason in detail, where they do not, or where the header cannot be read
// (unreadable).
std::optional<std::int64_t> PairCount(DumpSource& list, DumpSource& moves, bool& unreadable, std::string& detail);

// Gives the dump to write, one game's text at a time. Files that do not fit together (a list shorter
// than its header, a negative count, a list size other than 40 + 40 x count, a move file shorter than
// 512 x count) are found before any game is read: DoNotFit, and nothing is written. A list whose count
// is 0 holds no games, whatever follows its header.
DumpResult DumpGames(DumpSource& list, DumpSource& moves, DumpOptions options,
                     const std::function<void(std::string_view)>& write);

}  // namespace kumiban
