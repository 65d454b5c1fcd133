#include "board/move_parser.h"

#include "board/legality_mend.h"
#include "board/move_end.h"
#include "board/ranging_search.h"
#include "board/step_search.h"

namespace kumiban {
namespace {

// How a piece's move is searched and ended.
struct Rule {
    FindSource find;
    bool suffix;        // a "成" behind the words promotes
    bool dropWhenNone;  // no source: a drop written without 打; else the move stays unresolved
    bool mend;          // a source found by looking gives way to another reading when its move is illegal
};

// By piece code (side offset included); codes that name no piece go to the king branch. Pawns are taken
// before the table (PawnSource).
constexpr auto kRuleByCode = [] {
    std::array<Rule, 33> table{};
    table.fill({FindKingSource, false, false, false});
    for (Side side : {First, Second}) {
        const auto set = [&](Piece piece, Rule rule) { table[CodeOf(piece, side)] = rule; };
        set(Lance, {FindLanceSource, true, true, true});
        set(Knight, {FindKnightSource, true, true, true});
        set(Silver, {FindSilverSource, true, true, true});
        for (Piece gold : {Gold, Tokin, PromotedLance, PromotedKnight, PromotedSilver})
            set(gold, {FindGoldSource, false, true, true});
        set(Bishop, {FindBishopSource, true, true, true});
        set(Rook, {FindRookSource, true, true, true});
        set(Horse, {FindHorseSource, false, false, true});
        set(Dragon, {FindDragonSource, false, false, true});
    }
    return table;
}();

constexpr TokenTable kRanks = TokenTable::Of({{tok::Ranks[0], 1},
                                              {tok::Ranks[1], 2},
                                              {tok::Ranks[2], 3},
                                              {tok::Ranks[3], 4},
                                              {tok::Ranks[4], 5},
                                              {tok::Ranks[5], 6},
                                              {tok::Ranks[6], 7},
                                              {tok::Ranks[7], 8},
                                              {tok::Ranks[8], 9}});
// The kinds 歩..玉 (1..8) take the promotion of a "成" before them; と 馬 龍 竜 name promoted pieces.
constexpr TokenTable kPieceNames = TokenTable::Of({{tok::Names[0], Pawn},
                                                   {tok::Names[1], Lance},
                                                   {tok::Names[2], Knight},
                                                   {tok::Names[3], Silver},
                                                   {tok::Names[4], Gold},
                                                   {tok::Names[5], Bishop},
                                                   {tok::Names[6], Rook},
                                                   {tok::Names[7], King},
                                                   {tok::Tokin, Tokin},
                                                   {tok::Horse, Horse},
                                                   {tok::Dragon, Dragon},
                                                   {tok::DragonAlt, Dragon}});

void ReadDestination(Cursor& c, MoveResult& result) {
    if (c.Take(tok::Same)) {
        c.Take(tok::WideSpace);
        return;
    }
    const unsigned file = c.Peek() - tok::Files[0].Code();  // １..９ are consecutive codes
    if (file < 9) result.toFile = static_cast<std::int32_t>(file) + 1;
    c.Skip();
    if (const int rank = kRanks.Find(c.Peek(), 0)) result.toRank = rank;
    c.Skip();
}

Cell ReadPiece(Cursor& c) {
    const Cell code = c.Take(tok::Promote) ? PromotedFlag : 0;
    const Cell piece = kPieceNames.Find(c.Peek(), Empty);
    if (piece == Empty) return code;
    c.Skip();
    return piece <= King ? code + piece : piece;
}

MoveOutcome Drop(const MoveContext& m, MoveEnd end, MoveDoubts doubts = {}) {
    if (m.hands[HandIndex(m.side, KindOf(m.code))] <= 0) doubts |= MoveDoubt::DropNotHeld;
    DropOnDestination(m);
    return {end, doubts};
}

}  // namespace

MoveOutcome ParseMove(Board& board, std::string_view text, MoveResult& result, int moveIndex, Hands& hands) {
    Cursor c{text};
    result.promote = 0;
    ReadDestination(c, result);
    const Side side = SideOfMove(moveIndex);
    const Cell code = ReadPiece(c) + SideOffset(side);
    // A destination that was never written (a first move 同, or an unknown file or rank) names no
    // square: the move stays unresolved.
    if (!OnBoard(result.toFile, result.toRank)) return {};
    const MoveContext m{board, hands, result, side, code, result.toFile, result.toRank};
    if (c.Take(tok::Drop)) return Drop(m, MoveEnd::ExplicitDrop);
    if (code == CodeOf(Pawn, side)) {  // a third of all moves
        const int from = PawnSource(board, code, side, m.file, m.rank);
        if (!from) return Drop(m, MoveEnd::FallbackDrop);
        CompleteMove(m, FileOf(from), RankOf(from), c.At(tok::Promote));
        return {MoveEnd::Completed};
    }

    const Rule& rule = kRuleByCode[code];
    const Cursor afterName = c;
    const Search search{board, code, side, m.file, m.rank};
    Source source = rule.find(search, c);
    bool mended = false;
    // The legality of the move matters only where the text could also be read otherwise.
    if (source.Found() && rule.mend && !source.Is(Source::Unexamined) &&
        (source.Is(Source::More) || HoldsInHand(search, hands))) [[unlikely]] {
        const Mended verdict = MendIllegalSource(search, rule.find, afterName, source, hands);
        if (verdict.drop) return Drop(m, MoveEnd::FallbackDrop, MoveDoubt::MendedToDrop);
        source = verdict.source;
        mended = verdict.changed;
    }
    if (source.Found()) {
        CompleteMove(m, source.File(), source.Rank(), rule.suffix && c.At(tok::Promote));
        MoveDoubts doubts;
        if (source.Is(Source::SecondSearch)) doubts |= MoveDoubt::DragonSecondSearch;
        if (mended) doubts |= MoveDoubt::MendedSource;
        return {MoveEnd::Completed, doubts};
    }
    if (rule.dropWhenNone) return Drop(m, MoveEnd::FallbackDrop);
    return {};
}

}  // namespace kumiban
