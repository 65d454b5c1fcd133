#include "convert/threads.h"

#include <sched.h>
#include <unistd.h>

#include <climits>
#include <thread>

#if defined(__linux__)
#include <linux/close_range.h>
#endif

// ThreadSanitizer follows descriptors by their numbers across the whole process: to it, a number in two
// tables is one descriptor that two threads use at once. Under it the threads keep the one table.
#if defined(__SANITIZE_THREAD__)
#define KUMIBAN_SHARED_FILE_TABLE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KUMIBAN_SHARED_FILE_TABLE 1
#endif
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
#if defined(__linux__) && !defined(KUMIBAN_SHARED_FILE_TABLE)
    const unsigned fd = static_cast<unsigned>(posix::Fd(folder.Get()));
    // The copy the thread takes keeps no other file open: the run's outputs, the program's own.
    if (fd > 3 ? ::close_range(3, fd - 1, CLOSE_RANGE_UNSHARE) == 0 : ::unshare(CLONE_FILES) == 0)
        ::close_range(fd + 1, ~0U, 0);
    else ::unshare(CLONE_FILES);
#else
    (void)folder;
#endif
}

}  // namespace kumiban
