// Runs one command and prints what it cost: wall time (ns), user and system CPU (µs) and maximum resident
// memory (KB) of the child, from wait4's rusage. The child's standard output goes to /dev/null unless
// --stdout FILE names another file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

long long Microseconds(const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; }

long long NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const char* out = "/dev/null";
    if (argc > 2 && std::strcmp(argv[1], "--stdout") == 0) {
        out = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::fputs("usage: kumiban-measure [--stdout FILE] COMMAND [ARG...]\n", stderr);
        return 2;
    }
    const long long start = NowNs();
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
        close(fd);
        execvp(argv[first], argv + first);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    const long long wall = NowNs() - start;
    std::printf("wall_ns=%lld user_us=%lld sys_us=%lld maxrss_kb=%ld status=%d\n", wall, Microseconds(usage.ru_utime),
                Microseconds(usage.ru_stime), usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
