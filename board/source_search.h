#pragma once
// What a source search works on and what it finds. A search reads the modifier words its piece knows
// from the text, looks at the board and names the square the mover came from; it changes nothing.
#include <cstdint>

#include "board/flag_set.h"
#include "board/position.h"
#include "board/sjis.h"

namespace kumiban {

// Squares that a search counts as not holding the mover; they still block rays.
class SquareSet {
public:
    constexpr void Add(int square) { bits_[square >> 6] |= std::uint64_t{1} << (square & 63); }
    constexpr bool Has(int square) const { return bits_[square >> 6] >> (square & 63) & 1; }
    constexpr bool Any() const { return (bits_[0] | bits_[1]) != 0; }

private:
    std::uint64_t bits_[2]{};
};

struct Search {
    const Board& board;
    Cell code;  // the mover, side offset included
    Side side;
    int file, rank;  // destination
    SquareSet excluded{};

    int Forward() const { return side == First ? -1 : 1; }  // rank step toward the opponent
    Cell At(int f, int r) const { return board[SquareIndex(f, r)]; }
    // The square holds the mover and is not excluded (it must be a square).
    bool Mover(int f, int r) const { return At(f, r) == code && !excluded.Has(SquareIndex(f, r)); }
    bool Holds(int f, int r) const { return OnBoard(f, r) && Mover(f, r); }
};

// What a search found: a square, and what it knows of it. Two 32-bit fields, so that it is passed back
// in registers.
struct Source {
    enum Flag : unsigned {
        Unexamined,    // a square named by a modifier, taken whatever it holds
        SecondSearch,  // found by the dragon's second search
        More,          // another square may give a source when this one is left out (set when one would)
    };
    using Flags = FlagSet<Flag, std::uint8_t>;
    int square = 0;  // board index; 0: none found
    Flags flags{};

    bool Found() const { return square != 0; }
    bool Is(Flag flag) const { return flags.Has(flag); }
    int File() const { return FileOf(square); }
    int Rank() const { return RankOf(square); }
};

inline Source SourceAt(int file, int rank, Source::Flags flags = {}) { return {SquareIndex(file, rank), flags}; }

// Reads the words from text (right behind the piece name) and leaves text behind the last one read.
using FindSource = Source (*)(const Search& search, Cursor& text);

}  // namespace kumiban
