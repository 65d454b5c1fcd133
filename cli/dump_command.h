#pragma once
// kumiban-cli dump: the games of a game list file and its move file as text.
#include <string_view>

#include "cli/command.h"

namespace kumiban::cli {

extern const std::string_view kDumpHelp;  // usage, options, exit status

int Dump(const Args& args);

}  // namespace kumiban::cli
