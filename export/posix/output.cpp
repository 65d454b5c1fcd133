#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "export/output.h"
#include "convert/posix/fd.h"

namespace kumiban {

bool NameExists(SystemError error) { return error.code == EEXIST; }

SystemError WriteRecordsOut(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return {};
    return posix::LastError();
}

ExportFile::~ExportFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

SystemError ExportFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = posix::Retry([&] { return ::write(static_cast<int>(handle_), bytes.data(), bytes.size()); });
        if (n < 0) return posix::LastError();
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

SystemError ExportFile::Close() {
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    return ::close(fd) == 0 || errno == EINTR ? SystemError{} : posix::LastError();
}

void ExportFile::Discard() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
    ::unlinkat(static_cast<int>(folder_), name_.c_str(), 0);
}

ExportFolder::~ExportFolder() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

SystemError ExportFolder::Open(const std::string& path) {
    const int fd = posix::Retry([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return posix::LastError();
    handle_ = fd;
    return {};
}

SystemError ExportFolder::Create(const std::string& name, bool replace, ExportFile& file) const {
    const int dir = static_cast<int>(handle_);
    // O_EXCL: a name that appears between any look and the creation is not written over either; what it
    // creates is a new regular file. Replacing, O_NONBLOCK keeps a FIFO from holding the open up.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (replace ? O_NONBLOCK : O_EXCL);
    const int fd = posix::Retry([&] { return ::openat(dir, name.c_str(), flags, 0666); });
    if (fd < 0) return errno == ELOOP && replace ? NotRegularFileError() : posix::LastError();
    if (replace) {
        struct stat st {};
        SystemError error;
        if (::fstat(fd, &st) != 0) error = posix::LastError();
        else if (!S_ISREG(st.st_mode)) error = NotRegularFileError();
        else if (::ftruncate(fd, 0) != 0) error = posix::LastError();
        if (error) {
            ::close(fd);
            return error;
        }
    }
    file.handle_ = fd;
    file.folder_ = dir;
    file.name_ = name;
    return {};
}

}  // namespace kumiban
