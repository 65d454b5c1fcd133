#include <cerrno>
#include <cstring>

#include "convert/platform.h"

namespace kumiban {

std::string DescribeError(SystemError error) {
    if (error.code == NotRegularFileError().code) return "not a regular file";
    if (error.code == ReplacedError().code) return "replaced while it was taken";
    char text[256];
    return strerror_r(error.code, text, sizeof text);  // the GNU form gives the text to use
}

ErrorKind KindOf(SystemError error) {
    if (error.code == NotRegularFileError().code) return ErrorKind::NotRegular;
    if (error.code == ReplacedError().code) return ErrorKind::Replaced;
    switch (error.code) {
        case ENOENT: return ErrorKind::NotThere;
        case ENOTDIR:
        case ELOOP:
        case ENXIO:
        case ENODEV:
        case EISDIR: return ErrorKind::NotRegular;
        case EWOULDBLOCK: return ErrorKind::Held;
        case EACCES:
        case EPERM: return ErrorKind::NoPermission;
        case ENAMETOOLONG: return ErrorKind::TooLong;
        case EMFILE:
        case ENFILE: return ErrorKind::NoDescriptors;
        case EEXIST: return ErrorKind::NameTaken;
        case EINVAL:
        case ENOSYS:
        case EOPNOTSUPP: return ErrorKind::NotSupported;
        default: return ErrorKind::Other;
    }
}

bool FolderMissing(SystemError error) {
    return error.code == ENOENT || error.code == ENOTDIR || error.code == ELOOP || error.code == EACCES;
}

}  // namespace kumiban
