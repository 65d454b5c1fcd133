// The export's files on POSIX. Where the file system can make a file without a name (O_TMPFILE: ext4,
// XFS, Btrfs, tmpfs), a record is written into one and linked at its name once whole, which refuses a
// name that exists in the same step: one name made a file, as many as creating the file there would
// make, and an export that dies leaves nothing. Elsewhere a record is created exclusively under a
// temporary name, closed (so that a failure the file system reports late, as NFS does, shows before
// the file has its name) and renamed; without replacing, the rename refuses an existing name in one
// step (RENAME_NOREPLACE), or, where the file system lacks that, a hard link takes the name and the
// temporary name goes (and where it has no hard links either, the name is looked at just before the
// rename).
#include "export/output.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>

#include "convert/posix/fd.h"

namespace kumiban {
namespace {

constexpr int kNameAttempts = 100;  // fresh names tried for a file beside its own

std::string Text(std::string_view name) { return std::string(name); }

// A file without a name linked at a name: by the file itself where the system lets its opener do that
// (Linux 6.10 on, or with CAP_DAC_READ_SEARCH), else through its name under /proc.
std::atomic<bool> gLinkByFile{true};
int LinkAt(const Handle& file, int dir, const char* at) {
    if (gLinkByFile.load(std::memory_order_relaxed)) {
        if (::linkat(posix::Fd(file), "", dir, at, AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL) return errno;
        gLinkByFile = false;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(posix::Fd(file));
    return ::linkat(AT_FDCWD, path.c_str(), dir, at, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Whether the file system (or /proc) gave no way to make or link a file without a name.
bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT || error == ENOSYS ||
           error == EXDEV || error == EPERM;
}

// Until a file system says otherwise; a file without a name is given one through /proc.
std::atomic<bool> gUnnamedFiles{::access("/proc/self/fd", F_OK) == 0};

}  // namespace

SystemError NameTakenError() { return {EEXIST}; }

NameKind KindAt(const Folder& folder, std::string_view name) {
    struct stat st;
    if (::fstatat(posix::Fd(folder.Get()), Text(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return NameKind::None;
    return S_ISLNK(st.st_mode) ? NameKind::Link : S_ISREG(st.st_mode) ? NameKind::Regular : NameKind::Other;
}

namespace {

// A new file under a temporary name beside name.
SystemError CreateNamed(const Folder& folder, std::string_view name, Handle& file, std::string& temp) {
    SystemError error;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temp = SideName(name, Beside::New);
        if (KindOf(error = CreateNew(folder, temp, file)) != ErrorKind::NameTaken) break;
    }
    if (error) temp.clear();
    return error;
}

}  // namespace

SystemError CreateRecordFile(const Folder& folder, std::string_view name, Handle& file, std::string& temp) {
    temp.clear();
    if (gUnnamedFiles.load(std::memory_order_relaxed)) {
        const int dir = posix::Fd(folder.Get());
        const int fd = posix::Retry([&] { return ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666); });
        if (fd >= 0) return file = Handle(fd), SystemError{};
        if (!NoUnnamedFiles(errno)) return posix::LastError();
        gUnnamedFiles = false;
    }
    return CreateNamed(folder, name, file, temp);
}

namespace {

// A file without a name linked at name (or, to replace a file, beside it and then renamed over it);
// nothing when the system gives no way to link it, and the file is still open.
std::optional<SystemError> LinkUnnamed(const Folder& folder, Handle& file, std::string_view name, bool replace) {
    const int dir = posix::Fd(folder.Get());
    const std::string to = Text(name);
    std::string at = to;
    int error = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        if (replace) at = SideName(name, Beside::New);
        if ((error = LinkAt(file, dir, at.c_str())) != EEXIST || !replace) break;
    }
    if (error && NoUnnamedFiles(error)) return std::nullopt;
    SystemError result{error};
    if (!result && replace && ::renameat(dir, at.c_str(), dir, to.c_str()) != 0) {
        result = posix::LastError();
        ::unlinkat(dir, at.c_str(), 0);
    }
    const SystemError closed = file.Close();
    return result ? result : closed;
}

// The bytes of a file without a name moved into a new file under a temporary name beside name.
SystemError CopyToNamed(const Folder& folder, Handle& file, std::string_view name, std::string& temp) {
    Handle named;
    if (const SystemError error = CreateNamed(folder, name, named, temp)) return file.Close(), error;
    char bytes[1 << 16];
    SystemError error;
    for (off_t at = 0;;) {
        const ssize_t n = posix::Retry([&] { return ::pread(posix::Fd(file), bytes, sizeof bytes, at); });
        if (n <= 0) {
            if (n < 0) error = posix::LastError();
            break;
        }
        if ((error = WriteAll(named, bytes, static_cast<std::size_t>(n)))) break;
        at += n;
    }
    file.Close();
    if (error) {
        ::unlinkat(posix::Fd(folder.Get()), temp.c_str(), 0);
        return error;
    }
    file = std::move(named);
    return {};
}

}  // namespace

SystemError PutInPlace(const Folder& folder, Handle& file, std::string_view temp, std::string_view name, bool replace) {
    const int dir = posix::Fd(folder.Get());
    std::string from = Text(temp);
    const std::string to = Text(name);
    if (from.empty()) {
        if (const std::optional<SystemError> done = LinkUnnamed(folder, file, name, replace)) return *done;
        gUnnamedFiles = false;  // the file system makes them but cannot link them: named files from now on
        if (const SystemError error = CopyToNamed(folder, file, name, from)) return error;
    }
    const auto fail = [&](SystemError error) {
        ::unlinkat(dir, from.c_str(), 0);
        return error;
    };
    if (const SystemError error = file.Close()) return fail(error);
    if (replace) return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? SystemError{} : fail(posix::LastError());
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (KindOf(posix::LastError()) != ErrorKind::NotSupported) return fail(posix::LastError());
    if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) == 0) {
        ::unlinkat(dir, from.c_str(), 0);
        return {};
    }
    if (errno == EEXIST) return fail(posix::LastError());
    // Without hard links either, the name is looked at and then taken.
    if (KindAt(folder, to) != NameKind::None) return fail(NameTakenError());
    return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? SystemError{} : fail(posix::LastError());
}

SystemError WriteRecordsOut(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return {};
    return posix::LastError();
}

}  // namespace kumiban
