#pragma once
// A game as a KIF record, as the common programs write it: the header (開始日時, 手合割：平手, 先手, 後手),
// the numbered table of moves (７六歩(77), 同　歩(34), ５五角打, ２三歩成(24); a move that does not promote
// has no word for it), 投了 when the loser was to move, and the result line.
#include <string>

#include "export/game.h"

namespace kumiban {

void WriteKif(const ExportGame& game, Encoding encoding, std::string& out);

// One move as the table of moves writes it, without its number: ７六歩(77), 同　歩(34), ５五角打.
std::string KifMoveText(const PlayedMove& move, Encoding encoding);

}  // namespace kumiban
