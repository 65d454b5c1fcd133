#pragma once
// A game as one USI line: "position startpos moves 7g7f 3c3d ..." (P*5e for a drop, 2c2b+ for a
// promotion); "position startpos" for a game without moves.
#include <string>

#include "export/game.h"

namespace kumiban {

void WriteUsi(const ExportGame& game, std::string& out);

// One move in USI: 7g7f, P*5e, 2c2b+.
void AppendUsiMove(std::string& out, const PlayedMove& m);

}  // namespace kumiban
