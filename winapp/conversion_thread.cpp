#include "winapp/conversion_thread.h"

#include <system_error>

ConversionThread::~ConversionThread() {
    Cancel();
    if (thread_.joinable()) thread_.join();
}

void ConversionThread::Start(const BatchRunCall& run, std::string pattern, std::string output,
                             kumiban::RunOptions options, HWND window, UINT message) {
    if (thread_.joinable()) thread_.join();
    report_ = {};
    control_.cancel = false;
    control_.filesFound = 0;
    control_.filesDone = 0;
    auto body = [this, run, pattern = std::move(pattern), output = std::move(output), options, window, message] {
        outcome_ = run(pattern, output, state_, options, &report_, &control_);
        PostMessageW(window, message, 0, 0);
    };
    try {
        thread_ = std::thread(body);
    } catch (const std::system_error&) {
        body();
    }
}

kumiban::RunOutcome ConversionThread::TakeOutcome(kumiban::RunReport* report) {
    if (thread_.joinable()) thread_.join();
    if (report) *report = std::move(report_);
    return std::move(outcome_);
}
