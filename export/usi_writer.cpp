#include "export/usi_writer.h"

#include "board/rules.h"

namespace kumiban {
namespace {

void AppendSquare(std::string& out, Square square) {
    out += UsiFile(square.File());
    out += UsiRank(square.Rank());
}

}  // namespace

void AppendUsiMove(std::string& out, const PlayedMove& m) {
    if (m.Drop()) {
        out += UsiPieceLetter(KindOf(m.piece));
        out += '*';
    } else {
        AppendSquare(out, m.from);
    }
    AppendSquare(out, m.to);
    if (m.promote) out += '+';
}

void WriteUsi(const ExportGame& game, std::string& out) {
    const ReplayedGame& r = *game.replay;
    out += r.played ? "position startpos moves" : "position startpos";
    for (int i = 0; i < r.played; ++i) {
        out += ' ';
        AppendUsiMove(out, r.moves[i]);
    }
    out += '\n';
}

}  // namespace kumiban
