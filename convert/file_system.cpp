#include "convert/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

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

std::string_view NameList::operator[](std::size_t i) const { return arena_.data() + starts_[i]; }

void NameList::Add(std::string_view name, EntryKind kind) {
    arena_.push_back(static_cast<char>(kind));
    starts_.push_back(static_cast<std::uint32_t>(arena_.size()));
    arena_.append(name);
    arena_.push_back('\0');
}

void NameList::Sort() {
    // ListedBefore on the NUL-ended names in place, without measuring them first: a name that ends
    // sooner compares lower at its NUL, and names equal but for case fall back to their bytes.
    const char* arena = arena_.data();
    std::sort(starts_.begin(), starts_.end(), [arena](std::uint32_t x, std::uint32_t y) {
        const char *a = arena + x, *b = arena + y;
        for (std::size_t i = 0;; ++i) {
            const unsigned char p = Upper(a[i]), q = Upper(b[i]);
            if (p != q) return p < q;
            if (p == 0) return std::strcmp(a, b) < 0;
        }
    });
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
