#pragma once
// A game as a KI2 record in the dialect the converter reads: the header lines 開始日時：YYYY/MM/DD,
// 手合割：平手, 先手：, 後手：, then the moves six a line, each behind its mark ▲ or △ (▲７六歩, △同　歩,
// ▲５二金右, ▲２三歩成, ▲５五角打), and a まで line for the result.
#include <string>

#include "export/game.h"

namespace kumiban {

void WriteKi2(const ExportGame& game, Encoding encoding, std::string& out);

}  // namespace kumiban
