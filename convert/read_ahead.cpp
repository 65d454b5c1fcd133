#include "convert/read_ahead.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace kumiban {

char* FilePiece::Room(std::size_t n) {
    if (capacity < n) {
        bytes = std::make_unique_for_overwrite<char[]>(n);
        capacity = n;
    }
    return bytes.get();
}

bool ReadAhead::Reader::Step(FilePiece& piece) {
    piece.size = 0;
    piece.last = false;
    piece.problem = InputProblem::None;
    piece.error = {};
    if (!open) {
        std::string_view name;
        EntryKind kind;
        if (!cursor.Next(name, kind)) return false;
        if (const InputProblem problem = file.Open(folder, name, kind, targets); problem != InputProblem::None) {
            piece.last = true;
            piece.problem = problem;
            piece.error = file.error();
            return true;
        }
        open = true;
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(file.Left(), kReadPiece));
    if (want > 0) {
        piece.problem = file.Read(piece.Room(want), want, piece.size);
        piece.error = file.error();
    }
    piece.last = piece.size == 0 || file.Left() == 0 || piece.problem != InputProblem::None;
    if (piece.last) {
        file.Close();
        open = false;
    }
    return true;
}

ReadAhead::ReadAhead(const InputFolder& folder, const NameList& names, const OutputTargets& targets)
    : own_{folder, targets, NameList::Cursor(names), {}},
      thread_{folder, targets, NameList::Cursor(names), {}},
      files_(names.size()),
      ownFrom_(names.size()) {
    try {
        worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        ownFrom_ = 0;
        done_ = true;
    }
}

ReadAhead::~ReadAhead() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ReadAhead::Run() {
    const auto handOver = [this](std::size_t file) {
        std::lock_guard lock(mutex_);
        ownFrom_ = file;
        done_ = true;
        changed_.notify_all();
    };
    // The slot behind the last ready piece: this thread's until it is counted in. Each piece costs one
    // lock: counting it in, waiting for room and choosing the next slot are done under the same.
    const auto nextSlot = [this](std::unique_lock<std::mutex>& lock) -> std::optional<std::size_t> {
        if (count_ == kDepth) {
            threadWaits_ = true;
            changed_.wait(lock, [&] { return stop_ || count_ <= kDepth - kBatch; });
            threadWaits_ = false;
        }
        if (stop_) return std::nullopt;
        return (head_ + count_) % kDepth;
    };
    std::optional<std::size_t> tail;
    {
        std::unique_lock lock(mutex_);
        tail = nextSlot(lock);
    }
    bool begun = false;  // a piece of the current file is queued
    for (std::size_t file = 0; tail;) {
        FilePiece& piece = queue_[*tail];
        try {
            if (!thread_.Step(piece)) break;
        } catch (const std::bad_alloc&) {
            thread_.file.Close();
            thread_.open = false;
            if (!begun) return handOver(file);  // the caller reads this file and the rest
            piece.size = 0;
            piece.last = true;
            piece.problem = InputProblem::Error;
            piece.error = {ENOMEM};
        }
        if (piece.problem == InputProblem::Deferred) return handOver(file);
        const bool last = piece.last;
        {
            std::unique_lock lock(mutex_);
            if (++count_ >= kBatch && readerWaits_) changed_.notify_all();
            tail = nextSlot(lock);
        }
        begun = !last;
        if (last) ++file;
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

const FilePiece* ReadAhead::Next() {
    if (holding_) {
        holding_ = false;
        taken_ = (taken_ + 1) % kDepth;
        --ready_;
        ++consumed_;
    }
    // The lock is taken when the pieces known to be ready are used up, and every few pieces to give
    // their slots back.
    if (ready_ == 0 || consumed_ == kGiveBack) {
        std::unique_lock lock(mutex_);
        head_ = taken_;
        count_ -= consumed_;
        consumed_ = 0;
        if (count_ <= kDepth - kBatch && threadWaits_) changed_.notify_all();
        if (count_ == 0 && !done_) {
            readerWaits_ = true;
            changed_.wait(lock, [&] { return count_ >= kBatch || done_; });
            readerWaits_ = false;
        }
        ready_ = count_;
    }
    if (ready_ > 0) {
        holding_ = true;
        given_ += queue_[taken_].last;
        return &queue_[taken_];
    }
    // Everything read ahead is given out; what is left, the caller's thread reads.
    if (given_ >= files_) return nullptr;
    if (!ownStarted_) {
        ownStarted_ = true;
        std::string_view name;
        EntryKind kind;
        for (std::size_t i = 0; i < ownFrom_; ++i) own_.cursor.Next(name, kind);
    }
    if (!own_.Step(ownPiece_)) return nullptr;
    if (ownPiece_.problem == InputProblem::Deferred) ownPiece_.problem = InputProblem::Error;
    given_ += ownPiece_.last;
    return &ownPiece_;
}

}  // namespace kumiban
