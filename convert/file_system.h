#pragma once
// The file-system layer of the batch run: reading an input file, exclusive output files, and the
// enumeration of the names a pattern matches.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kumiban {

// A regular file opened for reading under a shared lock. Anything else (a directory, FIFO, socket,
// device, a missing file, or one that someone holds under an exclusive lock) does not open.
class InputFile {
public:
    // knownRegular: the directory listing already said so, and the check before opening is saved.
    explicit InputFile(const char* path, bool knownRegular = false);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Bytes read into buffer; 0 at the end of the file or on a read error.
    std::size_t Read(char* buffer, std::size_t size);

private:
    int fd_ = -1;
    bool atEnd_ = false;
};

// An output file held under an exclusive lock for as long as it is open; writes are buffered, and the
// first failure of a write, flush or close is remembered.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens without truncating, locks, and only then truncates. False (and nothing changed) when any
    // of the three fails or the path is not a regular file.
    bool Create(const char* path);
    bool Write(const void* bytes, std::size_t size);
    bool WriteAt(std::int64_t offset, const void* bytes, std::size_t size);  // flushes first
    bool Flush();
    bool Close();  // flushes; the file is closed even when that fails

private:
    int fd_ = -1;
    std::size_t used_ = 0;
    char buffer_[1 << 16];
};

// What a directory listing says of an entry; Unknown (a symbolic link, or a file system that does not
// say) has to be asked of the file itself.
enum class EntryKind : char { Regular, Other, Unknown };

// The names in a directory that a wildcard pattern matches, in listing order. Names are gathered in a
// small chunk; each full chunk is sorted and stored as a run, every name coded against the one before
// it (the lengths of the prefix and the suffix it shares with it, its other bytes, its kind), and the
// runs are merged as a Cursor goes through them. Memory is the chunk plus a few bytes a name wherever
// neighbours in listing order share their beginnings and ends.
class NameList {
    struct Block {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t used = 0;
    };

public:
    static constexpr std::size_t kMaxName = 255;      // NAME_MAX
    static constexpr std::size_t kChunkNames = 4096;  // names in one run at most
    static constexpr std::size_t kChunkBytes = 0xFFFF;

    NameList();
    ~NameList();
    NameList(NameList&&) noexcept;
    NameList& operator=(NameList&&) noexcept;

    std::size_t size() const { return count_; }
    // name: at most kMaxName bytes (std::length_error otherwise).
    void Add(std::string_view name, EntryKind kind = EntryKind::Unknown);
    // Sorts the names added since the last Sort into runs; a Cursor gives only names stored so.
    void Sort();

    // The names in listing order. The view Next gives stays valid until the next call.
    class Cursor {
    public:
        explicit Cursor(const NameList& list);
        bool Next(std::string_view& name, EntryKind& kind);

    private:
        struct RunReader {
            RunReader(const Block* at, std::size_t from, std::size_t count)
                : block(at), offset(from), left(count) {}
            const Block* block;
            std::size_t offset, left;  // where the next name is coded; names still to come
            std::uint8_t length = 0;
            EntryKind kind = EntryKind::Unknown;
            char name[kMaxName];
            bool Advance();
            std::string_view Name() const { return {name, length}; }
        };
        bool Before(std::uint32_t a, std::uint32_t b) const;
        void SiftDown();
        std::vector<RunReader> runs_;
        std::vector<std::uint32_t> heap_;  // of runs_, the one with the first name on top
        bool started_ = false;
    };

private:
    struct Chunk;
    struct Run {
        std::size_t block, offset, count;
    };
    void StoreChunk();
    unsigned char* Reserve(std::size_t size);

    std::unique_ptr<Chunk> chunk_;
    std::vector<Block> blocks_;
    std::vector<Run> runs_;
    std::size_t count_ = 0;
};

// '*' matches any run of bytes, '?' one character (one UTF-8 sequence, or one byte where the bytes are
// not UTF-8); ASCII letters match without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Listing order: ASCII letters compared as capitals, ties broken byte by byte.
bool ListedBefore(std::string_view a, std::string_view b);

// Lists the entries of directory (empty: the current directory) whose names match pattern, "." and ".."
// left out. False when the directory cannot be read.
bool ListMatchingNames(const std::string& directory, std::string_view pattern, NameList& names);

}  // namespace kumiban
