#pragma once
// Opens and reads the listed files on a second thread, a few files ahead of the reader, so that the
// system calls for one file overlap the parsing of the files before it. Files are handed out in list
// order, each opened and read exactly as ReadKi2File would open and read it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "convert/file_system.h"

namespace kumiban {

inline constexpr std::size_t kReadChunk = 1 << 16;

// One listed file as read ahead: not opened (skipped), or its first chunk and, when the chunk came back
// full, the file itself, still open and locked, for the rest.
struct AheadFile {
    bool opened = false;
    bool deferred = false;          // the open failed for want of file descriptors
    std::size_t size = 0;           // bytes in chunk
    std::unique_ptr<char[]> chunk;  // kReadChunk bytes
    std::optional<InputFile> rest;
};

class ReadAhead {
public:
    ReadAhead(std::string_view prefix, const NameList& names);  // names: sorted
    ~ReadAhead();  // stops the thread, also before the last file was taken
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // File i of the list, waiting until it has been read; Release(i) gives its slot back. Files are
    // taken in order, one at a time.
    AheadFile& Take(std::size_t i);
    void Release(std::size_t i);

private:
    // A side that has to wait sleeps until the other is a batch further on, so that the two threads
    // meet once a batch and not once a file.
    static constexpr std::size_t kDepth = 64, kBatch = 32;
    void Run();
    void Fill(AheadFile& file, std::size_t i);
    void MoveTo(std::size_t i);  // to name i; asking for the same one again, as a refill does, stays

    std::string prefix_;
    const NameList& names_;
    // Only the side that fills files walks the names, in list order: next_ is the index of the one the
    // cursor gives next, name_ and kind_ are those of the one before it.
    NameList::Cursor cursor_;
    std::size_t next_ = 0;
    std::string_view name_;
    EntryKind kind_ = EntryKind::Unknown;
    AheadFile slots_[kDepth];
    std::atomic<std::size_t> ready_{0}, released_{0};  // files read so far; files given back so far
    std::atomic<std::size_t> readerWants_{0}, threadWants_{0};  // what a sleeping side waits for, or 0
    std::atomic<bool> stop_{false};
    // The first file the thread could not open for want of descriptors: from there on the reader opens
    // each file itself, once the files held open ahead of it are closed.
    std::atomic<std::size_t> stoppedAt_{SIZE_MAX};
    std::mutex mutex_;
    std::condition_variable readerWakes_, threadWakes_;
    std::thread thread_;
};

}  // namespace kumiban
