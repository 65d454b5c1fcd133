#include "convert/lenient_reader.h"

#include "board/move_parser.h"
#include "convert/lenient_moves.h"
#include "convert/move_notes.h"
#include "convert/text.h"

namespace kumiban {
namespace {

constexpr std::string_view kVariation = "\x95\xCF\x89\xBB\x81\x46";  // 変化：
constexpr std::string_view kWideSpace = "\x81\x40";                  // 　

// A line whose first character, behind any spaces, is a move mark.
bool IsMoveLine(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line.substr(at).starts_with(kWideSpace)))
        at += line[at] == '\x81' ? 2 : 1;
    return at < line.size() && FindMark(line, at) == at;
}

// A board move from the source written behind it, (77), when that square holds a piece of the mover.
bool PlayWrittenSource(const LenientMove& m, GameMoves& game, MoveResult& result) {
    const int file = m.same ? result.toFile : m.toFile, rank = m.same ? result.toRank : m.toRank;
    if (!OnBoard(m.fromFile, m.fromRank) || !OnBoard(file, rank)) return false;
    const Side side = SideOfMove(game.moveIndex);
    const Cell piece = game.board[SquareIndex(m.fromFile, m.fromRank)];
    if (!OwnedBy(piece, side)) return false;
    const Cell kind = KindOf(piece);
    const bool promotes = m.promotes && kind != Gold && kind != 0 && !(piece & PromotedFlag);
    PlayMove(game.board, game.hands, side, SquareIndex(m.fromFile, m.fromRank), SquareIndex(file, rank), piece,
             promotes);
    result = {file, rank, m.fromFile, m.fromRank, promotes};
    return true;
}

int MarksFrom(std::string_view line, std::size_t at) {
    int marks = 0;
    for (; (at = FindMark(line, at)) != std::string_view::npos; at += 2) ++marks;
    return marks;
}

}  // namespace

void LenientReader::Feed(std::string_view bytes) {
    if (decided_) return Take(bytes);
    head_.append(bytes);
    if (head_.size() >= kHead) Decide(false);
}

void LenientReader::Finish() {
    if (!decided_) Decide(true);
    if (converter_) {
        converted_.clear();
        converter_->Finish(converted_);
        Take(converted_, false);
    }
    if (!line_.empty()) {
        const std::string last = std::move(line_);
        line_.clear();
        ReadLine(last);
    }
    EndGame();
}

void LenientReader::Decide(bool whole) {
    decided_ = true;
    guess_ = GuessEncoding(std::string_view(head_).substr(0, kHead), whole);
    const bool utf16 = guess_.encoding == TextEncoding::Utf16Le || guess_.encoding == TextEncoding::Utf16Be;
    if (guess_.encoding != TextEncoding::ShiftJis && (!utf16 || guess_.bom)) converter_.emplace(guess_.encoding);
    const std::string head = std::move(head_);
    head_.clear();
    Take(head);
}

void LenientReader::Take(std::string_view bytes, bool convert) {
    if (converter_ && convert) {
        converted_.clear();
        converter_->Convert(bytes, converted_);
        bytes = converted_;
    }
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) {
            line_.append(bytes);
            return;
        }
        if (line_.empty()) {
            ReadLine(bytes.substr(0, lf));
        } else {
            line_.append(bytes.substr(0, lf));
            const std::string line = std::move(line_);
            line_.clear();
            ReadLine(line);
        }
        bytes.remove_prefix(lf + 1);
    }
}

bool LenientReader::MovesBegun() const { return readerState_ == ReaderState::MovesEnded || movesSeen_; }

void LenientReader::ReadLine(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with('*') || line.starts_with('#') || line.starts_with('&')) return;
    // A header line met after a game's moves begins the next game.
    if (line.starts_with(lit::DateLine)) {
        if (MovesBegun()) EndGame();
        if (readerState_ == ReaderState::BeforeFirst) ScanDate(line.substr(lit::DateLine.size()), state_.header);
        return;
    }
    if (line.starts_with(lit::FirstLine)) {
        if (readerState_ != ReaderState::BeforeFirst) EndGame();
        CopyPlayerName(line.substr(lit::FirstLine.size()), state_.header.firstName);
        readerState_ = ReaderState::AfterFirst;
        return;
    }
    if (line.starts_with(lit::HandicapLine)) {
        if (MovesBegun()) EndGame();
        handicap_ |= IsHandicapLine(line);
        return;
    }
    switch (readerState_) {
        case ReaderState::BeforeFirst: return;
        case ReaderState::AfterFirst:
            if (line.starts_with(lit::SecondLine)) {
                TakeSecondLine(line, state_, moves_);
                readerState_ = ReaderState::TakingMoves;
            }
            return;
        case ReaderState::TakingMoves:
            if (line.starts_with(kVariation)) {
                readerState_ = ReaderState::MovesEnded;
                return;
            }
            if (IsMoveLine(line)) return TakeMoves(line);
            break;
        case ReaderState::MovesEnded:
            if (moves_.moveIndex == kMaxMoves && IsMoveLine(line)) game_.Lose(LostRule::Past256, kMaxMoves, 1, MarksFrom(line, 0));
            break;
    }
    if (line.starts_with(lit::ResultLine)) {
        ReadResultLine(line, state_.header);
        readerState_ = ReaderState::MovesEnded;
    }
}

void LenientReader::TakeMoves(std::string_view line) {
    movesSeen_ = true;
    for (std::size_t at = FindMark(line, 0); at != std::string_view::npos;) {
        const std::size_t next = FindMark(line, at + 2);
        if (readerState_ != ReaderState::TakingMoves) {
            if (moves_.moveIndex == kMaxMoves) game_.Lose(LostRule::Past256, kMaxMoves, 1, MarksFrom(line, at));
            return;
        }
        TakeMove(line.substr(at + 2, next == std::string_view::npos ? next : next - at - 2));
        at = next;
    }
}

void LenientReader::TakeMove(std::string_view text) {
    if (handicap_) return;  // not written: its moves are not played
    const LenientMove m = ReadLenientMove(text);
    if (m.ends) {
        const int mover = moves_.moveIndex % 2;  // 0: the first player is to move
        state_.header.result = m.winner == Winner::None ? 0 : m.winner == Winner::Mover ? mover + 1 : 2 - mover;
        readerState_ = ReaderState::MovesEnded;
        return;
    }
    if (m.text.empty()) return;  // a mark with no move behind it
    if (watcher_) watcher_->Before(moves_, state_.move, m.text);
    if (m.fromFile && PlayWrittenSource(m, moves_, state_.move)) {
        if (StoreMove(moves_, state_)) readerState_ = ReaderState::MovesEnded;
        return;
    }
    const MoveOutcome outcome = ParseMove(moves_.board, m.text, state_.move, moves_.moveIndex, moves_.hands);
    if (const std::uint8_t doubts = (m.fromFile ? kSourceNotMover : 0) | DoubtsOf(outcome))
        NoteMove(game_, moves_.moveIndex, text, doubts);
    if (StoreMove(moves_, state_)) readerState_ = ReaderState::MovesEnded;
}

void LenientReader::EndGame() {
    if (readerState_ == ReaderState::AfterFirst) game_.notes |= kSecondLineMissing;
    if (readerState_ >= ReaderState::TakingMoves) {
        game_.moves = moves_.moveIndex;
        if (!handicap_ && moves_.moveIndex == 0) game_.notes |= kNoMoves;
    }
    if (readerState_ != ReaderState::BeforeFirst) {
        if (handicap_) game_.notes |= kHandicap;
        ++gamesRead_;
        games_.Take(game_, !handicap_);
    }
    game_ = {};
    readerState_ = ReaderState::BeforeFirst;
    handicap_ = movesSeen_ = false;
}

}  // namespace kumiban
