#include "board/step_search.h"

#include <array>

namespace kumiban {
namespace {

// A square named by a modifier is taken whatever it holds; one off the board gives no source.
Source NamedSquare(int sf, int sr) { return OnBoard(sf, sr) ? SourceAt(sf, sr, Source::Unexamined) : Source{}; }

// The squares a silver or a gold can come from, as offsets from the destination, in the order the box
// is walked: files from the mover's right to its left, ranks upward from rank 1.
struct BoxSquare {
    int df, dr, delta;
};
template <bool Gold>
constexpr auto BoxOf(Side side) {
    std::array<BoxSquare, Gold ? 6 : 5> box{};
    const int fwd = side == First ? -1 : 1, step = side == First ? 1 : -1;
    int n = 0;
    for (int df = -step; df != 2 * step; df += step)
        for (int dr = -1; dr <= 1; dr += Gold ? 1 : 2) {
            if (Gold ? (df == 0 && dr == 0) || (df != 0 && dr == fwd) : (df == 0 && dr == fwd)) continue;
            box[n++] = {df, dr, df * 10 + dr};
        }
    return box;
}
template <bool Gold>
constexpr decltype(BoxOf<Gold>(First)) kBox[2] = {BoxOf<Gold>(First), BoxOf<Gold>(Second)};

// Whether a cell index is a square, for every index a box around a square can reach (0 to 110).
constexpr auto kSquareAt = [] {
    std::array<bool, 111> square{};
    for (int at = 0; at < 111; ++at) square[at] = OnBoard(FileOf(at), RankOf(at));
    return square;
}();

// Silver and gold: a box of files and ranks around the destination, narrowed by the modifiers.
template <bool Gold>
Source FindBoxSource(const Search& s, Cursor& text) {
    const int f = s.file, r = s.rank, to = SquareIndex(f, r);
    Source found;
    const auto take = [&](const BoxSquare& b) {
        const int at = to + b.delta;
        if (!kSquareAt[at] || s.board[at] != s.code || s.excluded.Has(at)) return false;
        if (found.Found()) {
            found.flags = Source::More;
            return true;
        }
        found = {at};
        return false;
    };
    if (!text.AtModifier()) {
        for (const BoxSquare& b : kBox<Gold>[s.side])
            if (take(b)) break;
        return found;
    }
    if (text.Take(tok::Straight)) return NamedSquare(f, r - s.Forward());

    int lowF = f - 1, highF = f + 1, lowR = r - 1, highR = r + 1;
    // Words in the mover's view become bounds in board terms: for the first player 右/左 keep the
    // lower/higher file and 上/引 the higher/lower rank; the second player's words are mirrored.
    const bool first = s.side == First;
    if (text.Take(first ? tok::Right : tok::Left)) highF = lowF;
    if (text.Take(first ? tok::Left : tok::Right)) lowF = highF;
    if (text.Take(first ? tok::Up : tok::Back)) lowR = highR;
    if (text.Take(first ? tok::Back : tok::Up)) highR = lowR;
    if (Gold && text.Take(tok::Sideways)) lowR = highR = r;
    for (const BoxSquare& b : kBox<Gold>[s.side]) {
        const int sf = f + b.df, sr = r + b.dr;
        if (sf >= lowF && sf <= highF && sr >= lowR && sr <= highR && take(b)) break;
    }
    return found;
}

}  // namespace

Source FindLanceSource(const Search& s, Cursor&) {
    for (int sr = s.rank - s.Forward(); OnBoard(s.file, sr); sr -= s.Forward())
        if (s.At(s.file, sr) != Empty) return s.Mover(s.file, sr) ? SourceAt(s.file, sr) : Source{};
    return {};
}

Source FindKnightSource(const Search& s, Cursor& text) {
    const int sr = s.rank - 2 * s.Forward();
    const int right = s.side == First ? -1 : 1;  // file step toward the mover's right
    if (text.Take(tok::Right)) return NamedSquare(s.file + right, sr);
    if (text.Take(tok::Left)) return NamedSquare(s.file - right, sr);
    if (s.Holds(s.file - 1, sr))
        return SourceAt(s.file - 1, sr, s.Holds(s.file + 1, sr) ? Source::More : Source::Flags{});
    if (s.Holds(s.file + 1, sr)) return SourceAt(s.file + 1, sr);
    return {};
}

Source FindSilverSource(const Search& s, Cursor& text) { return FindBoxSource<false>(s, text); }
Source FindGoldSource(const Search& s, Cursor& text) { return FindBoxSource<true>(s, text); }

Source FindKingSource(const Search& s, Cursor&) {
    for (int sf = s.file - 1; sf <= s.file + 1; ++sf)
        for (int sr = s.rank - 1; sr <= s.rank + 1; ++sr)
            if (s.Holds(sf, sr)) return SourceAt(sf, sr);
    return {};
}

}  // namespace kumiban
