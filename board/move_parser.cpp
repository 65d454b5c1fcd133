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

// The two bytes at the cursor as one number, or 0 where the text has no two bytes left.
unsigned PairAt(const Cursor& c) {
    if (c.pos + 2 > c.text.size()) return 0;
    return static_cast<unsigned char>(c.text[c.pos]) << 8 | static_cast<unsigned char>(c.text[c.pos + 1]);
}
constexpr unsigned PairOf(Token t) { return t.lead << 8 | t.trail; }

// The nine rank numerals differ in their second byte: that byte picks the candidate, the first confirms it.
constexpr auto kRankByTrail = [] {
    std::array<int8_t, 256> table{};
    for (int i = 0; i < 9; ++i) table[tok::Ranks[i].trail] = static_cast<int8_t>(i + 1);
    return table;
}();

void ReadDestination(Cursor& c, MoveResult& result) {
    if (c.Take(tok::Same)) {
        c.Take(tok::WideSpace);
        return;
    }
    const unsigned file = PairAt(c) - PairOf(tok::Files[0]);  // the digits are consecutive
    if (file < 9) result.toFile = static_cast<int32_t>(file) + 1;
    c.Skip();
    if (const unsigned pair = PairAt(c)) {
        const int rank = kRankByTrail[pair & 0xFF];
        if (rank && tok::Ranks[rank - 1].lead == pair >> 8) result.toRank = rank;
    }
    c.Skip();
}

// Piece names by a hash of their two bytes that no two of them share. The eight kinds add to a 成 in
// front; と, 馬, 龍 and 竜 are promoted pieces by themselves.
struct PieceName {
    unsigned pair;
    int32_t code;
    bool promotedForm;
};
constexpr unsigned PieceSlot(unsigned pair) { return ((pair >> 8) * 8 + (pair & 0xFF)) & 31; }
constexpr auto kPieceNames = [] {
    std::array<PieceName, 32> table{};
    auto put = [&](Token t, int32_t code, bool promotedForm) {
        PieceName& slot = table[PieceSlot(PairOf(t))];
        if (slot.pair) throw "two piece names share a slot";
        slot = {PairOf(t), code, promotedForm};
    };
    for (int i = 0; i < 8; ++i) put(tok::Names[i], i + 1, false);
    put(tok::Tokin, Tokin, true);
    put(tok::Horse, HorsePiece, true);
    put(tok::Dragon, DragonPiece, true);
    put(tok::DragonAlt, DragonPiece, true);
    return table;
}();

int32_t ReadPiece(Cursor& c) {
    const int32_t promoted = c.Take(tok::Promote) ? PromotedFlag : 0;
    const unsigned pair = PairAt(c);
    const PieceName& name = kPieceNames[PieceSlot(pair)];
    if (pair == 0 || name.pair != pair) return promoted;
    c.Skip();
    return name.promotedForm ? name.code : promoted + name.code;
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
