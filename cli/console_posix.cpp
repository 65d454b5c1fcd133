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
