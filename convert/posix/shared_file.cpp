#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "convert/platform.h"
#include "convert/posix/fd.h"

namespace kumiban {

SystemError SharedFile::Open(const std::string& path) {
    for (;;) {
        struct stat st, now;
        if (::stat(path.c_str(), &st) != 0) return posix::LastError();
        if (!S_ISREG(st.st_mode)) return NotRegularFileError();
        const int fd = posix::Retry([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
        if (fd < 0) return posix::LastError();
        Handle file(fd);
        if (posix::Retry([&] { return ::flock(fd, LOCK_SH); }) != 0 || ::fstat(fd, &st) != 0) return posix::LastError();
        // A run that held the file may have put a new one at the path before letting go of it.
        if (::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            if (!S_ISREG(st.st_mode)) return NotRegularFileError();
            handle_ = std::move(file);
            size_ = st.st_size;
            return {};
        }
    }
}

void SharedFile::LetGo() { ::flock(posix::Fd(handle_), LOCK_UN); }

// Through /proc, where there is one: the path names the open file itself, not whatever is at its name
// now. The shared lock that `file` holds stands for both.
SystemError SharedFile::OpenAgain(const SharedFile& file) {
    const std::string self = "/proc/self/fd/" + std::to_string(posix::Fd(file.handle_));
    const int fd = posix::Retry([&] { return ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) return posix::LastError();
    Handle again(fd);
    struct stat st, first;
    if (::fstat(fd, &st) != 0 || ::fstat(posix::Fd(file.handle_), &first) != 0) return posix::LastError();
    if (st.st_dev != first.st_dev || st.st_ino != first.st_ino) return ReplacedError();
    handle_ = std::move(again);
    size_ = file.size_;
    return {};
}

SystemError SharedFile::ReadAt(std::int64_t offset, void* bytes, std::size_t size) {
    char* at = static_cast<char*>(bytes);
    while (size) {
        const ssize_t n = posix::Retry([&] { return ::pread(posix::Fd(handle_), at, size, offset); });
        if (n < 0) return posix::LastError();
        if (n == 0) return {EIO};
        at += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace kumiban
