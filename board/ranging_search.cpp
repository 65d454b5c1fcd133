#include "board/ranging_search.h"

#include <algorithm>
#include <span>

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
constexpr Word kRookWords[2][6] = {
    {{tok::Right, ToRight}, {tok::Left, ToLeft}, {tok::Back, Backward}, {tok::Up, Forward}, {tok::Go, Forward},
     {tok::Sideways, Sideways}},
    {{tok::Left, ToLeft}, {tok::Right, ToRight}, {tok::Up, Forward}, {tok::Go, Forward}, {tok::Back, Backward},
     {tok::Sideways, Sideways}}};
constexpr Word kHorseWords[2][4] = {
    {{tok::Back, Backward}, {tok::Up, Forward}, {tok::Go, Forward}, {tok::Sideways, Sideways}},
    {{tok::Up, Forward}, {tok::Go, Forward}, {tok::Back, Backward}, {tok::Sideways, Sideways}}};
constexpr Word kDragonWords[2][7] = {
    {{tok::Straight, Straight}, {tok::Right, ToRight}, {tok::Left, ToLeft}, {tok::Back, Backward},
     {tok::Up, Forward}, {tok::Go, Forward}, {tok::Sideways, Sideways}},
    {{tok::Straight, Straight}, {tok::Left, ToLeft}, {tok::Right, ToRight}, {tok::Up, Forward},
     {tok::Go, Forward}, {tok::Back, Backward}, {tok::Sideways, Sideways}}};

struct Direction {
    int df, dr;
    bool ray;
};

// Offsets from the destination to a possible source, rays first; the same order for both sides.
constexpr Direction kBishopDirs[] = {{-1, -1, true}, {-1, 1, true}, {1, 1, true}, {1, -1, true}};
constexpr Direction kHorseDirs[] = {{-1, -1, true}, {-1, 1, true}, {1, 1, true},  {1, -1, true},
                                    {1, 0, false},  {0, 1, false}, {-1, 0, false}, {0, -1, false}};
constexpr Direction kRookDirs[] = {{1, 0, true}, {0, -1, true}, {-1, 0, true}, {0, 1, true}};
constexpr Direction kDragonDirs[] = {{1, 0, true},   {0, -1, true},  {-1, 0, true},  {0, 1, true},
                                     {-1, 1, false}, {-1, -1, false}, {1, -1, false}, {1, 1, false}};

struct Found {
    int file = 0, rank = 0;
    bool any = false;
};

unsigned ReadWords(Cursor& text, std::span<const Word> words) {
    if (!text.AtModifier()) return 0;
    unsigned seen = 0;
    for (const Word& w : words)
        if (text.Take(w.token)) seen |= w.modifier;
    return seen;
}

// Whether a source at offset d, seen by the mover, meets every recognised modifier.
bool Passes(const Direction& d, int side, unsigned seen) {
    const int across = side == 0 ? d.df : -d.df;  // < 0: on the mover's right
    const int behind = side == 0 ? d.dr : -d.dr;  // > 0: the piece moved forward
    if ((seen & ToRight) && across >= 0) return false;
    if ((seen & ToLeft) && across <= 0) return false;
    if ((seen & Forward) && behind <= 0) return false;
    if ((seen & Backward) && behind >= 0) return false;
    if ((seen & Sideways) && d.dr != 0) return false;
    if ((seen & Straight) && (d.df != 0 || behind <= 0)) return false;
    return true;
}

// Squares left before the board's edge when stepping from line at by step.
constexpr int Room(int at, int step) { return step > 0 ? 9 - at : step < 0 ? at - 1 : 9; }

// The first piece met in direction d (a ray stops at the first occupied cell), if it is the mover.
Found Probe(const MoveContext& m, const Direction& d) {
    const int room = std::min(Room(m.file, d.df), Room(m.rank, d.dr));
    int f = m.file, r = m.rank;
    for (int k = d.ray ? room : std::min(room, 1); k > 0; --k) {
        f += d.df;
        r += d.dr;
        if (m.At(f, r) != Empty) return m.At(f, r) == m.code ? Found{f, r, true} : Found{};
    }
    return {};
}

Found Search(const MoveContext& m, std::span<const Direction> dirs, unsigned seen, bool stepsOnly = false) {
    for (const Direction& d : dirs) {
        if ((stepsOnly && d.ray) || (seen && !Passes(d, m.side, seen))) continue;
        if (Found at = Probe(m, d); at.any) return at;
    }
    return {};
}

// A dragon written 右/左 that moved straight (official notation never writes 直 for dragons): of the
// dragons that can reach the square, the one farthest to the named side; on equal files the first found.
Found FarthestDragon(const MoveContext& m, unsigned seen) {
    const bool first = m.side == 0;
    const unsigned named = first ? (seen & ToRight ? ToRight : ToLeft) : (seen & ToLeft ? ToLeft : ToRight);
    const bool lowFile = (named == ToRight) == first;  // the first player's right is the low files
    Found best;
    for (const Direction& d : kDragonDirs) {
        if (!Passes(d, m.side, seen & ~(ToRight | ToLeft))) continue;
        Found at = Probe(m, d);
        if (at.any && (!best.any || (lowFile ? at.file < best.file : at.file > best.file))) best = at;
    }
    return best;
}

void FindBishopOrRook(MoveContext& m, std::span<const Word> words, std::span<const Direction> dirs) {
    const unsigned seen = ReadWords(m.text, words);
    if (Found at = Search(m, dirs, seen); at.any) return CompleteMove(m, at.file, at.rank, true);
    DropOnDestination(m);
}

void FindHorse(MoveContext& m) {
    const bool first = m.side == 0;
    if (m.text.At(tok::Straight)) {
        const int sr = m.rank - m.Forward();
        if (OnBoard(m.file, sr)) CompleteMove(m, m.file, sr, false);
        return;
    }
    const bool lowWord = m.text.At(first ? tok::Right : tok::Left);
    const bool highWord = m.text.At(first ? tok::Left : tok::Right);
    if (lowWord || highWord) {
        Found a, b;
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) {
                if (m.At(f, r) != m.code) continue;
                if (!a.any) {
                    a = {f, r, true};
                    continue;
                }
                b = {f, r, true};
                break;
            }
        if (!a.any) return;
        const Found& pick = !b.any ? a : lowWord ? (a.file < b.file ? a : b) : (a.file > b.file ? a : b);
        return CompleteMove(m, pick.file, pick.rank, false);
    }
    const unsigned seen = ReadWords(m.text, kHorseWords[m.side]);
    // 引 with a horse straight in front: that one stepped back, not one on a backward diagonal.
    const bool stepsOnly = (seen & Backward) && m.Holds(m.file, m.rank + m.Forward());
    if (Found at = Search(m, kHorseDirs, seen, stepsOnly); at.any) CompleteMove(m, at.file, at.rank, false);
}

void FindDragon(MoveContext& m) {
    const unsigned seen = ReadWords(m.text, kDragonWords[m.side]);
    Found at = Search(m, kDragonDirs, seen);
    if (!at.any && (seen & (ToRight | ToLeft))) at = FarthestDragon(m, seen);
    if (at.any) CompleteMove(m, at.file, at.rank, false);
}

}  // namespace

void FindRangingSource(MoveContext& m) {
    switch (m.code & ~GoteFlag) {
        case Bishop: return FindBishopOrRook(m, kBishopWords[m.side], kBishopDirs);
        case Rook: return FindBishopOrRook(m, kRookWords[m.side], kRookDirs);
        case HorsePiece: return FindHorse(m);
        case DragonPiece: return FindDragon(m);
    }
}

}  // namespace kumiban
