#pragma once
// The games of a game list file and its move file that meet every condition of a query: names that
// hold a text, a period, a result, a position the game stands on at some ply, its first moves. Each
// game is replayed as the dump replays it (export/replay.h), and a move that cannot be played ends its
// replay: the game can still meet a condition on the plies before that move. The games are looked at
// on a few threads, a batch of games at a time, and handed back in their order on the calling thread,
// with a hook that sees how far the search has come and can stop it. Memory does not grow with the
// count.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/game_files.h"
#include "convert/game_state.h"
#include "convert/move_code.h"
#include "export/dump.h"
#include "export/sfen.h"

namespace kumiban {

class Replay;

struct GameDate {
    int year = 0, month = 0, day = 0;
    friend auto operator<=>(const GameDate&, const GameDate&) = default;
};

struct GameQuery {
    // Shift-JIS text that a name must hold as a run of whole characters; empty for any name. player: the
    // first or the second player's name.
    std::string player{}, first{}, second{};
    std::optional<GameDate> from{}, to{};  // both days included
    std::optional<GameResult> result{};
    std::optional<GamePosition> position{};
    std::vector<MoveCode> moves{};  // the game's first moves; empty for any

    bool NeedsMoves() const { return position || !moves.empty(); }
};

// Whether an entry meets the query's conditions on names, date and result. A name (up to its first NUL
// within its field) holds a text that starts at one of its characters.
bool EntryMeets(const GameQuery& query, const GameEntryBytes& entry);

// The position a replay stands on.
GamePosition PositionOf(const Replay& replay);

// The search of one game's moves for a position, for one thread: the first ply at which the game's
// replay stands on it (0: before the first move), or -1 when it never does before its end or before a
// move that cannot be played.
class PositionSearch {
public:
    explicit PositionSearch(const GamePosition& target);
    int FirstPly(const MoveBlock& block) const;

private:
    GamePosition target_;
    GamePosition start_;
    int startDiffers_ = 0;  // the cells and hand counters in which the initial position differs from the target
};

// Whether the game's first moves are these, each of them played.
bool StartsWith(const MoveBlock& block, std::span<const MoveCode> moves);

struct FoundGame {
    std::int64_t number = 0;  // from 1, as the dump counts
    int ply = -1;             // the first ply at which the position stands; -1 without a position
    int moves = 0;            // the stored moves (with FindOptions::moveCounts)
    GameEntryBytes entry{};
    std::string_view text{};  // what FindHooks::describe wrote for it, while FindHooks::found sees it
};

struct FindOptions {
    int threads = 0;         // 0: one a core
    bool moveCounts = true;  // count each found game's stored moves (its block is read)
};

struct FindHooks {
    // Each game found, in the order of the games, on the calling thread.
    std::function<void(const FoundGame&)> found{};
    // Each game found, on the search's threads as it is found, before `found` sees it: appends the text
    // to keep with it (a line of output, made while other games are searched) to `text`, which holds the
    // texts of the games found before it in its batch.
    std::function<void(const FoundGame&, std::string& text)> describe{};
    // After each batch: the games looked at so far and the count; false stops the search (Cancelled).
    std::function<bool(std::int64_t done, std::int64_t count)> progress{};
};

struct FindResult {
    enum Stop { Done, Cancelled, DoNotFit, ListUnreadable, MovesUnreadable } stop = Done;
    std::string detail;      // what does not fit, or why a file could not be read
    std::int64_t count = 0;  // games in the files
    std::int64_t found = 0;
};

// Searches the files that the sources hold (read from several threads at once). Files that do not fit
// together are found before any game is looked at (DoNotFit); a count of 0 is no games.
FindResult FindGames(DumpSource& list, DumpSource& moves, const GameQuery& query, const FindOptions& options,
                     const FindHooks& hooks);

// The same on the game list file at a path and its move file, both read under a shared lock (a run
// that writes them is waited for). A file that cannot be opened: ListUnreadable or MovesUnreadable,
// the detail naming it with the reason.
FindResult FindGamesIn(const std::string& listPath, const GameQuery& query, const FindOptions& options,
                       const FindHooks& hooks);

}  // namespace kumiban
