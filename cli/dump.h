#pragma once
// The games of a game list file and its move file as text: per game one header line
//   #N date=YYYY-MM-DD result=R moves=M first="NAME" second="NAME"
// (R: none, first-won, second-won, or the stored number when it is none of 0, 1, 2; names as UTF-8 with
// " and \ escaped by a backslash and control characters shown as U+FFFD), then one line per move,
// "%3d MOVE", in KI2 or USI notation (cli/move_replay.h).
#include <string>
#include <string_view>

namespace kumiban {

// Appends the dump to out. Files that do not fit together (a list shorter than its header, a negative
// count, a list size other than 40 + 40 x count, a move file shorter than 512 x count) give false and a
// message in error; out is then left as it was.
bool DumpGames(std::string_view listBytes, std::string_view moveBytes, bool usi, std::string& out,
               std::string& error);

}  // namespace kumiban
