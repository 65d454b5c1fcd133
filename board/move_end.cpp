#include "board/move_end.h"

namespace kumiban {

void CompleteMove(MoveContext& m, int sf, int sr, bool readSuffix) {
    m.result.fromFile = sf;
    m.result.fromRank = sr;
    m.board[SquareIndex(sf, sr)] = Empty;
    int32_t& dest = m.board[SquareIndex(m.file, m.rank)];
    if (int32_t kind = KindOf(dest)) m.hands[HandIndex(m.side, kind)] += 1;
    int32_t code = m.code;
    if (readSuffix && m.text.At(tok::Promote)) {
        m.result.promote = 1;
        code = PromotedOf(code);
    }
    dest = code;
}

void DropOnDestination(MoveContext& m) {
    int32_t kind = KindOf(m.code);
    m.board[SquareIndex(m.file, m.rank)] = m.code;
    m.hands[HandIndex(m.side, kind)] -= 1;
    m.result.fromFile = 0;
    m.result.fromRank = kind;
}

}  // namespace kumiban
