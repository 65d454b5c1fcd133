#pragma once
// A game as a CSA record, version 2.2 (V2.2; in UTF-8 version 3.0, whose first line 'CSA encoding=UTF-8
// says so, then V3.0): the names (N+, N-), $START_TIME, the even position (PI),
// the first player to move (+), the moves (+7776FU, -0055KA, +2423TO: source, destination and the
// piece as it stands after the move) and %TORYO when the loser was to move.
#include <string>

#include "export/game.h"

namespace kumiban {

void WriteCsa(const ExportGame& game, Encoding encoding, std::string& out);

}  // namespace kumiban
