#include "export/ki2_writer.h"

#include "export/ki2_modifiers.h"

namespace kumiban {
namespace {

constexpr int kMovesPerLine = 6;
constexpr std::string_view kBetweenMoves = "    ";

struct ModifierWords {
    std::string word[7];  // by bit of Ki2Word: 右 左 直 上 引 寄 打
};

ModifierWords MakeWords(Encoding e) {
    return {{Encode("右", e), Encode("左", e), Encode("直", e), Encode("上", e), Encode("引", e), Encode("寄", e),
             Encode("打", e)}};
}

void AppendMove(std::string& out, const PlayedMove& m, unsigned words, const MoveWords& w, const ModifierWords& h) {
    out += w.mark[m.side].view();
    AppendKi2SquareAndPiece(out, m, w);
    for (int bit = 0; bit < 7; ++bit)
        if (words & 1u << bit) out += h.word[bit];
    if (m.promote) out += w.promote.view();
    else if (m.couldPromote) out += w.noPromote.view();
}

}  // namespace

void AppendKi2SquareAndPiece(std::string& out, const PlayedMove& m, const MoveWords& w) {
    const Word& name = w.piece[m.piece & 15];
    if (m.same) {
        out += w.same.view();
        if (name.size == w.same.size) out += w.wideSpace.view();  // one-character names are padded to two
    } else {
        out += w.file[m.to.File()].view();
        out += w.rank[m.to.Rank()].view();
    }
    out += name.view();
}

void WriteKi2(const ExportGame& game, Encoding encoding, std::string& out) {
    static const ModifierWords kWords[2] = {MakeWords(Encoding::Sjis), MakeWords(Encoding::Utf8)};
    const ModifierWords& h = kWords[encoding == Encoding::Sjis ? 0 : 1];
    const MoveWords& w = MoveWordsIn(encoding);
    AppendJapaneseHeader(game, encoding, out);

    Board board;
    Hands hands;
    ResetPosition(board, hands);
    const ReplayedGame& r = *game.replay;
    for (int i = 0; i < r.played; ++i) {
        const PlayedMove& m = r.moves[i];
        if (i % kMovesPerLine) out += kBetweenMoves;
        AppendMove(out, m, Ki2Words(board, m), w, h);
        if (i % kMovesPerLine == kMovesPerLine - 1 || i + 1 == r.played) out += '\n';
        PlayOn(board, hands, m);
    }
    if (!game.Whole()) AppendLine(out, "*", UnplayableNote(game));
    out += ResultLine(game, encoding);
}

}  // namespace kumiban
