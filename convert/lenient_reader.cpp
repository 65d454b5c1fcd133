#include "convert/lenient_reader.h"

#include <algorithm>

#include "board/rules.h"
#include "convert/ki2_reader.h"
#include "convert/lenient_moves.h"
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

int MarksFrom(std::string_view line, std::size_t at) {
    int marks = 0;
    for (; (at = FindMark(line, at)) != std::string_view::npos; at += 2) ++marks;
    return marks;
}

}  // namespace

bool PlayWrittenSource(const LenientMove& m, GameMoves& game, MoveResult& result) {
    const int file = m.same ? result.toFile : m.toFile, rank = m.same ? result.toRank : m.toRank;
    if (!OnBoard(m.fromFile, m.fromRank) || !OnBoard(file, rank)) return false;
    const Side side = SideOfMove(game.moveIndex);
    const Cell piece = game.board[SquareIndex(m.fromFile, m.fromRank)];
    if (!OwnedBy(piece, side)) return false;
    const bool promotes = m.promotes && CanPromote(piece);
    PlayMove(game.board, game.hands, side, SquareIndex(m.fromFile, m.fromRank), SquareIndex(file, rank), piece,
             promotes);
    result = {file, rank, m.fromFile, m.fromRank, promotes};
    return true;
}

void LenientReader::Feed(std::string_view bytes) {
    if (decided_) return Take(bytes);
    head_.append(bytes);
    if (head_.size() >= kHead) Decide();
}

void LenientReader::Finish() {
    if (!decided_) Decide();
    if (converter_) {
        converted_.clear();
        converter_->Finish(converted_);
        Split(converted_);
    }
    if (!line_.empty()) {
        const std::string last = std::move(line_);
        line_.clear();
        Line(last);
    }
    records_->Finish();
}

void LenientReader::Decide() {
    decided_ = true;
    const std::string_view head = std::string_view(head_).substr(0, kHead);
    guess_ = GuessEncoding(head);
    // A CSA record that says it is UTF-8 and holds nothing but ASCII in the bytes looked at.
    if (guess_.encoding == TextEncoding::ShiftJis && head.starts_with("'CSA encoding=UTF-8") &&
        std::all_of(head.begin(), head.end(), [](char c) { return (c & 0x80) == 0; }))
        guess_.encoding = TextEncoding::Utf8;
    const bool utf16 = guess_.encoding == TextEncoding::Utf16Le || guess_.encoding == TextEncoding::Utf16Be;
    if (guess_.encoding != TextEncoding::ShiftJis && (!utf16 || guess_.bom)) converter_.emplace(guess_.encoding);
    const std::string bytes = std::move(head_);
    head_.clear();
    Take(bytes);
}

void LenientReader::Take(std::string_view bytes, bool convert) {
    if (converter_ && convert) {
        converted_.clear();
        converter_->Convert(bytes, converted_);
        bytes = converted_;
    }
    if (!records_) records_ = LooksLikeCsa(bytes) ? static_cast<RecordLines*>(&csa_) : &ki2_;
    Split(bytes);
}

// Lines up to each line feed, or pieces of kLineCap bytes of a longer one; the part of a line that the
// next bytes go on with is held.
void LenientReader::Split(std::string_view text) {
    while (!text.empty()) {
        const std::size_t room = kLineCap - line_.size();
        const std::size_t lf = text.substr(0, room + 1).find('\n');
        const std::size_t take = lf == std::string_view::npos ? std::min(room, text.size()) : lf;
        if (lf == std::string_view::npos && take < room) {
            line_.append(text);
            return;
        }
        if (line_.empty()) {
            Line(text.substr(0, take));
        } else {
            line_.append(text.substr(0, take));
            const std::string line = std::move(line_);
            line_.clear();
            Line(line);
        }
        text.remove_prefix(lf == std::string_view::npos ? take : take + 1);
    }
}

void LenientReader::Line(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    records_->ReadLine(line);
}

bool LenientKi2Reader::MovesBegun() const { return readerState_ == ReaderState::MovesEnded || movesSeen_; }

void LenientKi2Reader::ReadLine(std::string_view line) {
    if (line.starts_with('*') || line.starts_with('#') || line.starts_with('&')) return;
    // A header line met after a game's moves begins the next game.
    if (line.starts_with(lit::DateLine)) {
        if (MovesBegun()) EndGame();
        if (readerState_ == ReaderState::BeforeFirst) game_.TakeDate(line.substr(lit::DateLine.size()));
        return;
    }
    if (line.starts_with(lit::FirstLine)) {
        if (readerState_ != ReaderState::BeforeFirst) EndGame();
        game_.TakeFirstName(line.substr(lit::FirstLine.size()));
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
                TakeSecondLine(line, game_);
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
            if (game_.MovesFull() && IsMoveLine(line)) game_.NoteLost(LostRule::Past256, 1, MarksFrom(line, 0));
            break;
    }
    if (line.starts_with(lit::ResultLine)) {
        if (const std::optional<GameResult> result = MadeLineResult(line)) game_.SetResult(*result);
        readerState_ = ReaderState::MovesEnded;
    }
}

void LenientKi2Reader::TakeMoves(std::string_view line) {
    movesSeen_ = true;
    for (std::size_t at = FindMark(line, 0); at != std::string_view::npos;) {
        const std::size_t next = FindMark(line, at + 2);
        if (readerState_ != ReaderState::TakingMoves) {
            if (game_.MovesFull()) game_.NoteLost(LostRule::Past256, 1, MarksFrom(line, at));
            return;
        }
        TakeMove(line.substr(at + 2, next == std::string_view::npos ? next : next - at - 2));
        at = next;
    }
}

void LenientKi2Reader::TakeMove(std::string_view text) {
    if (handicap_) return;  // not written: its moves are not played
    const LenientMove m = ReadLenientMove(text);
    if (m.ends) {
        game_.SetResult(ResultFor(m.winner, SideOfMove(game_.MoveIndex())));
        readerState_ = ReaderState::MovesEnded;
        return;
    }
    if (m.text.empty()) return;  // a mark with no move behind it
    if (game_.TakeWrittenMove(m, text)) readerState_ = ReaderState::MovesEnded;
}

void LenientKi2Reader::EndGame() {
    if (readerState_ != ReaderState::BeforeFirst) {
        if (handicap_) game_.NoteGame(GameNote::Handicap);
        game_.EndGame(readerState_, !handicap_);
    }
    readerState_ = ReaderState::BeforeFirst;
    handicap_ = movesSeen_ = false;
}

}  // namespace kumiban
