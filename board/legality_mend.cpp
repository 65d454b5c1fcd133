#include "board/legality_mend.h"

#include "board/attacks.h"

namespace kumiban {
namespace {

Source SearchAgain(const Search& s, FindSource find, Cursor text) { return find(s, text); }

// The text can also be read as a drop written without 打.
bool CouldBeDrop(const Search& s, const Cursor& afterName, const Hands& hands) {
    if (!HoldsInHand(s, hands) || s.At(s.file, s.rank) != Empty) return false;
    for (Token word :
         {tok::Right, tok::Left, tok::Straight, tok::Up, tok::Back, tok::Sideways, tok::Go, tok::Promote, tok::Not})
        if (afterName.At(word)) return false;
    return true;
}

}  // namespace

Mended MendIllegalSource(Search s, FindSource find, Cursor afterName, Source found, const Hands& hands) {
    const bool drop = CouldBeDrop(s, afterName, hands);
    if (!drop && !found.Is(Source::More)) return {found};
    s.excluded.Add(found.square);
    Source next;
    if (!drop) {
        // Whether the move is legal matters only where something else could be read.
        next = SearchAgain(s, find, afterName);
        if (!next.Found()) return {found};
    }
    const int to = SquareIndex(s.file, s.rank);
    const auto legal = [&](const Source& from) {
        return !LeavesKingAttacked(s.board, s.side, from.square, to, s.code);
    };
    if (legal(found)) return {found};
    if (drop) next = SearchAgain(s, find, afterName);
    for (; next.Found(); next = SearchAgain(s, find, afterName)) {
        if (legal(next)) return {next, true};
        s.excluded.Add(next.square);
    }
    return {found, false, drop};
}

}  // namespace kumiban
