#pragma once
// kumiban-cli export: the games of a game list file and its move file as KIF, KI2, CSA or USI records.
#include <string_view>

#include "cli/command.h"

namespace kumiban::cli {

extern const std::string_view kExportHelp;  // usage, options, exit status

int Export(const Args& args);

}  // namespace kumiban::cli
