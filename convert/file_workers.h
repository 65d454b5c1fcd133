#pragma once
// The threads that open, read and parse a run's files ahead of the run, which takes each file's result in
// listing order and brings it into the carried game state (convert/file_result.h). Each thread takes the
// next few names of the list, reads each file whole and, with more than one thread, reads it apart into a
// game state of its own; with one, the run reads the bytes itself as they come. A ring of results, 64 a
// thread (at most 1,024) holding at most kBudget bytes (FileResult::Held), keeps them until the run has
// taken them, so that memory does not grow with the count; a thread takes names only where the ring has
// places for them and waits for them otherwise, so that the run never waits for more than the file it
// takes next.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "convert/file_result.h"
#include "convert/name_list.h"
#include "convert/run_files.h"

namespace kumiban {

class FileWorkers {
public:
    // Starts up to `threads` threads (fewer where the list is short or the system gives no more); none
    // when none can be started, and the run then reads every file itself.
    FileWorkers(const InputFolder& folder, const NameList& names, const OutputTargets& targets, int threads,
                FileReading reading);
    ~FileWorkers();  // stops the threads, also before the last file was taken
    FileWorkers(const FileWorkers&) = delete;
    FileWorkers& operator=(const FileWorkers&) = delete;

    bool Started() const { return !threads_.empty(); }
    // The result of the file at `index` in the list, waiting for it; each file in order, once.
    const FileResult& Take(std::size_t index);
    // Done with the result of the file at `index`: its place takes another file.
    void Release(std::size_t index);
    // Stops and ends the threads; results not taken are dropped.
    void Stop();

private:
    static constexpr std::size_t kBudget = std::size_t{8} << 20;  // bytes the results in the ring hold
    static constexpr std::size_t kBatch = 16;                     // names a thread takes at once

    struct Slot {
        std::atomic<std::size_t> ready{0};  // 1 + the index of the file whose result it holds
        std::size_t reserved = 0;           // bytes of the budget it holds
        FileResult result;
    };
    // A thread's names, taken from the list together.
    struct Batch {
        std::size_t first = 0, count = 0;
        std::string names;
        std::size_t ends[kBatch];
        EntryKind kinds[kBatch];
        unsigned unnamed = 0;  // names that found no memory to be kept in
    };

    void Work();
    bool TakeNames(Batch& batch);
    void Read(Slot& slot, std::size_t index, std::string_view name, EntryKind kind, GameState& own, FileBytes& bytes);
    // Sleeps while wait() says how far (in files) the thread is from going on; false when stopped.
    template <class Wait>
    bool WaitUntil(Wait&& wait);

    const InputFolder& folder_;
    const OutputTargets& targets_;
    const FileReading reading_;
    const bool parse_;
    const std::size_t files_, wanted_;
    std::vector<Slot> slots_;
    std::vector<std::thread> threads_;

    std::atomic_flag namesTaken_;  // held while a thread takes names: a few microseconds, never slept on
    NameList::Cursor cursor_;
    std::atomic<std::size_t> taken_{0};  // names taken; set under namesTaken_

    std::atomic<std::size_t> consumed_{0};  // results the run is done with
    std::atomic<std::size_t> inFlight_{0};  // bytes of files in the ring
    std::atomic<std::size_t> deferredAt_;   // the first file for which no descriptor was left
    std::atomic<bool> stop_{false};
    std::atomic<bool> runWaits_{false};
    std::mutex mutex_;
    std::condition_variable runWake_;
};

}  // namespace kumiban
