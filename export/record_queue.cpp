#include "export/record_queue.h"

#include <algorithm>

namespace kumiban {

RecordQueue::RecordQueue(const ExportFolder& folder, bool replace, int makers, Make make, Written written)
    : folder_(folder), replace_(replace), make_(std::move(make)), written_(std::move(written)), slots_(kSlots) {
    for (int i = 0; i < makers; ++i) threads_.emplace_back([this] { MakeRecords(); });
    threads_.emplace_back([this] { WriteRecords(); });
}

RecordQueue::~RecordQueue() { Finish(); }

RecordQueue::Record& RecordQueue::Next() {
    std::unique_lock lock(mutex_);
    // The slot to fill must have been handed back; when the ring is full, a run of them is waited for.
    if (put_ - reaped_ == kSlots) Reap(lock, put_ - kSlots + kRun);
    else Reap(lock, reaped_);
    return slots_[put_ % kSlots].record;
}

void RecordQueue::Put() {
    std::unique_lock lock(mutex_);
    slots_[put_ % kSlots].state = State::Queued;
    ++put_;
    // The makers take runs of records: one wake-up a run, not one a record.
    if (put_ - taken_ >= kRun) {
        lock.unlock();
        queued_.notify_one();
    }
}

void RecordQueue::Finish() {
    std::unique_lock lock(mutex_);
    if (closing_) return;
    ending_ = true;  // a run shorter than kRun is taken too
    queued_.notify_all();
    Reap(lock, put_);
    closing_ = true;
    lock.unlock();
    queued_.notify_all();
    made_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void RecordQueue::Reap(std::unique_lock<std::mutex>& lock, std::int64_t until) {
    while (reaped_ < put_) {
        Slot& slot = slots_[reaped_ % kSlots];
        if (slot.state != State::Done) {
            if (reaped_ >= until) return;
            if (put_ > taken_ && !ending_) {  // the records before the one waited for may be short of a run
                ending_ = true;
                queued_.notify_all();
            }
            // The writer writes in order: the last slot waited for being done, so are those before it.
            const Slot& last = slots_[(until - 1) % kSlots];
            reaperWaitsFor_ = until;
            done_.wait(lock, [&] { return last.state == State::Done; });
            reaperWaitsFor_ = 0;
            ending_ = false;
        }
        // A slot that is done is no other thread's: it can be looked at without the lock.
        lock.unlock();
        written_(slot.record);
        lock.lock();
        slot.state = State::Free;
        ++reaped_;
    }
}

void RecordQueue::MakeRecords() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return put_ - taken_ >= kRun || (ending_ && taken_ < put_) || closing_; });
        if (taken_ == put_) {
            if (closing_) return;
            continue;
        }
        const std::int64_t first = taken_, count = std::min<std::int64_t>(kRun, put_ - taken_);
        taken_ += count;
        lock.unlock();
        for (std::int64_t i = first; i < first + count; ++i) {
            Record& r = slots_[i % kSlots].record;
            r.text.clear();
            r.messages.clear();
            if (!r.skip) make_(r);
        }
        lock.lock();
        for (std::int64_t i = first; i < first + count; ++i) slots_[i % kSlots].state = State::Made;
        made_.notify_one();
    }
}

void RecordQueue::WriteRecords() {
    std::unique_lock lock(mutex_);
    for (;;) {
        made_.wait(lock, [&] {
            return (written_count_ < put_ && slots_[written_count_ % kSlots].state == State::Made) ||
                   (closing_ && written_count_ == put_);
        });
        if (written_count_ == put_) return;
        // Every record made in order from here on; the reaper is woken once the run it waits for is written.
        while (written_count_ < put_ && slots_[written_count_ % kSlots].state == State::Made) {
            Slot& slot = slots_[written_count_++ % kSlots];
            lock.unlock();
            Write(slot.record);
            lock.lock();
            slot.state = State::Done;
            if (reaperWaitsFor_ && written_count_ >= reaperWaitsFor_) done_.notify_one();
        }
    }
}

void RecordQueue::Write(Record& r) const {
    r.created = false;
    r.error = {};
    if (r.skip) return;
    ExportFile& file = r.file;
    if (!file.Begun()) {
        r.error = folder_.Create(r.name, replace_, file);
        if (r.error) return;
        r.error = file.Write(r.text);
    }
    r.created = true;
    if (!r.error) r.error = file.Close();
    if (r.error) file.Discard();
}

}  // namespace kumiban
