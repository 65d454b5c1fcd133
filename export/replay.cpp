#include "export/replay.h"

#include "board/attacks.h"
#include "board/rules.h"
#include "board/source_search.h"

namespace kumiban {
namespace {

struct FaultWords {
    std::string_view reason, sentence;
};
// By fault.
constexpr FaultWords kWords[] = {
    {"", "a square number outside 1..81"},
    {"", "no piece can be dropped so"},
    {"not in hand", "a drop of a piece the side does not hold"},
    {"onto an occupied square", "a drop onto an occupied square"},
    {"no piece on the source", "the source square holds no piece of the side to move"},
    {"the other side's piece", "the source square holds no piece of the side to move"},
    {"onto its own piece", "a move onto the side's own piece"},
    {"not a move of that piece", "the piece cannot move so"},
    {"cannot promote", "no piece can be dropped so"},
    {"cannot promote", "a promotion of a piece that cannot promote"},
    {"cannot promote", ""},
    {"left where it can never move", ""},
    {"a second pawn on the file", ""},
    {"leaves its king attacked", "it leaves the side's own king attacked"},
};
static_assert(std::size(kWords) == static_cast<std::size_t>(Fault::KingLeftAttacked) + 1);

// The unplayable faults in the order FirstUnplayable takes them.
constexpr Fault kUnplayableOrder[] = {
    Fault::NotASquare,   Fault::NoSuchKind,    Fault::PromotedDrop,     Fault::NotInHand,
    Fault::OntoOccupied, Fault::EmptySource,   Fault::OthersPiece,      Fault::OntoOwnPiece,
    Fault::NotItsMove,   Fault::NeverPromotes, Fault::KingLeftAttacked,
};

bool FileHoldsPawn(const Board& board, Side side, int file) {
    for (int rank = 1; rank <= 9; ++rank)
        if (board[SquareIndex(file, rank)] == CodeOf(Pawn, side)) return true;
    return false;
}

// By square: the squares that share its rank, its file or a diagonal (kLined), and those that a piece
// could come from by any movement at all, a line or a knight's jump (kWithinReach).
constexpr auto MakeLines(bool knights) {
    std::array<SquareSet, 100> lines{};
    for (int a = 11; a <= 99; ++a)
        for (int b = 11; b <= 99; ++b) {
            if (a % 10 == 0 || b % 10 == 0) continue;
            const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
            const bool lined = df == 0 || dr == 0 || df == dr || df == -dr;
            if (lined || (knights && (df == 1 || df == -1) && (dr == 2 || dr == -2))) lines[a].Add(b);
        }
    return lines;
}
constexpr auto kLined = MakeLines(false), kWithinReach = MakeLines(true);

bool Aligned(int a, int b) { return kLined[a].Has(b); }

// Whether the move just played, by `side`, attacks the other side's king on `king`: with the piece that
// moved, or with one behind the square it left.
bool GivesCheck(const Board& board, const PlayedMove& m, Side side, int king) {
    if (!king) return false;
    const int to = m.to.Index(), from = m.from.Index();
    if (kWithinReach[king].Has(to) && Reaches(board, board[to], to, king)) return true;
    return from && Aligned(king, from) && Attacked(board, king, side);
}

// All but the king's safety.
Faults Check(const Board& board, const Hands& hands, const PlayedMove& m) {
    Faults faults;
    const Side side = m.side;
    const int to = m.to.Index();
    if (m.Drop()) {
        if (hands[HandIndex(side, KindOf(m.piece))] <= 0) faults |= Fault::NotInHand;
        if (board[to] != Empty) faults |= Fault::OntoOccupied;
        if (m.promote) faults |= Fault::PromotedDrop;
        if (NeverMovesFrom(m.piece, side, m.to.Rank())) faults |= Fault::NeverMovesAgain;
        if (KindOf(m.piece) == Pawn && FileHoldsPawn(board, side, m.to.File())) faults |= Fault::SecondPawn;
        return faults;
    }
    if (OwnedBy(board[to], side)) faults |= Fault::OntoOwnPiece;
    if (!OwnedBy(m.piece, side)) return faults | (m.piece == Empty ? Fault::EmptySource : Fault::OthersPiece);
    if (!Reaches(board, m.piece, m.from.Index(), to)) faults |= Fault::NotItsMove;
    if (m.promote && !CanPromote(m.piece)) faults |= Fault::NeverPromotes;
    else if (m.promote && !TouchesFarCamp(side, m.from.Rank(), m.to.Rank())) faults |= Fault::OutsideFarCamp;
    if (!m.promote && NeverMovesFrom(m.piece, side, m.to.Rank())) faults |= Fault::NeverMovesAgain;
    return faults;
}

// Whether a playable move on a sound position (Replay::sound_) leaves the side's own king, on `king`,
// attacked: only the king's own move, a move out of check, or a piece leaving a line through the king
// can, and only then is the position after the move looked at.
bool ExposesKing(Board& board, const PlayedMove& m, int king, bool inCheck) {
    const int from = m.from.Index(), to = m.to.Index();
    const bool kingMoves = (m.piece & 15) == King;
    if (!kingMoves && (!king || (!inCheck && !(from && Aligned(king, from))))) return false;
    const Cell taken = board[to];
    if (from) board[from] = Empty;
    board[to] = m.piece;
    const bool attacked = Attacked(board, kingMoves ? to : king, Opponent(m.side));
    board[to] = taken;
    if (from) board[from] = m.piece;
    return attacked;
}

}  // namespace

Fault FirstUnplayable(Faults faults) {
    for (Fault fault : kUnplayableOrder)
        if (faults.Has(fault)) return fault;
    return Fault::NotASquare;
}

std::string_view Reason(Fault fault) { return kWords[static_cast<int>(fault)].reason; }
std::string_view Sentence(Fault fault) { return kWords[static_cast<int>(fault)].sentence; }

void Replay::Reset() {
    ResetPosition(board_, hands_);
    ply_ = 0;
    lastTo_ = Square();
    sound_ = true;
    inCheck_ = false;
    kings_[First] = KingSquare(board_, First);
    kings_[Second] = KingSquare(board_, Second);
}

Faults Replay::Play(MoveCode code, PlayedMove& m) {
    const Side side = SideOfMove(ply_++);
    const DecodedMove d = DecodeMove(code);
    Faults faults;
    if (!d.to.OnBoard() || (!d.drop && !d.from.OnBoard())) faults |= Fault::NotASquare;
    if (d.drop && (d.dropKind < Pawn || d.dropKind > Rook)) faults |= Fault::NoSuchKind;
    if (!faults.Empty()) {
        lastTo_ = Square();
        sound_ = false;
        return faults;
    }
    const Cell piece = d.drop ? CodeOf(Piece(d.dropKind), side) : board_[d.from.Index()];
    // Field by field: a copy of the whole would be read back across the stores that made it.
    m.from = d.from;
    m.to = d.to;
    m.piece = piece;
    m.side = side;
    m.promote = d.promote;
    m.couldPromote = !d.drop && !d.promote && OwnedBy(piece, side) && CanPromote(piece) &&
                     TouchesFarCamp(side, d.from.Rank(), d.to.Rank());
    m.same = d.to == lastTo_;
    faults = Check(board_, hands_, m);
    // Any other move, and any move on a position that no game reaches, is judged on the whole board.
    const bool exposes =
        sound_ && !faults.Any(kUnplayable)
            ? ExposesKing(board_, m, kings_[side], inCheck_)
            : LeavesKingAttacked(board_, side, m.from.Index(), m.to.Index(), m.promote ? PromotedOf(piece) : piece);
    if (exposes) faults |= Fault::KingLeftAttacked;

    PlayOn(board_, hands_, m);
    lastTo_ = m.to;
    if (!sound_ || faults.Any(kUnplayable)) {
        sound_ = false;
    } else {
        if ((piece & 15) == King) kings_[side] = m.to.Index();
        inCheck_ = GivesCheck(board_, m, side, kings_[Opponent(side)]);
    }
    return faults;
}

void ReplayGame(const MoveBlock& block, ReplayedGame& game) {
    Replay replay;
    game.stored = StoredMoveCount(block);
    game.played = 0;
    for (int i = 0; i < game.stored; ++i) {
        const MoveCode code{block[2 * i], block[2 * i + 1]};
        PlayedMove& m = game.moves[game.played];
        const Faults faults = replay.Play(code, m);
        if (faults.Any(kUnplayable)) {
            game.stop = FirstUnplayable(faults);
            game.stopCode = code;
            return;
        }
        ++game.played;
    }
}

}  // namespace kumiban
