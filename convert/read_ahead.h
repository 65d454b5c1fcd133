#pragma once
// Opens and reads the listed files on a second thread, ahead of the parsing, so that the system calls
// for one file overlap the work on the files before it. Files come out in list order, each as the
// pieces of its bytes, exactly as reading them one by one gives them. Where no second thread or no
// memory for it is to be had, or no file descriptor is left, the files are read on the caller's thread.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "convert/name_list.h"
#include "convert/run_files.h"

namespace kumiban {

inline constexpr std::size_t kReadPiece = 1 << 16;

// A piece of a file's bytes; a file's last piece also tells how its reading ended. Its buffer is kept
// for the pieces after it.
struct FilePiece {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;
    bool last = false;
    InputProblem problem = InputProblem::None;  // on the last piece: None, or why the file gave no more
    SystemError error;

    char* Room(std::size_t n);
};

class ReadAhead {
public:
    ReadAhead(const InputFolder& folder, const NameList& names, const OutputTargets& targets);
    ~ReadAhead();  // stops the thread, also before the last file was taken
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next piece, in list order (after a file's last piece comes the next file's first), valid until
    // the next call; nullptr after the last file.
    const FilePiece* Next();

private:
    static constexpr std::size_t kDepth = 64, kBatch = 32, kGiveBack = 8;

    // Reads the listed files one after the other, a piece at a time.
    struct Reader {
        const InputFolder& folder;
        const OutputTargets& targets;
        NameList::Cursor cursor;
        InputFile file;
        bool open = false;
        bool Step(FilePiece& piece);  // the next piece of the walk; false at its end
    };
    void Run();

    Reader own_;  // the caller's, for the files no longer read ahead
    FilePiece ownPiece_;
    Reader thread_;
    std::size_t files_, given_ = 0;  // files in the list; files whose last piece was given out
    std::size_t ownFrom_;            // files from here on are read on the caller's thread
    bool ownStarted_ = false;
    // Pieces ready, from head_ on; the caller reads the head piece in place until it asks for the next.
    std::array<FilePiece, kDepth> queue_;
    std::size_t head_ = 0, count_ = 0;
    // The caller's own view, between two locks: the slot it reads, the pieces from there that it knows
    // to be ready, and the slots it is done with and has not given back yet (head_ and count_ lag behind).
    std::size_t taken_ = 0, ready_ = 0, consumed_ = 0;
    bool holding_ = false;
    bool done_ = false, stop_ = false, readerWaits_ = false, threadWaits_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
};

}  // namespace kumiban
