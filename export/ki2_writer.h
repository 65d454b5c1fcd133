#pragma once
// A game as a KI2 record in the dialect the converter reads: the header lines 開始日時：YYYY/MM/DD,
// 手合割：平手, 先手：, 後手：, then the moves six a line, each behind its mark ▲ or △ (▲７六歩, △同　歩,
// ▲５二金右, ▲２三歩成, ▲５五角打), and a まで line for the result.
#include <string>

#include "export/game.h"
#include "export/replay.h"
#include "export/text.h"

namespace kumiban {

void WriteKi2(const ExportGame& game, Encoding encoding, std::string& out);

// A move's square and piece as KI2 writes them, also in the dump's lines: ７六歩, or 同 and the piece's
// name, padded to two characters where the name is one (同　歩, 同成銀).
void AppendKi2SquareAndPiece(std::string& out, const PlayedMove& m, const MoveWords& w);

}  // namespace kumiban
