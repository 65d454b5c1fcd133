#pragma once
// kumiban-cli find: the games of a game list file and its move file that meet the conditions given.
#include <string_view>

#include "cli/command.h"

namespace kumiban::cli {

extern const std::string_view kFindHelp;  // usage, conditions, options, exit status

int Find(const Args& args);

}  // namespace kumiban::cli
