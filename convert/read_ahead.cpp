#include "convert/read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

namespace kumiban {

ReadAhead::ReadAhead(std::string_view prefix, const NameList& names)
    : prefix_(prefix), names_(names), cursor_(names) {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No second thread to be had: Take reads each file itself.
    }
}

ReadAhead::~ReadAhead() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_.store(true);
    }
    threadWakes_.notify_one();
    thread_.join();
}

AheadFile& ReadAhead::Take(std::size_t i) {
    if (!thread_.joinable()) {
        Fill(slots_[0], i);
        return slots_[0];
    }
    if (ready_.load() <= i) {
        std::unique_lock lock(mutex_);
        readerWants_.store(std::min(i + kBatch, names_.size()));
        readerWakes_.wait(lock, [&] { return ready_.load() > i && ready_.load() >= readerWants_.load(); });
        readerWants_.store(0);
    }
    if (i >= stoppedAt_.load()) Fill(slots_[i % kDepth], i);
    return slots_[i % kDepth];
}

void ReadAhead::Release(std::size_t i) {
    released_.store(i + 1);
    const std::size_t wants = threadWants_.load();
    if (wants && i + 1 >= wants) {
        std::lock_guard lock(mutex_);
        threadWakes_.notify_one();
    }
}

void ReadAhead::Run() {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (released_.load() + kDepth <= i) {
            std::unique_lock lock(mutex_);
            threadWants_.store(i + kBatch - kDepth + 1);
            threadWakes_.wait(lock, [&] { return stop_.load() || released_.load() >= threadWants_.load(); });
            threadWants_.store(0);
        }
        if (stop_.load()) return;
        Fill(slots_[i % kDepth], i);
        if (slots_[i % kDepth].deferred) {
            stoppedAt_.store(i);
            std::lock_guard lock(mutex_);
            ready_.store(names_.size());
            readerWakes_.notify_one();
            return;
        }
        ready_.store(i + 1);
        const std::size_t wants = readerWants_.load();
        if (wants && i + 1 >= wants) {
            std::lock_guard lock(mutex_);
            readerWakes_.notify_one();
        }
    }
}

void ReadAhead::Fill(AheadFile& file, std::size_t i) {
    file.opened = file.deferred = false;
    file.size = 0;
    file.rest.reset();
    // A directory, FIFO, socket or device is not converted, and never opened.
    MoveTo(i);
    const EntryKind kind = kind_;
    const std::string_view name = name_;
    char path[PATH_MAX];
    if (kind == EntryKind::Other || prefix_.size() + name.size() >= sizeof path) return;
    std::memcpy(path, prefix_.data(), prefix_.size());
    std::memcpy(path + prefix_.size(), name.data(), name.size());
    path[prefix_.size() + name.size()] = '\0';

    errno = 0;
    file.rest.emplace(path, kind == EntryKind::Regular);
    if (!file.rest->IsOpen()) {
        file.deferred = errno == EMFILE || errno == ENFILE;
        file.rest.reset();
        return;
    }
    file.opened = true;
    if (!file.chunk) file.chunk = std::make_unique_for_overwrite<char[]>(kReadChunk);
    file.size = file.rest->Read(file.chunk.get(), kReadChunk);
    if (file.size < kReadChunk) file.rest.reset();  // a short read is the end: close and unlock now
}

void ReadAhead::MoveTo(std::size_t i) {
    while (next_ <= i && cursor_.Next(name_, kind_)) ++next_;
}

}  // namespace kumiban
