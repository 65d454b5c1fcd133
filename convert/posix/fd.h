#pragma once
// Small helpers shared by the POSIX side of the platform layer.
#include <sys/stat.h>

#include <cerrno>

#include "convert/platform.h"

namespace kumiban::posix {

// Repeats a system call that an interrupting signal cut short.
template <class Call>
auto Retry(Call&& call) {
    decltype(call()) rc;
    do rc = call();
    while (rc < 0 && errno == EINTR);
    return rc;
}

inline FileId IdOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

inline SystemError LastError() { return {errno}; }

inline int Fd(const Handle& handle) { return static_cast<int>(handle.Get()); }

}  // namespace kumiban::posix
