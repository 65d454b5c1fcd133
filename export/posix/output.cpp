// The export's files on POSIX: a record is created exclusively under its temporary name, closed (so
// that a failure the file system reports late, as NFS does, shows before the file has its name) and
// then renamed. Without replacing, the rename refuses an existing name in one step (RENAME_NOREPLACE),
// or, where the file system lacks that, a hard link takes the name and the temporary name goes (and
// where it has no hard links either, the name is looked at just before the rename).
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "convert/posix/fd.h"
#include "export/output.h"

namespace kumiban {
namespace {

std::string Text(std::string_view name) { return std::string(name); }

}  // namespace

SystemError NameTakenError() { return {EEXIST}; }

NameKind KindAt(const Folder& folder, std::string_view name) {
    struct stat st;
    if (::fstatat(posix::Fd(folder.Get()), Text(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return NameKind::None;
    return S_ISLNK(st.st_mode) ? NameKind::Link : S_ISREG(st.st_mode) ? NameKind::Regular : NameKind::Other;
}

SystemError CreateRecordFile(const Folder& folder, std::string_view name, Handle& file) {
    return CreateNew(folder, name, file);
}

SystemError PutInPlace(const Folder& folder, Handle& file, std::string_view temp, std::string_view name,
                       bool replace) {
    const int dir = posix::Fd(folder.Get());
    const std::string from = Text(temp), to = Text(name);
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
