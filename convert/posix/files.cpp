// The platform's calls on POSIX. A file is held by an exclusive flock on the file at its path (checked
// to be still there once locked); names are made, renamed and removed relative to their folder's
// descriptor, so that the folder cannot change under a run between two calls.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>

#include "convert/name_rules.h"
#include "convert/platform.h"
#include "convert/posix/fd.h"

namespace kumiban {

struct Folder::Native {};

namespace {

// A name as the calls take it: NUL-terminated. Too long for any folder: ENAMETOOLONG.
struct Name {
    char text[NAME_MAX + 1];
    bool fits;
    explicit Name(std::string_view name) : fits(name.size() <= NAME_MAX) {
        if (!fits) return;
        name.copy(text, name.size());
        text[name.size()] = '\0';
    }
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the file is still the one at name.
bool StillAt(int dir, const char* name, int fd) {
    struct stat at, open;
    return ::fstatat(dir, name, &at, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 && SameFile(at, open);
}

// Where the sticky-bit rule of the system would refuse to follow a link: a link in a sticky folder
// that anyone may write to, owned neither by the one who runs nor by the folder's owner.
bool UntrustedLink(const std::string& path, const struct stat& link) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat dir;
    if (::stat(folder.c_str(), &dir) != 0) return true;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid;
}

int Open(const Folder& folder, const Name& name, int flags, mode_t mode = 0) {
    if (!name.fits) return errno = ENAMETOOLONG, -1;
    return posix::Retry([&] { return ::openat(posix::Fd(folder.Get()), name.text, flags, mode); });
}

// A new file at name, locked.
SystemError CreateLocked(const Folder& folder, const Name& name, mode_t mode, Handle& file) {
    const int fd = Open(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return posix::LastError();
    file = Handle(fd);
    if (posix::Retry([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
        const SystemError error = posix::LastError();
        ::unlinkat(posix::Fd(folder.Get()), name.text, 0);
        file.Close();
        return error;
    }
    return {};
}

}  // namespace

SystemError Handle::Close() {
    const int fd = static_cast<int>(Release());
    return fd < 0 || ::close(fd) == 0 || errno == EINTR ? SystemError{} : posix::LastError();
}

FileId IdOf(const Handle& handle) {
    struct stat st;
    return ::fstat(posix::Fd(handle), &st) == 0 ? posix::IdOf(st) : FileId{};
}

Folder::Folder() : native_(std::make_unique<Native>()) {}
Folder::~Folder() = default;
Folder::Folder(Folder&&) noexcept = default;
Folder& Folder::operator=(Folder&&) noexcept = default;

SystemError Folder::Open(std::string_view path) {
    path_ = path;
    const std::string open = path.empty() ? "." : std::string(path);
    const int fd = posix::Retry([&] { return ::open(open.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return posix::LastError();
    handle_ = Handle(fd);
    return {};
}

// ---- Listing

SystemError ListFolder(const Folder& folder, std::string_view pattern,
                       const std::function<void(const ListedEntry&)>& visit) {
    const int listFd = ::dup(posix::Fd(folder.Get()));
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        const SystemError error = posix::LastError();
        if (listFd >= 0) ::close(listFd);
        return error;
    }
    const WildcardPattern matcher(pattern);
    SystemError error;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = {errno};
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !matcher.Matches(name)) continue;
        // A link, or a file system that does not say: to be asked of the file itself.
        const EntryKind kind = entry->d_type == DT_REG                                  ? EntryKind::Regular
                               : entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN ? EntryKind::Unknown
                                                                                        : EntryKind::Other;
        visit({name, kind, static_cast<std::uint64_t>(entry->d_ino)});
    }
    ::closedir(dir);
    return error;
}

FileProbe ProbeAt(const Folder& folder, std::string_view name) {
    const Name n(name);
    struct stat st;
    if (!n.fits || ::fstatat(posix::Fd(folder.Get()), n.text, &st, 0) != 0) return {};
    return {posix::IdOf(st), S_ISREG(st.st_mode)};
}

// ---- Reading

SystemError OpenToRead(const Folder& folder, std::string_view name, Handle& file, FileInfo& info) {
    // The listing has told regular files from the rest; the name may have been replaced since (by a
    // folder, a FIFO, a link to a device), so the open does not block and type, size and identity are
    // asked of the file that was opened.
    const int fd = Open(folder, Name(name), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return posix::LastError();
    file = Handle(fd);
    struct stat st;
    SystemError error;
    if (::fstat(fd, &st) != 0) error = posix::LastError();
    else if (!S_ISREG(st.st_mode)) error = NotRegularFileError();
    else if (posix::Retry([&] { return ::flock(fd, LOCK_SH | LOCK_NB); }) != 0) error = posix::LastError();
    if (error) {
        file.Close();
        return error;
    }
    info = {posix::IdOf(st), st.st_size};
    return {};
}

SystemError ReadSome(const Handle& file, char* bytes, std::size_t size, std::size_t& got) {
    const ssize_t n = posix::Retry([&] { return ::read(posix::Fd(file), bytes, size); });
    got = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n < 0 ? posix::LastError() : SystemError{};
}

// ---- Writing

SystemError WhereToWrite(std::string_view given, Folder& folder, std::string& name) {
    std::string path(given);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (UntrustedLink(path, st)) return {EACCES};
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) return posix::LastError();
        path = resolved;
    }
    const std::size_t slash = path.rfind('/');
    name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return folder.Open(slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash));
}

SystemError HoldFile(const Folder& folder, std::string_view name, Handle& file) {
    const Name n(name);
    const int dir = posix::Fd(folder.Get());
    struct stat st;
    // Whatever is not a regular file is refused without being opened.
    if (n.fits && ::fstatat(dir, n.text, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return NotRegularFileError();
    const int fd = Open(folder, n, O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == EISDIR || errno == ENXIO ? NotRegularFileError() : posix::LastError();
    Handle held(fd);
    if (::fstat(fd, &st) != 0) return posix::LastError();
    if (!S_ISREG(st.st_mode)) return NotRegularFileError();
    if (posix::Retry([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) return posix::LastError();
    // Locked; but a run that finished meanwhile may have put another file at the path.
    if (!StillAt(dir, n.text, fd)) return ReplacedError();
    file = std::move(held);
    return {};
}

// The file is made under a name of its own beside name, locked and written, and only then linked at
// name: no other run sees it before it is whole and locked.
SystemError CreateHeld(const Folder& folder, std::string_view name, std::string_view bytes, Handle& file,
                       bool& writing) {
    writing = false;
    const Name n(name);
    if (!n.fits) return {ENAMETOOLONG};
    Handle made;
    std::string side;
    SystemError error{EEXIST};
    for (int attempt = 0; attempt < 100 && KindOf(error) == ErrorKind::NameTaken; ++attempt) {
        side = SideName(name, Beside::New);
        error = CreateLocked(folder, Name(side), 0666, made);
    }
    if (error) return error;
    const int dir = posix::Fd(folder.Get());
    if ((error = WriteAll(made, bytes.data(), bytes.size()))) writing = true;
    else if (::linkat(dir, side.c_str(), dir, n.text, 0) != 0) error = posix::LastError();
    ::unlinkat(dir, side.c_str(), 0);
    if (!error) file = std::move(made);
    return error;
}

std::string SideName(std::string_view base, Beside) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Seeded again in a child that fork() made of this process: it would draw the names its parent and
    // every other such child draw, and a file that a killed one left would stand in the way of all.
    static thread_local struct {
        pid_t pid = 0;
        std::minstd_rand random;
    } draw;
    if (draw.pid != ::getpid()) draw = {::getpid(), std::minstd_rand{std::random_device{}()}};
    std::string name(1, '.');
    name.append(base.substr(0, NAME_MAX - 32)).push_back('.');
    for (int i = 0; i < 6; ++i) name.push_back(kLetters[draw.random() % (sizeof kLetters - 1)]);
    return name + ".kumiban-tmp";
}

SystemError CreateNew(const Folder& folder, std::string_view name, Handle& file) {
    const int fd = Open(folder, Name(name), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return posix::LastError();
    file = Handle(fd);
    return {};
}

SystemError OpenToReplace(const Folder& folder, std::string_view name, Handle& file) {
    // O_NONBLOCK keeps a FIFO from holding the open up; O_NOFOLLOW leaves a link as it is.
    const int fd = Open(folder, Name(name), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return errno == ELOOP ? NotRegularFileError() : posix::LastError();
    Handle opened(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return posix::LastError();
    if (!S_ISREG(st.st_mode)) return NotRegularFileError();
    if (::ftruncate(fd, 0) != 0) return posix::LastError();
    file = std::move(opened);
    return {};
}

SystemError CreateTemporary(const Folder& folder, std::string_view name, const Handle& like, Handle& file) {
    struct stat st;
    if (!like.IsOpen() || ::fstat(posix::Fd(like), &st) != 0) return CreateLocked(folder, Name(name), 0666, file);
    if (const SystemError error = CreateLocked(folder, Name(name), 0600, file)) return error;
    if (::fchmod(posix::Fd(file), st.st_mode & 0777) == 0) return {};
    const SystemError error = posix::LastError();
    ::unlinkat(posix::Fd(folder.Get()), Name(name).text, 0);
    file.Close();
    return error;
}

SystemError KeepOnClose(const Handle&, bool) { return {}; }

SystemError WriteAll(const Handle& file, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size) {
        const ssize_t n = posix::Retry([&] { return ::write(posix::Fd(file), at, size); });
        if (n <= 0) return {n == 0 ? ENOSPC : errno};
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

SystemError WriteAt(const Handle& file, std::int64_t offset, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size) {
        const ssize_t n = posix::Retry([&] { return ::pwrite(posix::Fd(file), at, size, offset); });
        if (n <= 0) return {n == 0 ? ENOSPC : errno};
        at += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

void StartWriteBack(const Handle& file, std::int64_t offset, std::int64_t size) {
    ::sync_file_range(posix::Fd(file), offset, size, SYNC_FILE_RANGE_WRITE);
}

SystemError Sync(const Handle& file) { return ::fsync(posix::Fd(file)) == 0 ? SystemError{} : posix::LastError(); }

void SyncFolder(const Folder& folder) { ::fsync(posix::Fd(folder.Get())); }

SystemError Exchange(const Folder& folder, std::string_view a, std::string_view b) {
    const int dir = posix::Fd(folder.Get());
    const Name na(a), nb(b);
    if (::renameat2(dir, na.text, dir, nb.text, RENAME_EXCHANGE) == 0) return {};
    return posix::LastError();
}

SystemError Link(const Folder& folder, std::string_view from, std::string_view to) {
    const int dir = posix::Fd(folder.Get());
    const Name f(from), t(to);
    return ::linkat(dir, f.text, dir, t.text, 0) == 0 ? SystemError{} : posix::LastError();
}

SystemError Rename(const Folder& folder, const Handle&, std::string_view from, std::string_view to, bool replace) {
    const int dir = posix::Fd(folder.Get());
    const Name f(from), t(to);
    if (!replace) {
        if (::renameat2(dir, f.text, dir, t.text, RENAME_NOREPLACE) == 0) return {};
        if (KindOf(posix::LastError()) != ErrorKind::NotSupported) return posix::LastError();
        // Without the call, the name is one this run made or freed itself.
    }
    return ::renameat(dir, f.text, dir, t.text) == 0 ? SystemError{} : posix::LastError();
}

void Remove(const Folder& folder, const Handle& file, std::string_view name) {
    const Name n(name);
    const int dir = posix::Fd(folder.Get());
    if (n.fits && (!file.IsOpen() || StillAt(dir, n.text, posix::Fd(file)))) ::unlinkat(dir, n.text, 0);
}

}  // namespace kumiban
