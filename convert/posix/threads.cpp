#include "convert/threads.h"

#include <sched.h>
#include <unistd.h>

#include <climits>
#include <thread>

#if defined(__linux__)
#include <linux/close_range.h>
#endif

#include "convert/posix/fd.h"

namespace kumiban {

int UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        if (const int n = CPU_COUNT(&set); n > 0) return n;
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 && n < INT_MAX ? static_cast<int>(n) : 1;
}

void TakeOwnFileTable(const Folder& folder) {
#if defined(__linux__)
    const unsigned fd = static_cast<unsigned>(posix::Fd(folder.Get()));
    // The copy the thread takes keeps no other file open: the run's outputs, the program's own.
    if (fd > 3 ? ::close_range(3, fd - 1, CLOSE_RANGE_UNSHARE) == 0 : ::unshare(CLONE_FILES) == 0)
        ::close_range(fd + 1, ~0U, 0);
    else
        ::unshare(CLONE_FILES);
#else
    (void)folder;
#endif
}

}  // namespace kumiban
