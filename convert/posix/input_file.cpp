#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include "convert/platform.h"
#include "convert/posix/fd.h"

namespace kumiban {
namespace {

InputProblem ProblemOf(int error) {
    switch (error) {
        case ENOENT: case ENOTDIR: case ELOOP: case ENXIO: case ENODEV: return InputProblem::NotRegular;
        case EACCES: case EPERM: return InputProblem::NoPermission;
        case EMFILE: case ENFILE: return InputProblem::Deferred;
        case ENAMETOOLONG: return InputProblem::TooLong;
        default: return InputProblem::Error;
    }
}

}  // namespace

InputFile::~InputFile() { Close(); }

void InputFile::Close() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

InputProblem InputFile::Open(const InputFolder& folder, std::string_view name, EntryKind kind,
                             const OutputTargets& targets) {
    Close();
    error_ = {};
    if (kind == EntryKind::Other) return InputProblem::NotRegular;
    const int dir = static_cast<int>(folder.Handle());
    char path[256];
    if (name.size() >= sizeof path) return InputProblem::TooLong;
    name.copy(path, name.size());
    path[name.size()] = '\0';
    // The listing has told regular files from the rest; the name may have been replaced since (by a
    // folder, a FIFO, a link to a device), so the open is non-blocking and type, size and identity are
    // asked of the file that was opened. Reading stops at that size.
    const int fd = posix::Retry([&] { return ::openat(dir, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) {
        error_ = posix::LastError();
        return ProblemOf(errno);
    }
    handle_ = fd;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error_ = posix::LastError();
        Close();
        return InputProblem::Error;
    }
    if (!S_ISREG(st.st_mode)) {
        Close();
        return InputProblem::NotRegular;
    }
    if (posix::Retry([&] { return ::flock(fd, LOCK_SH | LOCK_NB); }) != 0) {
        const bool held = errno == EWOULDBLOCK;
        error_ = posix::LastError();
        Close();
        return held ? InputProblem::Held : InputProblem::Error;
    }
    if (posix::IdOf(st) == targets.file[0] || posix::IdOf(st) == targets.file[1]) {
        const bool list = posix::IdOf(st) == targets.file[0];
        Close();
        return list ? InputProblem::SameAsList : InputProblem::SameAsMove;
    }
    size_ = left_ = st.st_size;
    return InputProblem::None;
}

InputProblem InputFile::Read(char* bytes, std::size_t size, std::size_t& got) {
    got = 0;
    if (handle_ < 0 || left_ <= 0) return InputProblem::None;
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left_, static_cast<std::int64_t>(size)));
    const ssize_t n = posix::Retry([&] { return ::read(static_cast<int>(handle_), bytes, want); });
    if (n < 0) {
        error_ = posix::LastError();
        return InputProblem::Error;
    }
    // A file that has shrunk ends where its bytes end; one that grows is taken as it was at opening.
    left_ = n == 0 ? 0 : left_ - n;
    got = static_cast<std::size_t>(n);
    return InputProblem::None;
}

}  // namespace kumiban
