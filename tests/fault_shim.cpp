// Faults the kernel gives only on a failing disk or file system, injected by LD_PRELOAD into a program
// under test:
//   KUMIBAN_FAIL_READ=TEXT     read() of a file whose path holds TEXT gives half the bytes asked for,
//                              then fails with EIO
//   KUMIBAN_FAIL_WRITE=TEXT    write() to a file whose path holds TEXT fails with ENOSPC, as on a full
//                              disk that holds that file alone
//   KUMIBAN_FAIL_READDIR=N     readdir() fails with EIO after N entries
//   KUMIBAN_FAIL_FLOCK=1       a shared flock() fails with ENOLCK, as on a file system without locks
//   KUMIBAN_SWAP_OPEN=KIND:TEXT  right before openat() of a name holding TEXT, the file is replaced by a
//                              folder or a fifo (KIND), as another program may do after the listing
//   KUMIBAN_EMFILE_OPEN=N:TEXT the first N openat() calls of a name holding TEXT fail with EMFILE, as in a
//                              process with no descriptor left
//   KUMIBAN_NO_EXCHANGE=1      renameat2() fails with EINVAL whatever its flags, as on a file system
//                              without RENAME_EXCHANGE and RENAME_NOREPLACE (NFS, FUSE, ...)
//   KUMIBAN_NO_LINK=1          linkat() fails with EPERM, as on a file system without hard links
//   KUMIBAN_NO_TMPFILE=1       openat() with O_TMPFILE fails with EOPNOTSUPP, as on a file system that
//                              makes no file without a name (NFS, FUSE, vfat, ...)
//   KUMIBAN_FAIL_COMMIT_STEP=N from the first renameat2() on (which is step 0), the Nth call of linkat,
//                              renameat, renameat2, pwrite, fsync or unlinkat fails with EIO
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool PathHolds(int fd, const char* text) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/thread-self/fd/%d", fd);  // a thread may hold a table of its own
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    return strstr(path, text) != nullptr;
}

std::atomic<int> readsOfFailingFile{0};
std::atomic<long> entries{0};

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
    const char* text = getenv("KUMIBAN_FAIL_READ");
    if (text && *text && PathHolds(fd, text)) {
        if (readsOfFailingFile++ > 0) {
            errno = EIO;
            return -1;
        }
        return real(fd, buffer, size > 1 ? size / 2 : size);
    }
    return real(fd, buffer, size);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    const char* text = getenv("KUMIBAN_FAIL_WRITE");
    if (text && *text && PathHolds(fd, text)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buffer, size);
}

template <class Entry>
static Entry* FailingReaddir(Entry* (*real)(DIR*), DIR* dir) {
    const char* after = getenv("KUMIBAN_FAIL_READDIR");
    if (after && entries++ >= atol(after)) {
        errno = EIO;
        return nullptr;
    }
    return real(dir);
}

extern "C" struct dirent* readdir(DIR* dir) {
    static const auto real = Next<struct dirent* (*)(DIR*)>("readdir");
    return FailingReaddir(real, dir);
}

extern "C" struct dirent64* readdir64(DIR* dir) {
    static const auto real = Next<struct dirent64* (*)(DIR*)>("readdir64");
    return FailingReaddir(real, dir);
}

extern "C" int flock(int fd, int operation) {
    static const auto real = Next<int (*)(int, int)>("flock");
    if (getenv("KUMIBAN_FAIL_FLOCK") && (operation & LOCK_SH)) {
        errno = ENOLCK;
        return -1;
    }
    return real(fd, operation);
}

namespace {

std::atomic<int> commitStep{-1};  // -1 until the first renameat2()

// Whether this call of the commit's steps is the one to fail.
bool FailThisStep() {
    static const char* step = getenv("KUMIBAN_FAIL_COMMIT_STEP");
    if (!step || commitStep.load() < 0) return false;
    if (++commitStep != atoi(step)) return false;
    errno = EIO;
    return true;
}

}  // namespace

extern "C" int renameat2(int from, const char* a, int to, const char* b, unsigned flags) {
    static const auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    int expected = -1;
    if (!commitStep.compare_exchange_strong(expected, 0) && FailThisStep()) return -1;
    if (getenv("KUMIBAN_NO_EXCHANGE")) {
        errno = EINVAL;
        return -1;
    }
    return real(from, a, to, b, flags);
}

extern "C" int renameat(int from, const char* a, int to, const char* b) {
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return FailThisStep() ? -1 : real(from, a, to, b);
}

extern "C" int linkat(int from, const char* a, int to, const char* b, int flags) {
    static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (FailThisStep()) return -1;
    if (getenv("KUMIBAN_NO_LINK")) {
        errno = EPERM;
        return -1;
    }
    return real(from, a, to, b, flags);
}

extern "C" int unlinkat(int dir, const char* path, int flags) {
    static const auto real = Next<int (*)(int, const char*, int)>("unlinkat");
    return FailThisStep() ? -1 : real(dir, path, flags);
}

extern "C" int fsync(int fd) {
    static const auto real = Next<int (*)(int)>("fsync");
    return FailThisStep() ? -1 : real(fd);
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return FailThisStep() ? -1 : real(fd, bytes, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    return FailThisStep() ? -1 : real(fd, bytes, size, offset);
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
    static const auto real = Next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && getenv("KUMIBAN_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static std::atomic<int> emfileLeft{-1};
    if (const char* emfile = getenv("KUMIBAN_EMFILE_OPEN")) {
        const char* name = strchr(emfile, ':');
        int expected = -1;
        emfileLeft.compare_exchange_strong(expected, atoi(emfile));
        if (name && name[1] && strstr(path, name + 1) && emfileLeft.fetch_sub(1) > 0) {
            errno = EMFILE;
            return -1;
        }
    }
    const char* swap = getenv("KUMIBAN_SWAP_OPEN");
    const char* text = swap ? strchr(swap, ':') : nullptr;
    if (text && text[1] && strstr(path, text + 1) && unlinkat(dir, path, 0) == 0) {
        if (strncmp(swap, "fifo:", 5) == 0) mkfifoat(dir, path, 0644);
        else mkdirat(dir, path, 0755);
    }
    return real(dir, path, flags, mode);
}
