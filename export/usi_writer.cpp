#include "export/usi_writer.h"

namespace kumiban {
namespace {

constexpr char kUsiDrop[8] = {'?', 'P', 'L', 'N', 'S', 'G', 'B', 'R'};

void AppendSquare(std::string& out, int file, int rank) {
    out += static_cast<char>('0' + file);
    out += static_cast<char>('a' + rank - 1);
}

}  // namespace

void WriteUsi(const ExportGame& game, std::string& out) {
    const ReplayedGame& r = *game.replay;
    out += r.played ? "position startpos moves" : "position startpos";
    for (int i = 0; i < r.played; ++i) {
        const PlayedMove& m = r.moves[i];
        out += ' ';
        if (m.Drop()) {
            out += kUsiDrop[KindOf(m.piece)];
            out += '*';
        } else {
            AppendSquare(out, m.FromFile(), m.FromRank());
        }
        AppendSquare(out, m.ToFile(), m.ToRank());
        if (m.promote) out += '+';
    }
    out += '\n';
}

}  // namespace kumiban
