#pragma once
// What the convert button calls: the engine's batch conversion run, or what a test puts in its place. It
// runs on a thread of its own; control is how the dialog asks it to stop and sees how far it has come.
#include <functional>
#include <string_view>

#include "convert/batch_run.h"
#include "convert/run_report.h"

using BatchRunCall = std::function<kumiban::RunOutcome(std::string_view inputPattern, std::string_view outputPath,
                                                       kumiban::GameState& state, const kumiban::RunOptions& options,
                                                       kumiban::RunReport* report, kumiban::RunControl* control)>;
