#pragma once
// Source searches of the stepping pieces and the king branch. Each ends the move (see move_end.h).
#include "board/move_end.h"

namespace kumiban {

void FindPawnSource(MoveContext& m);
void FindLanceSource(MoveContext& m);
void FindKnightSource(MoveContext& m);
void FindSilverSource(MoveContext& m);
void FindGoldSource(MoveContext& m);  // gold, と, 成香, 成桂, 成銀
void FindKingSource(MoveContext& m);  // king, and every code that names no searchable piece

}  // namespace kumiban
