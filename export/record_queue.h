#pragma once
// Records made by a few threads at once from what was put for them (a game's entry and move block) and
// written to files of their own, in order, by one more: the names of one folder wait on the folder's
// lock, so they are given one after the other while the next records are being made (and, where Make
// begins each record's file without a name, written). What
// became of each record, and what its making had to say, is handed back in the order the records were
// put. A fixed ring of slots: memory does not grow with the count.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/game_files.h"
#include "export/output.h"

namespace kumiban {

class RecordQueue {
public:
    struct Record {
        std::int64_t number = 0;  // the game's
        std::string name;
        bool skip = false;  // neither made nor written: only handed back
        GameEntryBytes entry{};
        MoveBlock block{};
        // Made by Make:
        std::string text, messages;  // the record; lines for standard error
        bool whole = true;           // every move of the game is in the record
        ExportFile file;             // the record's file, where Make could begin it (else the writer does)
        // Set by the writer:
        SystemError error;  // what failed: the creation when !created, else the write
        bool created = false;
    };
    using Make = std::function<void(Record&)>;
    using Written = std::function<void(const Record&)>;

    RecordQueue(const ExportFolder& folder, bool replace, int makers, Make make, Written written);
    ~RecordQueue();
    RecordQueue(const RecordQueue&) = delete;
    RecordQueue& operator=(const RecordQueue&) = delete;

    // The record to fill next (number, name, entry and block); waits while every slot is in flight.
    // Records written meanwhile are handed to `written` first, in order.
    Record& Next();
    // The record filled last goes to the writers.
    void Put();
    // Waits until every record put is written and handed back; ends the writers.
    void Finish();

private:
    enum class State : std::uint8_t { Free, Queued, Made, Done };
    struct Slot {
        Record record;
        State state = State::Free;
    };
    static constexpr std::int64_t kSlots = 256, kRun = 32;

    void MakeRecords();
    void WriteRecords();
    void Write(Record& record) const;
    // Hands back the written records in order, waiting for the next one while `until` says so.
    void Reap(std::unique_lock<std::mutex>& lock, std::int64_t until);

    const ExportFolder& folder_;
    const bool replace_;
    Make make_;
    Written written_;
    std::vector<Slot> slots_;
    std::int64_t put_ = 0, taken_ = 0, written_count_ = 0, reaped_ = 0;
    bool ending_ = false;              // the reaper waits: runs shorter than kRun are taken
    std::int64_t reaperWaitsFor_ = 0;  // the reaper waits until so many records are written
    bool closing_ = false;
    std::mutex mutex_;
    std::condition_variable queued_, made_, done_;
    std::vector<std::thread> threads_;
};

}  // namespace kumiban
