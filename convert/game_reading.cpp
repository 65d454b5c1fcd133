#include "convert/game_reading.h"

#include <climits>
#include <cstring>

#include "board/rules.h"
#include "board/sjis.h"
#include "convert/lenient_moves.h"

namespace kumiban {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One "%d": leading white space, an optional sign, at least one digit. False when there is no number or
// it does not fit 32 bits; pos is then meaningless.
bool ScanInt(std::string_view text, std::size_t& pos, int32_t& out) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos >= text.size() || !IsDigit(text[pos])) return false;
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t{INT32_MIN} : INT32_MAX;
    bool fits = true;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > limit) {
            fits = false;
            value = limit;  // keep consuming digits without overflowing
        }
    }
    if (!fits) return false;
    out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

}  // namespace

void CopyPlayerName(std::string_view text, char (&holder)[16]) {
    std::size_t n = 0;
    while (n < text.size()) {
        const int width = SjisWidth(static_cast<unsigned char>(text[n]));
        if (width == 0 || n + width > 12 || n + width > text.size()) break;
        std::memcpy(holder + n, text.data() + n, width);
        n += width;
    }
    holder[n] = '\0';
}

void ScanDate(std::string_view text, GameHeader& header) {
    std::size_t pos = 0;
    int32_t* fields[] = {&header.year, &header.month, &header.day};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && (pos >= text.size() || text[pos++] != '/')) return;
        int32_t value;
        if (!ScanInt(text, pos, value)) return;
        *fields[i] = value;
    }
}

void GameReading::TakeDate(std::string_view text) { ScanDate(text, state_.header); }
void GameReading::TakeFirstName(std::string_view text) { CopyPlayerName(text, state_.header.firstName); }
void GameReading::TakeSecondName(std::string_view text) { CopyPlayerName(text, state_.header.secondName); }

void GameReading::StartMoves() {
    ResetPosition(moves_.board, moves_.hands);
    moves_.moveIndex = 0;
    state_.header.result = GameResult::None;
}

bool GameReading::TakeWrittenMove(const LenientMove& move, std::string_view written) {
    if (!move.fromFile) return TakeMove(move.text, written);
    if (hooks_.watcher) hooks_.watcher->Before(moves_, state_.move, move.text);
    if (PlayWrittenSource(move, moves_, state_.move)) return StoreMove();
    return ParseAndStore(move.text, written, MoveDoubt::SourceNotMover);
}

bool GameReading::TakeSquareMove(const SquareMove& m, std::string_view written) {
    MoveResult& r = state_.move;
    if (hooks_.watcher) hooks_.watcher->Before(moves_, r, written);
    const int toFile = m.toFile ? m.toFile : r.toFile, toRank = m.toFile ? m.toRank : r.toRank;
    const bool drop = m.fromFile == 0;
    const Side side = SideOfMove(moves_.moveIndex);
    MoveDoubts doubts;
    if (!OnBoard(toFile, toRank) || (!drop && !OnBoard(m.fromFile, m.fromRank)) || m.piece < Pawn ||
        m.piece > Dragon || (drop && m.piece > Rook)) {
        r.toFile = toFile, r.toRank = toRank, r.promote = 0;
        doubts = MoveDoubt::Unresolved;
    } else if (drop) {
        if (moves_.hands[HandIndex(side, m.piece)] <= 0) doubts = MoveDoubt::NotAsWritten;
        PlayDrop(moves_.board, moves_.hands, side, CodeOf(Piece(m.piece), side), SquareIndex(toFile, toRank));
        r = {toFile, toRank, 0, m.piece, 0};
    } else {
        const Cell code = CodeOf(Piece(m.piece), side);
        const int from = SquareIndex(m.fromFile, m.fromRank);
        const bool canPromote = CanPromote(code);
        if (moves_.board[from] != code || (m.promote && !canPromote)) doubts = MoveDoubt::NotAsWritten;
        const bool promote = m.promote && canPromote;
        PlayMove(moves_.board, moves_.hands, side, from, SquareIndex(toFile, toRank), code, promote);
        r = {toFile, toRank, m.fromFile, m.fromRank, promote};
    }
    if (doubts && hooks_.notes) hooks_.notes->NoteMove(moves_.moveIndex, written, doubts);
    return StoreMove();
}

void GameReading::EndGame(ReaderState state, bool write) {
    const int moves = state >= ReaderState::TakingMoves ? moves_.moveIndex : 0;
    if (state == ReaderState::AfterFirst) NoteGame(GameNote::SecondLineMissing);
    if (state >= ReaderState::TakingMoves && write && moves == 0) NoteGame(GameNote::NoMoves);
    ++gamesRead_;
    if (hooks_.games) hooks_.games->Take({moves, write});
}

}  // namespace kumiban
