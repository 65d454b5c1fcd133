#include "board/ranging_search.h"

#include <array>
#include <cstdint>
#include <span>

#include "board/lines.h"

namespace kumiban {
namespace {

enum Modifier : unsigned { ToRight = 1, ToLeft = 2, Straight = 4, Forward = 8, Backward = 16, Sideways = 32 };

struct Word {
    Token token;
    unsigned modifier;
};

// The words each piece reads, in the order it reads them; 行 means 上.
constexpr Word kBishopWords[2][5] = {
    {{tok::Right, ToRight}, {tok::Left, ToLeft}, {tok::Back, Backward}, {tok::Up, Forward}, {tok::Go, Forward}},
    {{tok::Left, ToLeft}, {tok::Right, ToRight}, {tok::Up, Forward}, {tok::Go, Forward}, {tok::Back, Backward}}};
constexpr Word kRookWords[2][6] = {{{tok::Right, ToRight},
                                    {tok::Left, ToLeft},
                                    {tok::Back, Backward},
                                    {tok::Up, Forward},
                                    {tok::Go, Forward},
                                    {tok::Sideways, Sideways}},
                                   {{tok::Left, ToLeft},
                                    {tok::Right, ToRight},
                                    {tok::Up, Forward},
                                    {tok::Go, Forward},
                                    {tok::Back, Backward},
                                    {tok::Sideways, Sideways}}};
constexpr Word kHorseWords[2][4] = {
    {{tok::Back, Backward}, {tok::Up, Forward}, {tok::Go, Forward}, {tok::Sideways, Sideways}},
    {{tok::Up, Forward}, {tok::Go, Forward}, {tok::Back, Backward}, {tok::Sideways, Sideways}}};
constexpr Word kDragonWords[2][7] = {{{tok::Straight, Straight},
                                      {tok::Right, ToRight},
                                      {tok::Left, ToLeft},
                                      {tok::Back, Backward},
                                      {tok::Up, Forward},
                                      {tok::Go, Forward},
                                      {tok::Sideways, Sideways}},
                                     {{tok::Straight, Straight},
                                      {tok::Left, ToLeft},
                                      {tok::Right, ToRight},
                                      {tok::Up, Forward},
                                      {tok::Go, Forward},
                                      {tok::Back, Backward},
                                      {tok::Sideways, Sideways}}};

struct Direction {
    int df, dr;
    bool ray;
    int dir = DirectionOf(df, dr), delta = df * 10 + dr;
};

// Offsets from the destination to a possible source, rays first; the same order for both sides.
constexpr Direction kBishopDirs[] = {{-1, -1, true}, {-1, 1, true}, {1, 1, true}, {1, -1, true}};
constexpr Direction kHorseDirs[] = {{-1, -1, true}, {-1, 1, true}, {1, 1, true},   {1, -1, true},
                                    {1, 0, false},  {0, 1, false}, {-1, 0, false}, {0, -1, false}};
constexpr Direction kRookDirs[] = {{1, 0, true}, {0, -1, true}, {-1, 0, true}, {0, 1, true}};
constexpr Direction kDragonDirs[] = {{1, 0, true},   {0, -1, true},   {-1, 0, true},  {0, 1, true},
                                     {-1, 1, false}, {-1, -1, false}, {1, -1, false}, {1, 1, false}};

unsigned ReadWords(Cursor& text, std::span<const Word> words) {
    if (!text.AtModifier()) return 0;
    unsigned seen = 0;
    for (const Word& w : words)
        if (text.Take(w.token)) seen |= w.modifier;
    return seen;
}

// Whether a source at offset d, seen by the mover, meets every recognised modifier.
bool Passes(const Direction& d, Side side, unsigned seen) {
    const int across = side == First ? d.df : -d.df;  // < 0: on the mover's right
    const int behind = side == First ? d.dr : -d.dr;  // > 0: the piece moved forward
    if ((seen & ToRight) && across >= 0) return false;
    if ((seen & ToLeft) && across <= 0) return false;
    if ((seen & Forward) && behind <= 0) return false;
    if ((seen & Backward) && behind >= 0) return false;
    if ((seen & Sideways) && d.dr != 0) return false;
    if ((seen & Straight) && (d.df != 0 || behind <= 0)) return false;
    return true;
}

// The first piece met in direction d (a ray stops at the first occupied cell), if it is the mover.
Source Probe(const Search& s, const Direction& d) {
    int at = SquareIndex(s.file, s.rank);
    for (int k = d.ray ? kRoom[at][d.dir] : kRoom[at][d.dir] != 0; k > 0; --k)
        if (s.board[at += d.delta] != Empty)
            return s.board[at] == s.code && !s.excluded.Has(at) ? Source{at} : Source{};
    return {};
}

// The first direction, in list order, whose probe finds the mover. With More, the later ones are probed
// too: when one of them finds the mover, the same search without the first finds that one (the first
// blocks only its own ray).
template <bool More, std::size_t N>
Source SearchDirections(const Search& s, const Direction (&dirs)[N], unsigned seen, bool stepsOnly = false) {
    Source found;
    for (const Direction& d : dirs) {
        if ((stepsOnly && d.ray) || (seen && !Passes(d, s.side, seen))) continue;
        if (const Source at = Probe(s, d); at.Found()) {
            if (!More) return at;
            if (found.Found()) return {found.square, Source::More};
            found = at;
        }
    }
    return found;
}

// Around each square: the other squares of its rank and file, of its two diagonals, its four orthogonal
// and its four diagonal neighbours; lists padded with the square itself.
struct Lines {
    std::array<std::uint8_t, 16> orthogonal, diagonal;
    std::array<std::uint8_t, 4> orthogonalSteps, diagonalSteps;
};
constexpr auto kLines = [] {
    std::array<Lines, 100> lines{};
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) {
            const int at = SquareIndex(f, r);
            Lines& l = lines[at];
            l.orthogonal.fill(at), l.diagonal.fill(at), l.orthogonalSteps.fill(at), l.diagonalSteps.fill(at);
            int o = 0, d = 0, os = 0, ds = 0;
            for (int dir = 0; dir < 8; ++dir) {
                const bool straight = kDirections[dir].df == 0 || kDirections[dir].dr == 0;
                for (int k = 1; k <= kRoom[at][dir]; ++k) {
                    const auto cell = static_cast<std::uint8_t>(at + k * Delta(dir));
                    (straight ? l.orthogonal[o++] : l.diagonal[d++]) = cell;
                    if (k == 1) (straight ? l.orthogonalSteps[os++] : l.diagonalSteps[ds++]) = cell;
                }
            }
        }
    return lines;
}();

template <std::size_t N>
int CountOn(const Search& s, const std::array<std::uint8_t, N>& cells) {
    int n = 0;
    for (std::uint8_t cell : cells) n += s.board[cell] == s.code;
    return n;
}

// Whether another square that the piece's rays or steps pass (blocked or not) holds the mover: only
// then can a search without the source find another. The destination itself is counted with the pads,
// which can only make the answer yes. For the horse and the dragon, whose search without the source can
// take another way (引 with no horse left in front, the dragon's second search).
Source WithMore(const Search& s, Source found, bool orthogonalRays) {
    if (!found.Found()) return found;
    const Lines& l = kLines[SquareIndex(s.file, s.rank)];
    const int n = orthogonalRays ? CountOn(s, l.orthogonal) + CountOn(s, l.diagonalSteps)
                                 : CountOn(s, l.diagonal) + CountOn(s, l.orthogonalSteps);
    if (n > 1) found.flags |= Source::More;
    return found;
}

// A dragon written 右/左 that moved straight (official notation never writes 直 for dragons): of the
// dragons that can reach the square, the one farthest to the named side; on equal files the first found.
Source FarthestDragon(const Search& s, unsigned seen) {
    const bool first = s.side == First;
    const unsigned named = first ? (seen & ToRight ? ToRight : ToLeft) : (seen & ToLeft ? ToLeft : ToRight);
    const bool lowFile = (named == ToRight) == first;  // the first player's right is the low files
    Source best;
    for (const Direction& d : kDragonDirs) {
        if (!Passes(d, s.side, seen & ~(ToRight | ToLeft))) continue;
        Source at = Probe(s, d);
        if (at.Found() && (!best.Found() || (lowFile ? at.File() < best.File() : at.File() > best.File()))) best = at;
    }
    if (best.Found()) best.flags |= Source::SecondSearch;
    return best;
}

}  // namespace

Source FindBishopSource(const Search& s, Cursor& text) {
    return SearchDirections<true>(s, kBishopDirs, ReadWords(text, kBishopWords[s.side]));
}

Source FindRookSource(const Search& s, Cursor& text) {
    return SearchDirections<true>(s, kRookDirs, ReadWords(text, kRookWords[s.side]));
}

Source FindHorseSource(const Search& s, Cursor& text) {
    const bool first = s.side == First;
    if (text.At(tok::Straight)) {
        const int sr = s.rank - s.Forward();
        return OnBoard(s.file, sr) ? SourceAt(s.file, sr, Source::Unexamined) : Source{};
    }
    const bool lowWord = text.At(first ? tok::Right : tok::Left);
    const bool highWord = text.At(first ? tok::Left : tok::Right);
    if (lowWord || highWord) {
        Source a, b;
        int horses = 0;
        for (int f = 1; f <= 9; ++f)
            for (int r = 1, inFile = 0; r <= 9; ++r) {
                if (!s.Mover(f, r)) continue;
                ++horses;
                if (!a.Found()) a = SourceAt(f, r);
                else if (!inFile++) b = SourceAt(f, r);  // the rest of the file is skipped
            }
        // A horse left out by the legality mend leaves nothing to choose between.
        if (!b.Found()) return s.excluded.Any() ? Source{} : a;
        Source pick = lowWord ? (a.File() < b.File() ? a : b) : (a.File() > b.File() ? a : b);
        if (horses > 2) pick.flags |= Source::More;
        return pick;
    }
    const unsigned seen = ReadWords(text, kHorseWords[s.side]);
    // 引 with a horse straight in front: that one stepped back, not one on a backward diagonal.
    const bool stepsOnly = (seen & Backward) && s.Holds(s.file, s.rank + s.Forward());
    return WithMore(s, SearchDirections<false>(s, kHorseDirs, seen, stepsOnly), false);
}

Source FindDragonSource(const Search& s, Cursor& text) {
    const unsigned seen = ReadWords(text, kDragonWords[s.side]);
    const Source at = SearchDirections<false>(s, kDragonDirs, seen);
    return WithMore(s, !at.Found() && (seen & (ToRight | ToLeft)) ? FarthestDragon(s, seen) : at, true);
}

}  // namespace kumiban
