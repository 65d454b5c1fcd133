#pragma once
// kumiban-cli merge: one game list file and its move file holding the games of several, in order.
#include <string_view>

#include "cli/command.h"

namespace kumiban::cli {

extern const std::string_view kMergeHelp;  // usage, options, exit status

int Merge(const Args& args);

}  // namespace kumiban::cli
