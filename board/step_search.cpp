#include "board/step_search.h"

namespace kumiban {
namespace {

// A square named by a modifier is taken whatever it holds; one off the board has no piece to give.
void TakeNamedSquare(MoveContext& m, int sf, int sr, bool readSuffix) {
    if (OnBoard(sf, sr))
        CompleteMove(m, sf, sr, readSuffix);
    else
        DropOnDestination(m);
}

// Silver and gold: a box of files and ranks around the destination, narrowed by the modifiers.
void FindBoxSource(MoveContext& m, bool gold) {
    const int f = m.file, r = m.rank, fwd = m.Forward();
    const bool words = m.text.AtModifier();
    if (words && m.text.Take(tok::Straight)) return TakeNamedSquare(m, f, r - fwd, !gold);

    int lowF = f - 1, highF = f + 1, lowR = r - 1, highR = r + 1;
    // Words in the mover's view become bounds in board terms: for the first player 右/左 keep the
    // lower/higher file and 上/引 the higher/lower rank; the second player's words are mirrored.
    const bool first = m.side == 0;
    if (words) {
        if (m.text.Take(first ? tok::Right : tok::Left)) highF = lowF;
        if (m.text.Take(first ? tok::Left : tok::Right)) lowF = highF;
        if (m.text.Take(first ? tok::Up : tok::Back)) lowR = highR;
        if (m.text.Take(first ? tok::Back : tok::Up)) highR = lowR;
        if (gold && m.text.Take(tok::Sideways)) lowR = highR = r;
    }

    const int from = first ? lowF : highF, to = first ? highF : lowF, step = first ? 1 : -1;
    for (int sf = from; sf != to + step; sf += step) {
        for (int sr = lowR; sr <= highR; sr += gold ? 1 : 2) {
            if (gold ? (sf == f && sr == r) || (sf != f && sr == r + fwd) : (sf == f && sr == r + fwd)) continue;
            if (m.Holds(sf, sr)) return CompleteMove(m, sf, sr, !gold);
        }
    }
    DropOnDestination(m);
}

}  // namespace

void FindPawnSource(MoveContext& m) {
    const int sr = m.rank - m.Forward();
    if (m.Holds(m.file, sr)) return CompleteMove(m, m.file, sr, true);
    DropOnDestination(m);
}

void FindLanceSource(MoveContext& m) {
    for (int sr = m.rank - m.Forward(); OnBoard(m.file, sr); sr -= m.Forward()) {
        if (m.At(m.file, sr) == Empty) continue;
        if (m.At(m.file, sr) == m.code) return CompleteMove(m, m.file, sr, true);
        break;
    }
    DropOnDestination(m);
}

void FindKnightSource(MoveContext& m) {
    const int sr = m.rank - 2 * m.Forward();
    const int right = m.side == 0 ? -1 : 1;  // file step toward the mover's right
    if (m.text.Take(tok::Right)) return TakeNamedSquare(m, m.file + right, sr, true);
    if (m.text.Take(tok::Left)) return TakeNamedSquare(m, m.file - right, sr, true);
    for (int sf : {m.file - 1, m.file + 1})
        if (m.Holds(sf, sr)) return CompleteMove(m, sf, sr, true);
    DropOnDestination(m);
}

void FindSilverSource(MoveContext& m) { FindBoxSource(m, false); }
void FindGoldSource(MoveContext& m) { FindBoxSource(m, true); }

void FindKingSource(MoveContext& m) {
    for (int sf = m.file - 1; sf <= m.file + 1; ++sf)
        for (int sr = m.rank - 1; sr <= m.rank + 1; ++sr)
            if (m.Holds(sf, sr)) return CompleteMove(m, sf, sr, false);
    // Unresolved: nothing is played and the source fields keep the previous move's values.
}

}  // namespace kumiban
