#include "export/ki2_modifiers.h"

#include "board/attacks.h"

namespace kumiban {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Where a source lies from the destination, as the mover sees it: across < 0 on its right, motion > 0
// when the piece moved forward (上), < 0 backward (引), 0 sideways (寄).
struct Seen {
    int across, motion;
};
Seen SeenFrom(int source, int to, Side side) {
    const int df = FileOf(source) - FileOf(to), dr = RankOf(source) - RankOf(to);
    return side == First ? Seen{df, dr} : Seen{-df, -dr};
}

unsigned MotionWord(int motion) { return motion > 0 ? WordUp : motion < 0 ? WordBack : WordSideways; }

}  // namespace

unsigned Ki2Words(const Board& before, const PlayedMove& m) {
    const Side side = m.side;
    const int to = m.to.Index(), from = m.from.Index();
    if (m.Drop()) return Reachers(before, m.piece, to).size ? unsigned{WordDrop} : 0u;
    const SquareList s = Reachers(before, m.piece, to);
    if (s.size < 2) return 0;
    const Seen mover = SeenFrom(from, to, side);
    int sameMotion = 0, sameSide = 0;
    bool moverRightmost = true;
    for (const int square : s) {
        const Seen o = SeenFrom(square, to, side);
        sameMotion += Sign(o.motion) == Sign(mover.motion);
        sameSide += Sign(o.across) == Sign(mover.across);
        if (square != from && o.across < mover.across) moverRightmost = false;
    }
    const unsigned motion = MotionWord(mover.motion);
    if (sameMotion == 1) return motion;
    const Cell piece = m.piece & 15;
    if (piece == Horse || piece == Dragon) return moverRightmost ? WordRight : WordLeft;
    const bool goldLike = piece == Silver || piece == Gold || (piece >= Tokin && piece <= PromotedSilver);
    if (goldLike && mover.across == 0 && mover.motion > 0) return WordStraight;
    const unsigned sideWord = mover.across < 0 ? WordRight : WordLeft;
    return sameSide == 1 ? sideWord : sideWord | motion;
}

}  // namespace kumiban
