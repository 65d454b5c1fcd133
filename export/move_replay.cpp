#include "export/move_replay.h"

#include <cstdio>
#include <string_view>

#include "board/attacks.h"

namespace kumiban {
namespace {

constexpr std::string_view kFileDigit[10] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
constexpr std::string_view kRankNumeral[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
// By piece code without side; 13 is what a gold becomes when its move is marked promoting.
constexpr std::string_view kPieceName[16] = {"",   "歩",   "香",   "桂",   "銀",   "金", "角", "飛",
                                             "玉", "と", "成香", "成桂", "成銀", "成金", "馬", "龍"};
constexpr char kUsiPiece[8] = {'K', 'P', 'L', 'N', 'S', 'G', 'B', 'R'};

// In the order they are written.
constexpr std::pair<MoveFault, std::string_view> kFaultText[] = {
    {NotInHand, "not in hand"},
    {OntoOccupied, "onto an occupied square"},
    {EmptySource, "no piece on the source"},
    {OthersPiece, "the other side's piece"},
    {OntoOwnPiece, "onto its own piece"},
    {NotItsMove, "not a move of that piece"},
    {CannotPromote, "cannot promote"},
    {NeverMovesAgain, "left where it can never move"},
    {SecondPawn, "a second pawn on the file"},
    {KingLeftAttacked, "leaves its king attacked"},
};

bool CanPromote(Cell piece) {
    const Cell kind = KindOf(piece);
    return !(piece & PromotedFlag) && kind != Gold && kind != 0;
}

bool InCamp(Side side, int rank) { return side == First ? rank <= 3 : rank >= 7; }

// Ranks ahead of a square, as its side sees them.
int RanksAhead(Side side, int rank) { return side == First ? rank - 1 : 9 - rank; }

// An unpromoted pawn or lance on the last rank, a knight on the last two.
bool NeverMoves(Cell piece, Side side, int rank) {
    const Cell unsided = piece & 15;
    const int ahead = RanksAhead(side, rank);
    return ((unsided == Pawn || unsided == Lance) && ahead < 1) || (unsided == Knight && ahead < 2);
}

bool FileHoldsPawn(const Board& board, Side side, int file) {
    for (int rank = 1; rank <= 9; ++rank)
        if (board[SquareIndex(file, rank)] == CodeOf(Pawn, side)) return true;
    return false;
}

void AppendUsiSquare(std::string& out, int file, int rank) {
    out += static_cast<char>('0' + file);
    out += static_cast<char>('a' + rank - 1);
}

void AppendInvalid(std::string& out, MoveCode code) {
    char text[24];
    std::snprintf(text, sizeof text, "invalid[%02X,%02X]", code[0], code[1]);
    out += text;
}

void AppendFaults(std::string& out, unsigned faults) {
    const char* separator = "? ";
    for (auto [fault, text] : kFaultText)
        if (faults & fault) {
            out += separator;
            out += text;
            separator = ", ";
        }
}

}  // namespace

unsigned MoveReplay::Faults(const DecodedMove& d, Side side, int from, int to, Cell piece) const {
    unsigned faults = 0;
    const Cell landing = d.promote ? PromotedOf(piece) : piece;
    if (!from) {
        if (hands_[HandIndex(side, d.dropKind)] <= 0) faults |= NotInHand;
        if (board_[to] != Empty) faults |= OntoOccupied;
        if (d.promote) faults |= CannotPromote;
        if (NeverMoves(piece, side, d.toRank)) faults |= NeverMovesAgain;
        if (d.dropKind == Pawn && FileHoldsPawn(board_, side, d.toFile)) faults |= SecondPawn;
    } else {
        if (OwnedBy(board_[to], side)) faults |= OntoOwnPiece;
        if (!OwnedBy(piece, side)) {
            faults |= piece == Empty ? EmptySource : OthersPiece;
        } else {
            if (!Reachers(board_, piece, to).Contains(from)) faults |= NotItsMove;
            if (d.promote && !(CanPromote(piece) && (InCamp(side, d.toRank) || InCamp(side, d.fromRank))))
                faults |= CannotPromote;
            if (!d.promote && NeverMoves(piece, side, d.toRank)) faults |= NeverMovesAgain;
        }
    }
    if (LeavesKingAttacked(board_, side, from, to, landing)) faults |= KingLeftAttacked;
    return faults;
}

unsigned MoveReplay::Write(MoveCode code, int slot, bool usi, std::string& out) {
    const Side side = SideOfMove(slot);
    const DecodedMove d = DecodeMove(code);
    const bool drop = (code[1] & 0x80) != 0;
    if (!usi) out += side == First ? "▲" : "△";
    if (!OnBoard(d.toFile, d.toRank) || (drop ? d.dropKind < Pawn || d.dropKind > Rook : !OnBoard(d.fromFile, d.fromRank))) {
        AppendInvalid(out, code);
        lastTo_ = 0;
        return Undecodable;
    }
    const int to = SquareIndex(d.toFile, d.toRank), from = drop ? 0 : SquareIndex(d.fromFile, d.fromRank);
    const Cell piece = drop ? CodeOf(Piece(d.dropKind), side) : board_[from];
    const unsigned faults = Faults(d, side, from, to, piece);

    const std::string_view name = kPieceName[piece & 15];
    if (usi) {
        if (drop) {
            out += kUsiPiece[d.dropKind];
            out += '*';
        } else {
            AppendUsiSquare(out, d.fromFile, d.fromRank);
        }
        AppendUsiSquare(out, d.toFile, d.toRank);
        if (d.promote) out += '+';
    } else {
        if (to == lastTo_) {
            out += "同";
            if (name.size() == 3) out += "　";  // one-character names are padded to two
        } else {
            out += kFileDigit[d.toFile];
            out += kRankNumeral[d.toRank];
        }
        out += name;
        if (drop) {
            out += "打";
            if (d.promote) out += "成";
        } else {
            if (d.promote) out += "成";
            else if (OwnedBy(piece, side) && CanPromote(piece) && (InCamp(side, d.toRank) || InCamp(side, d.fromRank)))
                out += "不成";
            out += '(';
            out += static_cast<char>('0' + d.fromFile);
            out += static_cast<char>('0' + d.fromRank);
            out += ')';
        }
    }
    AppendFaults(out, faults);

    if (drop)
        PlayDrop(board_, hands_, side, piece, to);
    else
        PlayMove(board_, hands_, side, from, to, piece, d.promote);
    lastTo_ = to;
    return faults;
}

}  // namespace kumiban
