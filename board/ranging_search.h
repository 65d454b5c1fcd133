#pragma once
// Source search of bishop, rook, horse and dragon. Ends the move (see move_end.h).
#include "board/move_end.h"

namespace kumiban {

void FindRangingSource(MoveContext& m);

}  // namespace kumiban
