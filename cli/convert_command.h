#pragma once
// kumiban-cli convert: one batch run from the command line.
#include <string_view>

#include "cli/command.h"

namespace kumiban::cli {

extern const std::string_view kConvertHelp;  // usage, options, exit status

int Convert(const Args& args);

}  // namespace kumiban::cli
