// The run's two output files on POSIX. Each target is locked (flock) through the file now at its path,
// or through a placeholder linked there when there is none: a game list of 0 games, or an empty move
// file. The new files are written as temporary files beside the targets, locked as well, and Commit
// swaps each with its target (renameat2 RENAME_EXCHANGE, a plain rename where the file system has no
// exchange): the list first, whose header still says 0 games, then the move file, and only then the
// count is written into the list. So at every moment the pair at the target paths is the previous
// pair, a list of 0 games, or the new pair whole. Until the count is written, a failure swaps back.
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "convert/game_files.h"
#include "convert/platform.h"
#include "convert/write_buffer.h"
#include "convert/posix/fd.h"

namespace kumiban {
namespace {

constexpr int kAttempts = 16;        // a target replaced under us is taken again this often
constexpr const char* kTempSuffix = ".kumiban-tmp";

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Creates a temporary file beside base, named ".BASE.XXXXXX.kumiban-tmp" (a name taken by a file left
// behind, or by a run at the same time, is passed over); its descriptor, or -1.
int CreateTemp(int dir, const std::string& base, mode_t mode, std::string& name) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name.assign(1, '.');
        name.append(base, 0, NAME_MAX - 32).push_back('.');
        for (std::uint32_t bits = random(), i = 0; i < 6; ++i, bits /= sizeof kLetters - 1)
            name.push_back(kLetters[bits % (sizeof kLetters - 1)]);
        name.append(kTempSuffix);
        const int fd = posix::Retry(
            [&] { return ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); });
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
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

}  // namespace

struct OutputPair::State {
    struct Target {
        std::string folder, base;  // where the file is written: the link's file for a link
        int dir = -1;
        int fd = -1;               // the file now at the target path, locked
        bool placeholder = false;  // linked there by this run
        struct stat locked {};
        mode_t mode = 0666;
        std::string temp;          // the new file's name beside it, while it has one
        int tempFd = -1;
        bool swapped = false;      // the new file is at the target path, the previous one at temp
        WriteBuffer buffer;
        off_t written = 0, handed = 0;  // bytes in the new file; of them, handed to the disk early

        bool WriteOut(const char* bytes, std::size_t size);
    };
    Target t[2];
    OutputTargets targets;
    bool committed = false;
    mode_t umask = 022;

    ~State();
    Failure AcquireOne(File file, const std::string& path);
    Failure LinkPlaceholder(File file);
    Failure Flush(File file);
    void Unswap(Target& target);
};

namespace {

OutputPair::Failure Fail(OutputPair::Failure::Kind kind, OutputPair::File file, int error = errno) {
    OutputPair::Failure f;
    f.kind = kind;
    f.file = file;
    f.error = {error};
    return f;
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size) {
        const ssize_t n = posix::Retry([&] { return ::write(fd, bytes, size); });
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The disk is given the new file's bytes while the run goes on, a few megabytes at a time, so that the
// sync before the files are put in place has little left to wait for.
constexpr off_t kHandEarly = off_t{2} << 20;

bool Exchange(int dir, const std::string& a, const std::string& b, bool& exchanged) {
    if (::renameat2(dir, a.c_str(), dir, b.c_str(), RENAME_EXCHANGE) == 0) return exchanged = true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    exchanged = false;
    return ::renameat(dir, a.c_str(), dir, b.c_str()) == 0;
}

}  // namespace

OutputPair::State::~State() {
    for (Target& target : t) {
        if (!committed) Unswap(target);
        // The temporary name holds the new file, or after a commit the previous one; a swap that could
        // not be undone leaves the previous file there, and it stays.
        if (!target.temp.empty() && (committed || !target.swapped)) ::unlinkat(target.dir, target.temp.c_str(), 0);
        // A placeholder this run linked is taken away again, if it is still the one at the path.
        struct stat now;
        if (!committed && target.placeholder && ::fstatat(target.dir, target.base.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(now, target.locked))
            ::unlinkat(target.dir, target.base.c_str(), 0);
        for (int fd : {target.tempFd, target.fd, target.dir})
            if (fd >= 0) ::close(fd);
    }
}

void OutputPair::State::Unswap(Target& target) {
    if (!target.swapped) return;
    bool exchanged;
    if (Exchange(target.dir, target.temp, target.base, exchanged)) target.swapped = false;
}

OutputPair::OutputPair() : state_(std::make_unique<State>()) {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    state_->umask = mask;
}

OutputPair::~OutputPair() = default;

const OutputTargets& OutputPair::Targets() const { return state_->targets; }

OutputPair::Failure OutputPair::Acquire(std::string_view listPath, std::string_view movePath) {
    if (Failure f = state_->AcquireOne(List, std::string(listPath))) return f;
    return state_->AcquireOne(Move, std::string(movePath));
}

OutputPair::Failure OutputPair::State::AcquireOne(File file, const std::string& given) {
    Target& target = t[file];
    std::string path = given;
    // The folder and name the target is listed under, for a pattern that matches it.
    const std::size_t givenSlash = given.rfind('/');
    const std::string givenFolder = givenSlash == std::string::npos ? "." : given.substr(0, givenSlash + 1);
    targets.name[file] = given.substr(givenSlash == std::string::npos ? 0 : givenSlash + 1);
    struct stat st;
    if (::stat(givenFolder.c_str(), &st) == 0) targets.folder[file] = posix::IdOf(st);

    if (::lstat(given.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (UntrustedLink(given, st)) return Fail(Failure::CannotCreate, file, EACCES);
        char resolved[PATH_MAX];
        if (!::realpath(given.c_str(), resolved)) return Fail(Failure::CannotCreate, file);
        path = resolved;
    }
    const std::size_t slash = path.rfind('/');
    target.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    target.base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    target.dir = posix::Retry([&] { return ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (target.dir < 0) return Fail(Failure::CannotCreate, file);

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Whatever is not a regular file is refused without being opened.
        if (::fstatat(target.dir, target.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
            Failure f = Fail(Failure::CannotCreate, file, 0);
            f.notRegular = true;
            return f;
        }
        const int fd = posix::Retry([&] {
            return ::openat(target.dir, target.base.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        });
        if (fd < 0) {
            if (errno == EISDIR || errno == ENXIO) {
                Failure f = Fail(Failure::CannotCreate, file);
                f.notRegular = true;
                return f;
            }
            if (errno != ENOENT) return Fail(Failure::CannotCreate, file);
            Failure f = LinkPlaceholder(file);
            if (f.kind == Failure::None || f.error.code != EEXIST) return f;
            continue;  // someone made the file meanwhile: take that one
        }
        target.fd = fd;
        if (::fstat(fd, &target.locked) != 0) return Fail(Failure::CannotCreate, file);
        if (!S_ISREG(target.locked.st_mode)) {
            Failure f = Fail(Failure::CannotCreate, file, 0);
            f.notRegular = true;
            return f;
        }
        if (posix::Retry([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
            Failure f = Fail(Failure::CannotCreate, file);
            f.held = errno == EWOULDBLOCK;
            return f;
        }
        // Locked; but a run that finished meanwhile may have put another file at the path.
        if (::fstatat(target.dir, target.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, target.locked)) {
            target.mode = target.locked.st_mode & 0777;
            targets.file[file] = posix::IdOf(target.locked);
            return {};
        }
        ::close(target.fd);
        target.fd = -1;
    }
    Failure f = Fail(Failure::CannotCreate, file, EWOULDBLOCK);
    f.held = true;
    return f;
}

// No file at the target path: a locked placeholder is linked there, so that no other run can take the
// path while this one works. The list's placeholder says 0 games.
OutputPair::Failure OutputPair::State::LinkPlaceholder(File file) {
    Target& target = t[file];
    std::string name;
    const int fd = CreateTemp(target.dir, target.base, 0666, name);
    if (fd < 0) return Fail(Failure::CannotCreate, file);
    const ListHeader empty = MakeListHeader(0);
    const bool locked = posix::Retry([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0;
    const bool written = locked && (file == Move || WriteAll(fd, reinterpret_cast<const char*>(empty.data()), empty.size()));
    const int linked = written ? ::linkat(target.dir, name.c_str(), target.dir, target.base.c_str(), 0) : -1;
    const int error = errno;
    ::unlinkat(target.dir, name.c_str(), 0);
    if (linked != 0) {
        ::close(fd);
        return Fail(locked && !written ? Failure::CannotWrite : Failure::CannotCreate, file, error);
    }
    target.fd = fd;
    target.placeholder = true;
    ::fstat(fd, &target.locked);
    target.mode = 0666 & ~umask;
    targets.file[file] = posix::IdOf(target.locked);
    return {};
}

OutputPair::Failure OutputPair::Begin() {
    for (File file : {List, Move}) {
        State::Target& target = state_->t[file];
        target.tempFd = CreateTemp(target.dir, target.base, 0600, target.temp);
        if (target.tempFd < 0) {
            target.temp.clear();
            return Fail(Failure::CannotCreate, file);
        }
        if (::fchmod(target.tempFd, target.mode) != 0 ||
            posix::Retry([&] { return ::flock(target.tempFd, LOCK_EX | LOCK_NB); }) != 0)
            return Fail(Failure::CannotCreate, file);
        target.buffer.Allocate();
    }
    const ListHeader header = MakeListHeader(0);
    return Write(List, header.data(), header.size());
}

bool OutputPair::State::Target::WriteOut(const char* bytes, std::size_t size) {
    if (!WriteAll(tempFd, bytes, size)) return false;
    written += static_cast<off_t>(size);
    if (written - handed >= kHandEarly) {
        // Only a start of the writing: what fails shows in the sync.
        ::sync_file_range(tempFd, handed, written - handed, SYNC_FILE_RANGE_WRITE);
        handed = written;
    }
    return true;
}

OutputPair::Failure OutputPair::State::Flush(File file) {
    Target& target = t[file];
    if (!target.buffer.Flush([&](const char* bytes, std::size_t n) { return target.WriteOut(bytes, n); }))
        return Fail(Failure::CannotWrite, file);
    return {};
}

OutputPair::Failure OutputPair::Write(File file, const void* bytes, std::size_t size) {
    State::Target& target = state_->t[file];
    if (!target.buffer.Write(bytes, size, [&](const char* b, std::size_t n) { return target.WriteOut(b, n); }))
        return Fail(Failure::CannotWrite, file);
    return {};
}

OutputPair::Failure OutputPair::Commit(std::int32_t count) {
    State& s = *state_;
    for (File file : {List, Move}) {
        if (Failure f = s.Flush(file)) return f;
        if (::fsync(s.t[file].tempFd) != 0) return Fail(Failure::CannotWrite, file);
    }
    for (File file : {List, Move}) {
        State::Target& target = s.t[file];
        bool exchanged;
        if (!Exchange(target.dir, target.temp, target.base, exchanged)) return Fail(Failure::CannotWrite, file);
        target.swapped = exchanged;
        if (!exchanged) target.temp.clear();  // the previous file is gone with its name
    }
    const ListHeader header = MakeListHeader(count);
    const int list = s.t[List].tempFd;
    if (posix::Retry([&] { return ::pwrite(list, header.data(), 4, 0); }) != 4 || ::fsync(list) != 0)
        return Fail(Failure::CannotWrite, List);
    s.committed = true;
    for (const State::Target& target : s.t) ::fsync(target.dir);
    return {};
}

}  // namespace kumiban
