#pragma once
// Source searches of the stepping pieces and the king branch (see source_search.h).
#include "board/source_search.h"

namespace kumiban {

// A pawn comes from the square behind the destination: its board index when that square holds the pawn
// `code`, else 0. Its move has no other reading to test: as a drop it would stand on a file that holds a
// pawn of its player already, its source.
inline int PawnSource(const Board& board, Cell code, Side side, int file, int rank) {
    const int sr = rank - (side == First ? -1 : 1);
    return sr >= 1 && sr <= 9 && board[SquareIndex(file, sr)] == code ? SquareIndex(file, sr) : 0;
}

Source FindLanceSource(const Search& s, Cursor& text);
Source FindKnightSource(const Search& s, Cursor& text);
Source FindSilverSource(const Search& s, Cursor& text);
Source FindGoldSource(const Search& s, Cursor& text);  // gold, と, 成香, 成桂, 成銀
Source FindKingSource(const Search& s, Cursor& text);  // king, and every code that names no searchable piece

}  // namespace kumiban
