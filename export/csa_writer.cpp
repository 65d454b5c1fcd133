#include "export/csa_writer.h"

namespace kumiban {
namespace {

// By piece code without side; 13 is no piece.
constexpr char kCsaPiece[16][3] = {"OU", "FU", "KY", "KE", "GI", "KI", "KA", "HI",
                                   "OU", "TO", "NY", "NK", "NG", "",   "UM", "RY"};

void AppendMove(std::string& out, const PlayedMove& m) {
    const int after = (m.promote ? PromotedOf(m.piece) : m.piece) & 15;
    // A drop comes from 00: its source is no square.
    const char text[7] = {m.side == First ? '+' : '-',
                          static_cast<char>('0' + m.from.File()),
                          static_cast<char>('0' + m.from.Rank()),
                          static_cast<char>('0' + m.to.File()),
                          static_cast<char>('0' + m.to.Rank()),
                          kCsaPiece[after][0],
                          kCsaPiece[after][1]};
    out.append(text, 7);
    out += '\n';
}

}  // namespace

void WriteCsa(const ExportGame& game, Encoding encoding, std::string& out) {
    // A record in UTF-8 says so on its first line, as version 3.0 has it; Shift-JIS is what 2.2 means.
    out += encoding == Encoding::Utf8 ? "'CSA encoding=UTF-8\nV3.0\n" : "V2.2\n";
    AppendLine(out, "N+", game.first);
    AppendLine(out, "N-", game.second);
    AppendLine(out, "$START_TIME:", DateText(game.entry));
    out += "PI\n+\n";
    const ReplayedGame& r = *game.replay;
    for (int i = 0; i < r.played; ++i) AppendMove(out, r.moves[i]);
    if (!game.Whole()) AppendLine(out, "'", UnplayableNote(game));
    if (game.LoserToMove()) out += "%TORYO\n";
    else if (const std::string result = ResultLine(game, encoding); !result.empty()) out.append("'").append(result);
}

}  // namespace kumiban
