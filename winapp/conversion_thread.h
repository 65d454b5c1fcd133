#pragma once
// The batch conversion of one convert press, on a thread of its own so that the dialog keeps answering.
// While it runs, the game state is the thread's alone; its end is posted to a window.
#include <windows.h>

#include <cstddef>
#include <string>
#include <thread>

#include "convert/batch_run.h"
#include "convert/game_state.h"
#include "convert/run_report.h"
#include "winapp/batch_run_call.h"

class ConversionThread {
public:
    explicit ConversionThread(kumiban::GameState& state) : state_(state) {}
    ~ConversionThread();  // cancels a run that is still on and waits for it
    ConversionThread(const ConversionThread&) = delete;
    ConversionThread& operator=(const ConversionThread&) = delete;

    // Posts message to window when the run has ended. Where no thread can be started, the run goes on
    // the caller's thread and its end is posted all the same.
    void Start(const BatchRunCall& run, std::string pattern, std::string output, kumiban::RunOptions options,
               HWND window, UINT message);
    void Cancel() { control_.cancel = true; }
    bool Cancelled() const { return control_.cancel; }
    std::size_t FilesFound() const { return control_.filesFound; }
    std::size_t FilesDone() const { return control_.filesDone; }
    // Waits for the run's end and gives its outcome and its report.
    kumiban::RunOutcome TakeOutcome(kumiban::RunReport* report = nullptr);

private:
    kumiban::GameState& state_;
    std::thread thread_;
    kumiban::RunControl control_;
    kumiban::RunOutcome outcome_{};
    kumiban::RunReport report_;
};
