#include "export/kif_writer.h"

#include <cstdio>
#include <cstring>

namespace kumiban {
namespace {

struct KifWords {
    std::string table, resign;
};

KifWords MakeKifWords(Encoding e) { return {Encode("手数----指手---------消費時間--\n", e), Encode("投了\n", e)}; }

// One line of the table: the move number right-aligned in four columns, a space and the move.
char* PutMoveLine(char* at, int number, const PlayedMove& m, const MoveWords& w) {
    std::memcpy(at, "    ", 4);
    for (int i = 3; number && i >= 0; --i, number /= 10) at[i] = static_cast<char>('0' + number % 10);
    at[4] = ' ';
    at += 5;
    if (m.same) {
        at = w.wideSpace.PutAt(w.same.PutAt(at));
    } else {
        at = w.rank[m.to.Rank()].PutAt(w.file[m.to.File()].PutAt(at));
    }
    at = w.piece[m.piece & 15].PutAt(at);
    if (m.Drop()) {
        at = w.drop.PutAt(at);
    } else {
        // A move that could have promoted and did not is written without a word: the source says it all,
        // and readers of KIF do not all take 不成.
        if (m.promote) at = w.promote.PutAt(at);
        at[0] = '(';
        at[1] = static_cast<char>('0' + m.from.File());
        at[2] = static_cast<char>('0' + m.from.Rank());
        at[3] = ')';
        at += 4;
    }
    *at++ = '\n';
    return at;
}

}  // namespace

void WriteKif(const ExportGame& game, Encoding encoding, std::string& out) {
    static const KifWords kWords[2] = {MakeKifWords(Encoding::Sjis), MakeKifWords(Encoding::Utf8)};
    const KifWords& k = kWords[encoding == Encoding::Sjis ? 0 : 1];
    const MoveWords& w = MoveWordsIn(encoding);
    AppendJapaneseHeader(game, encoding, out);
    out += k.table;
    const ReplayedGame& r = *game.replay;
    char line[64];  // at most 5 + 6 + 6 + 3 + 4 + 1 bytes, and the 8 a word's copy takes
    for (int i = 0; i < r.played; ++i) out.append(line, PutMoveLine(line, i + 1, r.moves[i], w) - line);
    if (!game.Whole()) AppendLine(out, "*", UnplayableNote(game));
    if (game.LoserToMove()) {
        char number[16];
        std::snprintf(number, sizeof number, "%4d ", r.played + 1);
        out += number + k.resign;
    }
    out += ResultLine(game, encoding);
}

std::string KifMoveText(const PlayedMove& move, Encoding encoding) {
    char line[64];
    const char* end = PutMoveLine(line, 0, move, MoveWordsIn(encoding));
    const char* text = line + 5;  // behind the number's columns, up to the line end
    return std::string(text, static_cast<std::size_t>(end - 1 - text));
}

}  // namespace kumiban
