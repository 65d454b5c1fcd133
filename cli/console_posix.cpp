#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli/console.h"

namespace kumiban::cli {

void WriteOut(std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stdout); }

void WriteErr(std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stderr); }

std::string ArgumentAsUtf8(std::string_view argument) { return std::string(argument); }

bool FinishOutput(std::string& reason) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    reason = std::strerror(errno);
    return false;
}

void TakeFileSizeLimitsAsErrors() { std::signal(SIGXFSZ, SIG_IGN); }

bool IsStream(std::string_view path) {
    struct stat st;
    return ::stat(std::string(path).c_str(), &st) == 0 &&
           (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
}

struct ReportSpool::Native {
    std::FILE* file = nullptr;  // made at the first line
};

ReportSpool::ReportSpool() : native_(std::make_unique<Native>()) {}

ReportSpool::~ReportSpool() {
    if (native_->file) std::fclose(native_->file);
}

SystemError ReportSpool::Add(std::string_view text) {
    std::FILE*& file = native_->file;
    if (!file && !(file = std::tmpfile())) return {errno};
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return {errno ? errno : EIO};
    return {};
}

namespace {

SystemError CopyOut(std::FILE* from, int to) {
    char bytes[1 << 16];
    if (from && (std::fflush(from) != 0 || std::fseek(from, 0, SEEK_SET) != 0)) return {errno};
    for (std::size_t n; from && (n = std::fread(bytes, 1, sizeof bytes, from)) > 0;) {
        for (const char* at = bytes; n > 0;) {
            const ssize_t done = ::write(to, at, n);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) return {done == 0 ? EIO : errno};
            at += done;
            n -= static_cast<std::size_t>(done);
        }
    }
    if (from && std::ferror(from)) return {EIO};
    return {};
}

}  // namespace

SystemError ReportSpool::WriteTo(const std::string& path) {
    // A reader that has gone is a failure to write, told as one, not the end of the program.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    SystemError error;
    if (path == "-") {
        if (std::fflush(stdout) != 0) error = {errno};
        if (!error) error = CopyOut(native_->file, STDOUT_FILENO);
    } else {
        int fd;
        do fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error = {errno};
        } else {
            error = CopyOut(native_->file, fd);
            if (::close(fd) != 0 && !error && errno != EINTR) error = {errno};
        }
    }
    sigaction(SIGPIPE, &old, nullptr);
    return error;
}

namespace {

// A signal asks the run to stop; the run puts nothing in place and takes its temporary files away.
RunControl* gControl = nullptr;
volatile std::sig_atomic_t gSignal = 0;
constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gOld[3];

extern "C" void OnSignal(int signal) {
    gSignal = signal;
    if (gControl) gControl->cancel.store(true);
}

}  // namespace

StopOnInterrupt::StopOnInterrupt(RunControl& control) {
    gControl = &control;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &gOld[i]);
}

StopOnInterrupt::~StopOnInterrupt() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &gOld[i], nullptr);
    gControl = nullptr;
}

int StopOnInterrupt::Interrupted() { return gSignal ? 128 + gSignal : 0; }

}  // namespace kumiban::cli
