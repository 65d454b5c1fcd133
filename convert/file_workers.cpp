#include "convert/file_workers.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <new>
#include <system_error>

#include "convert/threads.h"

namespace kumiban {

FileWorkers::FileWorkers(const InputFolder& folder, const NameList& names, const OutputTargets& targets, int threads,
                         FileReading reading)
    : folder_(folder),
      targets_(targets),
      reading_(reading),
      parse_(threads > 1),
      files_(names.size()),
      wanted_(std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), files_)),
      slots_(std::clamp<std::size_t>(64 * static_cast<std::size_t>(threads), 64, 1024)),
      cursor_(names),
      deferredAt_(std::numeric_limits<std::size_t>::max()) {
    threads_.reserve(wanted_);
    try {
        while (threads_.size() < wanted_) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // As many as the system gave; the run reads every file itself when it gave none.
    }
}

FileWorkers::~FileWorkers() { Stop(); }

void FileWorkers::Stop() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

const FileResult& FileWorkers::Take(std::size_t index) {
    Slot& slot = slots_[index % slots_.size()];
    // The file is most often on its way: a few turns given to the threads before the run sleeps.
    for (int turn = 0; turn < 32 && slot.ready.load(std::memory_order_acquire) != index + 1; ++turn)
        std::this_thread::yield();
    if (slot.ready.load(std::memory_order_acquire) != index + 1) {
        std::unique_lock lock(mutex_);
        runWaits_ = true;
        runWake_.wait(lock, [&] { return slot.ready.load() == index + 1; });
        runWaits_ = false;
    }
    return slot.result;
}

void FileWorkers::Release(std::size_t index) {
    Slot& slot = slots_[index % slots_.size()];
    slot.result.Trim();
    inFlight_ -= slot.reserved;
    slot.reserved = 0;
    consumed_ = index + 1;
}

template <class Wait>
bool FileWorkers::WaitUntil(Wait&& wait) {
    // A thread ahead of the run by a whole ring sleeps about as long as the run takes to get to it:
    // the run, the one thread that sets the pace when the others are ahead, never wakes anyone.
    for (std::size_t files; (files = wait()) != 0 && !stop_;)
        std::this_thread::sleep_for(std::chrono::microseconds(std::clamp<std::size_t>(files, 20, 500)));
    return !stop_;
}

bool FileWorkers::TakeNames(Batch& batch) {
    // The names are taken under a lock held for a few microseconds: a thread that finds it held gives
    // its turn and tries again, where sleeping on it would cost it more than the wait itself.
    while (namesTaken_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    struct Unlock {
        std::atomic_flag& flag;
        ~Unlock() { flag.clear(std::memory_order_release); }
    } unlock{namesTaken_};
    const std::size_t taken = taken_.load(std::memory_order_relaxed);
    if (stop_ || taken >= deferredAt_) return false;
    const std::size_t left = files_ - taken;
    const std::size_t want = std::clamp<std::size_t>(left / (4 * wanted_), 1, kBatch);
    batch.names.clear();
    batch.first = taken;
    batch.count = 0;
    batch.unnamed = 0;
    std::string_view name;
    EntryKind kind;
    while (batch.count < want && cursor_.Next(name, kind)) {
        try {
            batch.names.append(name);
        } catch (const std::bad_alloc&) {
            batch.unnamed |= 1u << batch.count;  // read by the run itself, under its own cursor's name
        }
        batch.ends[batch.count] = batch.names.size();
        batch.kinds[batch.count++] = kind;
    }
    taken_.store(taken + batch.count);
    return batch.count > 0;
}

void FileWorkers::Work() {
    TakeOwnFileTable(folder_.Get());
    GameState own;
    FileBytes bytes;
    Batch batch;
    try {
        batch.names.reserve(kBatch * 256);
    } catch (const std::bad_alloc&) {
    }
    // A thread takes names only once the ring has places for them, so that the file the run takes next is
    // always with a thread that is awake: one that took names beyond the ring would sleep on them while
    // the run caught up.
    const auto beyondRing = [&] {
        const std::size_t end = taken_.load() + kBatch, room = consumed_.load() + slots_.size();
        return end > room ? end - room : 0;
    };
    while (WaitUntil(beyondRing) && TakeNames(batch)) {
        for (std::size_t k = 0, start = 0; k < batch.count; start = batch.ends[k++]) {
            const std::size_t index = batch.first + k;
            if (index > deferredAt_) return;  // the run reads it itself
            Slot& slot = slots_[index % slots_.size()];
            // Files to go before its place is free.
            if (!WaitUntil([&] { return index + 1 - std::min(index + 1, consumed_.load() + slots_.size()); })) return;
            const std::string_view name = std::string_view(batch.names).substr(start, batch.ends[k] - start);
            if (batch.unnamed & (1u << k)) slot.result.Set(FileResult::Kind::Reopen);
            else Read(slot, index, name, batch.kinds[k], own, bytes);
            slot.ready.store(index + 1);
            if (runWaits_) {
                { std::lock_guard lock(mutex_); }
                runWake_.notify_one();
            }
        }
    }
}

void FileWorkers::Read(Slot& slot, std::size_t index, std::string_view name, EntryKind kind, GameState& own,
                       FileBytes& bytes) {
    FileResult& result = slot.result;
    try {
        InputFile file;
        const InputProblem problem = file.Open(folder_, name, kind, targets_);
        if (problem == InputProblem::Deferred) {
            for (std::size_t at = deferredAt_; index < at && !deferredAt_.compare_exchange_weak(at, index);) {
            }
            return result.Set(FileResult::Kind::Deferred);
        }
        if (problem != InputProblem::None) return result.Set(FileResult::Kind::Apart, problem, file.error());
        if (file.Size() > kWholeFile) return result.Set(FileResult::Kind::Reopen);
        bytes.Load(file);
        if (parse_) result.ReadApart(bytes, own, reading_);
        else result.Keep(bytes);
        bytes.Trim();
        // What the result holds (the bytes kept for the run, or the games read apart: a file of many
        // short games holds more than its bytes) counts against the budget, which holds back all but the
        // file the run takes next.
        const std::size_t held = result.Held();
        if (!WaitUntil([&]() -> std::size_t {
                return inFlight_.load() + held <= kBudget || consumed_.load() == index ? 0 : 50;
            }))
            return;
        inFlight_ += held;
        slot.reserved = held;
    } catch (const std::bad_alloc&) {
        result.Set(FileResult::Kind::Reopen);
    }
}

}  // namespace kumiban
