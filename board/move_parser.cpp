#include "board/move_parser.h"

#include "board/ranging_search.h"
#include "board/step_search.h"

namespace kumiban {
namespace {

using Search = void (*)(MoveContext&);

// Source search by piece code (side offset included); codes that name no piece go to the king branch.
constexpr auto kSearchByCode = [] {
    std::array<Search, 33> table{};
    table.fill(FindKingSource);
    for (int32_t side : {0, GoteFlag}) {
        table[side + Pawn] = FindPawnSource;
        table[side + Lance] = FindLanceSource;
        table[side + Knight] = FindKnightSource;
        table[side + Silver] = FindSilverSource;
        for (int32_t gold : {Gold, Tokin, PromotedLance, PromotedKnight, PromotedSilver}) table[side + gold] = FindGoldSource;
        for (int32_t ranging : {Bishop, Rook, HorsePiece, DragonPiece}) table[side + ranging] = FindRangingSource;
    }
    return table;
}();

void ReadDestination(Cursor& c, MoveResult& result) {
    if (c.Take(tok::Same)) {
        c.Take(tok::WideSpace);
        return;
    }
    for (int i = 0; i < 9; ++i)
        if (c.At(tok::Files[i])) {
            result.toFile = i + 1;
            break;
        }
    c.Skip();
    for (int i = 0; i < 9; ++i)
        if (c.At(tok::Ranks[i])) {
            result.toRank = i + 1;
            break;
        }
    c.Skip();
}

int32_t ReadPiece(Cursor& c) {
    int32_t code = c.Take(tok::Promote) ? PromotedFlag : 0;
    if (c.Take(tok::Tokin)) return Tokin;
    if (c.Take(tok::Horse)) return HorsePiece;
    if (c.Take(tok::Dragon) || c.Take(tok::DragonAlt)) return DragonPiece;
    for (int i = 0; i < 8; ++i)
        if (c.Take(tok::Names[i])) return code + i + 1;
    return code;
}

}  // namespace

void ParseMove(Board& board, std::string_view text, MoveResult& result, int moveIndex, Hands& hands) {
    Cursor c{text};
    result.promote = 0;
    ReadDestination(c, result);
    const int side = moveIndex & 1;
    const int32_t code = ReadPiece(c) + SideOffset(side);
    // A destination that was never written (a first move 同, or an unknown file or rank) names no
    // square: the move stays unresolved.
    if (!OnBoard(result.toFile, result.toRank)) return;
    MoveContext m{board, hands, result, c, code, side, result.toFile, result.toRank};
    if (c.Take(tok::Drop)) return DropOnDestination(m);
    kSearchByCode[code](m);
}

}  // namespace kumiban
