#pragma once
// Runs a piece of test code or a program in a forked child, so that it can meet real process limits,
// locks, signals and hangs without taking the test program with it; holds a lock from another process.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kumiban::test {

struct ChildEnd {
    bool exited = false;  // by _exit, not by a signal
    int status = 0;       // exit status, or the signal's number
    std::string text;     // what the child's code returned
};

// Forks; the child runs body (which returns a text for the parent) and ends; SIGALRM ends it after
// timeoutSeconds.
template <class Body>
ChildEnd RunInChild(Body&& body, unsigned timeoutSeconds = 30) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(timeoutSeconds);
        const std::string text = body();
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildEnd end;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) end.text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return end;
}

struct ProgramEnd {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out, err;
    std::string output;  // standard output, then standard error
};

// Runs a program after setup() has run in its process (limits, signal dispositions, environment);
// SIGALRM ends it after timeoutSeconds. Its standard output and standard error are kept apart.
template <class Setup>
ProgramEnd RunProgram(const std::vector<std::string>& args, Setup&& setup, unsigned timeoutSeconds = 30) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (::pipe(out) != 0) return {};
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        setup();
        ::alarm(timeoutSeconds);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProgramEnd end;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&end.out, &end.err};
    for (int open = 2; open > 0;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    end.output = end.out + end.err;
    return end;
}

// kumiban-cli with the arguments; setup runs in its process first.
template <class Setup>
ProgramEnd RunCli(std::vector<std::string> args, Setup&& setup) {
    args.insert(args.begin(), KUMIBAN_CLI);
    return RunProgram(args, setup, 120);
}
inline ProgramEnd RunCli(std::vector<std::string> args) {
    return RunCli(std::move(args), [] {});
}

inline ProgramEnd RunProgram(const std::vector<std::string>& args) {
    return RunProgram(args, [] {});
}

// Holds an exclusive flock on a file, as a run that writes it does, from another process until destroyed.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        int ready[2];
        // Not inherited by the programs the test starts: the lock goes when the test lets go of it.
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release_, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
            char c;
            ::close(release_[1]);
            n = ::read(release_[0], &c, 1);  // until the parent closes its end
            ::_exit(0);
        }
        ::close(release_[0]);
        char ok = 'n';
        locked_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~LockHolder() { Release(); }
    void Release() {
        if (pid_ <= 0) return;
        ::close(release_[1]);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool locked_ = false;
};

}  // namespace kumiban::test
