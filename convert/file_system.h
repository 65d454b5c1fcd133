#pragma once
// The file-system layer of the batch run: reading an input file, exclusive output files, and the
// enumeration of the names a pattern matches.
#include <cstddef>
#include <cstdint>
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

// The names in a directory that a wildcard pattern matches, in listing order.
class NameList {
public:
    std::size_t size() const { return starts_.size(); }
    std::string_view operator[](std::size_t i) const;
    EntryKind kind(std::size_t i) const { return static_cast<EntryKind>(arena_[starts_[i] - 1]); }
    void Add(std::string_view name, EntryKind kind = EntryKind::Unknown);
    void Sort();

private:
    std::string arena_;                  // per name: its kind, its bytes, a NUL
    std::vector<std::uint32_t> starts_;  // where each name's bytes begin in arena_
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
