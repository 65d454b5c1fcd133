#include "convert/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kumiban {
namespace {

bool IsRegular(const struct stat& st) { return S_ISREG(st.st_mode); }

bool WriteFully(int fd, const char* bytes, std::size_t size) {
    while (size) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int Lock(int fd, int how) {
    int rc;
    do rc = ::flock(fd, how | LOCK_NB);
    while (rc < 0 && errno == EINTR);
    return rc;
}

unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Length of the character at the start of s: a well-formed UTF-8 sequence, else one byte.
std::size_t CharLength(std::string_view s) {
    const auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return at(i) >= lo && at(i) <= hi;
    };
    const unsigned b = at(0);
    if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 1;
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 1;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 1;
    }
    return 1;
}

}  // namespace

InputFile::InputFile(const char* path, bool knownRegular) {
    // Checked before opening, so that no device or FIFO is ever opened, and again once open.
    struct stat st;
    if (!knownRegular && (::stat(path, &st) != 0 || !IsRegular(st))) return;
    int fd;
    do fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    if (::fstat(fd, &st) != 0 || !IsRegular(st) || Lock(fd, LOCK_SH) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    if (fd_ < 0 || atEnd_) return 0;
    ssize_t n;
    do n = ::read(fd_, buffer, size);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        atEnd_ = true;
        return 0;
    }
    // A regular file that gives less than was asked for is at its end: save the read that says so.
    if (static_cast<std::size_t>(n) < size) atEnd_ = true;
    return static_cast<std::size_t>(n);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Create(const char* path) {
    int fd;
    do fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !IsRegular(st) || Lock(fd, LOCK_EX) != 0 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    used_ = 0;
    return true;
}

bool OutputFile::Write(const void* bytes, std::size_t size) {
    if (used_ + size > sizeof buffer_ && !Flush()) return false;
    if (size > sizeof buffer_) return WriteFully(fd_, static_cast<const char*>(bytes), size);
    std::memcpy(buffer_ + used_, bytes, size);
    used_ += size;
    return true;
}

bool OutputFile::Flush() {
    const std::size_t n = used_;
    used_ = 0;
    return WriteFully(fd_, buffer_, n);
}

bool OutputFile::WriteAt(std::int64_t offset, const void* bytes, std::size_t size) {
    if (!Flush()) return false;
    const char* p = static_cast<const char*>(bytes);
    while (size) {
        const ssize_t n = ::pwrite(fd_, p, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::Close() {
    if (fd_ < 0) return true;
    const bool flushed = Flush();
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return flushed && closed;
}

struct NameList::Chunk {
    std::size_t used = 0, count = 0;
    std::uint16_t starts[kChunkNames];  // where each name begins in bytes
    unsigned char bytes[kChunkBytes];   // per name: its kind, its length, its bytes
    std::string_view Name(std::uint16_t at) const {
        return {reinterpret_cast<const char*>(bytes + at + 2), bytes[at + 1]};
    }
};

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;
constexpr std::size_t kLongMiddle = 63;  // a middle this long or longer has its length in a byte of its own

std::size_t SharedPrefix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

std::size_t SharedSuffix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
    return i;
}

// ListedBefore where runs are sorted and merged: the bytes both names share are passed over as they
// are, since equal bytes are equal capitals.
inline bool SortsBefore(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    for (std::size_t j = i; j < n; ++j) {
        const unsigned char x = Upper(a[j]), y = Upper(b[j]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return i < n && static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
}

}  // namespace

NameList::NameList() = default;
NameList::~NameList() = default;
NameList::NameList(NameList&&) noexcept = default;
NameList& NameList::operator=(NameList&&) noexcept = default;

void NameList::Add(std::string_view name, EntryKind kind) {
    if (name.size() > kMaxName) throw std::length_error("name longer than NAME_MAX");
    if (!chunk_) chunk_ = std::make_unique<Chunk>();
    if (chunk_->count == kChunkNames || chunk_->used + 2 + name.size() > kChunkBytes) StoreChunk();
    Chunk& c = *chunk_;
    c.starts[c.count++] = static_cast<std::uint16_t>(c.used);
    c.bytes[c.used] = static_cast<unsigned char>(kind);
    c.bytes[c.used + 1] = static_cast<unsigned char>(name.size());
    std::memcpy(c.bytes + c.used + 2, name.data(), name.size());
    c.used += 2 + name.size();
    ++count_;
}

void NameList::Sort() {
    if (!chunk_) return;
    StoreChunk();
    chunk_.reset();
}

unsigned char* NameList::Reserve(std::size_t size) {
    if (blocks_.empty() || blocks_.back().used + size > kBlockBytes)
        blocks_.push_back({std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes), 0});
    Block& b = blocks_.back();
    b.used += size;
    return b.bytes.get() + b.used - size;
}

// A run codes each name against the one before it: prefix length, suffix length, kind and middle
// length in one byte (two bits and six), the middle length again in a byte if it is kLongMiddle or
// more, then the middle bytes. A coded name never straddles two blocks.
void NameList::StoreChunk() {
    Chunk& c = *chunk_;
    if (c.count == 0) return;
    std::sort(c.starts, c.starts + c.count,
              [&c](std::uint16_t x, std::uint16_t y) { return SortsBefore(c.Name(x), c.Name(y)); });
    std::string_view previous;
    for (std::size_t i = 0; i < c.count; ++i) {
        const std::string_view name = c.Name(c.starts[i]);
        const std::size_t prefix = SharedPrefix(previous, name);
        const std::size_t suffix = SharedSuffix(previous.substr(prefix), name.substr(prefix));
        const std::size_t middle = name.size() - prefix - suffix;
        const bool longMiddle = middle >= kLongMiddle;
        unsigned char* out = Reserve(3 + longMiddle + middle);
        if (i == 0) {
            const Block& b = blocks_.back();
            runs_.push_back({blocks_.size() - 1, static_cast<std::size_t>(out - b.bytes.get()), c.count});
        }
        *out++ = static_cast<unsigned char>(prefix);
        *out++ = static_cast<unsigned char>(suffix);
        *out++ = static_cast<unsigned char>(c.bytes[c.starts[i]] << 6 | std::min(middle, kLongMiddle));
        if (longMiddle) *out++ = static_cast<unsigned char>(middle);
        std::memcpy(out, name.data() + prefix, middle);
        previous = name;
    }
    c.used = c.count = 0;
}

bool NameList::Cursor::RunReader::Advance() {
    if (left == 0) return false;
    --left;
    if (offset == block->used) {
        ++block;
        offset = 0;
    }
    const unsigned char* in = block->bytes.get() + offset;
    const std::size_t prefix = in[0], suffix = in[1];
    kind = static_cast<EntryKind>(in[2] >> 6);
    std::size_t middle = in[2] & kLongMiddle;
    in += 3;
    if (middle == kLongMiddle) middle = *in++;
    std::memmove(name + prefix + middle, name + length - suffix, suffix);
    std::memcpy(name + prefix, in, middle);
    length = static_cast<std::uint8_t>(prefix + middle + suffix);
    offset = static_cast<std::size_t>(in + middle - block->bytes.get());
    return true;
}

NameList::Cursor::Cursor(const NameList& list) {
    runs_.reserve(list.runs_.size());
    for (const Run& r : list.runs_) runs_.emplace_back(&list.blocks_[r.block], r.offset, r.count);
}

bool NameList::Cursor::Before(std::uint32_t a, std::uint32_t b) const {
    return SortsBefore(runs_[a].Name(), runs_[b].Name());
}

void NameList::Cursor::SiftDown() {
    const std::size_t n = heap_.size();
    for (std::size_t i = 0;;) {
        std::size_t least = i;
        for (const std::size_t child : {2 * i + 1, 2 * i + 2})
            if (child < n && Before(heap_[child], heap_[least])) least = child;
        if (least == i) return;
        std::swap(heap_[i], heap_[least]);
        i = least;
    }
}

bool NameList::Cursor::Next(std::string_view& name, EntryKind& kind) {
    if (!started_) {
        started_ = true;
        for (std::uint32_t r = 0; r < runs_.size(); ++r)
            if (runs_[r].Advance()) heap_.push_back(r);
        std::make_heap(heap_.begin(), heap_.end(), [this](std::uint32_t a, std::uint32_t b) { return Before(b, a); });
    } else if (!heap_.empty()) {
        // The name given last time is the top one: its run moves on, or leaves the heap.
        if (!runs_[heap_.front()].Advance()) {
            heap_.front() = heap_.back();
            heap_.pop_back();
        }
        SiftDown();
    }
    if (heap_.empty()) return false;
    const RunReader& top = runs_[heap_.front()];
    name = top.Name();
    kind = top.kind;
    return true;
}

bool ListedBefore(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Upper(a[i]), y = Upper(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharLength(name.substr(n));
            continue;
        }
        if (p < pattern.size() && Upper(pattern[p]) == Upper(name[n])) {
            ++p;
            ++n;
            continue;
        }
        if (starP == std::string_view::npos) return false;
        p = starP;  // let the last '*' take one byte more
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool ListMatchingNames(const std::string& directory, std::string_view pattern, NameList& names) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!WildcardMatch(pattern, name)) continue;
        const EntryKind kind = entry->d_type == DT_REG                                 ? EntryKind::Regular
                               : entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN ? EntryKind::Unknown
                                                                                        : EntryKind::Other;
        names.Add(name, kind);
    }
    ::closedir(dir);
    names.Sort();
    return true;
}

}  // namespace kumiban
