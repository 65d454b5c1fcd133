#include "export/replay.h"

#include "board/attacks.h"

namespace kumiban {
namespace {

bool CanPromote(Cell piece) {
    const Cell kind = KindOf(piece);
    return !(piece & PromotedFlag) && kind != Gold && kind != 0;
}

bool InFarCamp(Side side, int rank) { return side == First ? rank <= 3 : rank >= 7; }

// Whether two squares share a rank, a file or a diagonal.
bool Aligned(int a, int b) {
    const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
    return df == 0 || dr == 0 || df == dr || df == -dr;
}

// Whether a piece on `from` could reach `to` by any movement at all: a line, or a knight's jump.
bool WithinReach(int from, int to) {
    const int df = FileOf(from) - FileOf(to), dr = RankOf(from) - RankOf(to);
    return Aligned(from, to) || ((df == 1 || df == -1) && (dr == 2 || dr == -2));
}

// Whether the code can be played on the position, and the move it plays; all but the king's safety.
Unplayable Check(const Board& board, const Hands& hands, MoveCode code, Side side, PlayedMove& m) {
    const DecodedMove d = DecodeMove(code);
    const bool drop = code[1] & 0x80;
    if (!OnBoard(d.toFile, d.toRank) || (!drop && !OnBoard(d.fromFile, d.fromRank))) return Unplayable::NotASquare;
    const int to = SquareIndex(d.toFile, d.toRank);
    if (drop) {
        if (d.dropKind < Pawn || d.dropKind > Rook || d.promote) return Unplayable::NoSuchDrop;
        if (hands[HandIndex(side, d.dropKind)] < 1) return Unplayable::NotInHand;
        if (board[to] != Empty) return Unplayable::DropOnPiece;
        m = {0, static_cast<std::uint8_t>(to), CodeOf(Piece(d.dropKind), side), false, false, false};
        return Unplayable::None;
    }
    const int from = SquareIndex(d.fromFile, d.fromRank);
    const Cell piece = board[from];
    if (!OwnedBy(piece, side)) return Unplayable::NoMover;
    if (OwnedBy(board[to], side)) return Unplayable::OntoOwnPiece;
    if (!Reachers(board, piece, to).Contains(from)) return Unplayable::NotItsMovement;
    if (d.promote && !CanPromote(piece)) return Unplayable::CannotPromote;
    const bool camp = InFarCamp(side, d.toRank) || InFarCamp(side, d.fromRank);
    m = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), piece, d.promote,
         !d.promote && camp && CanPromote(piece), false};
    return Unplayable::None;
}

// Whether the move leaves the side's king attacked. Out of check only the king's own move, or a piece
// leaving a line through its king, can expose it: only then is the position after the move looked at.
bool ExposesKing(Board& board, const PlayedMove& m, Side side, int king, bool inCheck) {
    const bool kingMoves = (m.piece & 15) == King;
    if (!kingMoves && (!king || (!inCheck && !(m.from && Aligned(king, m.from))))) return false;
    const Cell taken = board[m.to];
    if (m.from) board[m.from] = Empty;
    board[m.to] = m.piece;
    const bool attacked = Attacked(board, kingMoves ? m.to : king, Opponent(side));
    board[m.to] = taken;
    if (m.from) board[m.from] = m.piece;
    return attacked;
}

// Whether the move just played, by `side`, attacks the other side's king on `king`: with the piece that
// moved, or with one behind the square it left.
bool GivesCheck(const Board& board, const PlayedMove& m, Side side, int king) {
    if (!king) return false;
    if (WithinReach(m.to, king) && Reachers(board, board[m.to], king).Contains(m.to)) return true;
    return m.from && Aligned(king, m.from) && Attacked(board, king, side);
}

}  // namespace

std::string_view Describe(Unplayable why) {
    switch (why) {
        case Unplayable::None: return "";
        case Unplayable::NotASquare: return "a square number outside 1..81";
        case Unplayable::NoSuchDrop: return "no piece can be dropped so";
        case Unplayable::NotInHand: return "a drop of a piece the side does not hold";
        case Unplayable::DropOnPiece: return "a drop onto an occupied square";
        case Unplayable::NoMover: return "the source square holds no piece of the side to move";
        case Unplayable::OntoOwnPiece: return "a move onto the side's own piece";
        case Unplayable::NotItsMovement: return "the piece cannot move so";
        case Unplayable::CannotPromote: return "a promotion of a piece that cannot promote";
        case Unplayable::KingLeftAttacked: return "it leaves the side's own king attacked";
    }
    return "";
}

void ReplayGame(const MoveBlock& block, ReplayedGame& game) {
    Board board;
    Hands hands;
    ResetPosition(board, hands);
    int kings[2] = {KingSquare(board, First), KingSquare(board, Second)};
    game.stored = StoredMoveCount(block);
    game.played = 0;
    game.why = Unplayable::None;
    int lastTo = 0;
    bool inCheck = false;  // the side to move's king, by the move before
    for (int i = 0; i < game.stored; ++i) {
        const MoveCode code{block[2 * i], block[2 * i + 1]};
        const Side side = SideOfMove(i);
        PlayedMove m;
        Unplayable why = Check(board, hands, code, side, m);
        if (why == Unplayable::None && ExposesKing(board, m, side, kings[side], inCheck)) why = Unplayable::KingLeftAttacked;
        if (why != Unplayable::None) {
            game.why = why;
            game.stopCode = code;
            return;
        }
        m.same = m.to == lastTo;
        lastTo = m.to;
        if (m.Drop()) {
            PlayDrop(board, hands, side, m.piece, m.to);
        } else {
            PlayMove(board, hands, side, m.from, m.to, m.piece, m.promote);
            if ((m.piece & 15) == King) kings[side] = m.to;
        }
        inCheck = GivesCheck(board, m, side, kings[Opponent(side)]);
        game.moves[game.played++] = m;
    }
}

}  // namespace kumiban
