#pragma once
// The game list file and the move file the viewer shows, as they were when it opened them: both are
// opened under a shared lock (a run that writes them is waited for) and checked to fit together, then
// let go, so that a run may put new files at their paths while the viewer goes on reading the ones it
// opened. Reads at any offset, from any thread (the search reads on several at once).
#include <cstdint>
#include <string>

#include "convert/game_files.h"
#include "convert/platform.h"
#include "export/dump.h"

class GamePair {
public:
    enum class Failure { None, ListUnreadable, MovesUnreadable, DoNotFit };
    struct Opened {
        Failure failure = Failure::None;
        std::string detail;  // the system's reason, or what does not fit
    };

    // Blocks while a run holds the files.
    Opened Open(const std::string& listPath);

    const std::string& ListPath() const { return listPath_; }
    const std::string& MovePath() const { return movePath_; }
    std::int32_t Count() const { return count_; }

    // Games first .. first + n; false and the reason in words on a failure.
    bool ReadEntries(std::int64_t first, std::int64_t n, kumiban::GameEntryBytes* entries, std::string& error);
    bool ReadBlocks(std::int64_t first, std::int64_t n, kumiban::MoveBlock* blocks, std::string& error);

    // The files as the search (kumiban::FindGames) reads them.
    kumiban::DumpSource& List() { return list_; }
    kumiban::DumpSource& Moves() { return moves_; }

private:
    std::string listPath_, movePath_;
    kumiban::LockedFile list_, moves_;
    std::int32_t count_ = 0;
};
