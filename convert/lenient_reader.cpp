#include "convert/lenient_reader.h"

#include <algorithm>

#include "board/rules.h"
#include "convert/ki2_reader.h"
#include "convert/lenient_moves.h"
#include "convert/result_words.h"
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
    const std::string head = std::move(head_);
    head_.clear();
    const std::string_view first = std::string_view(head).substr(0, kHead);
    // Bytes without a mark are told UTF-8 by converting them, which stops at the first byte that is no
    // UTF-8 (the first character beyond ASCII of Shift-JIS text, most often): text in UTF-8 is gone
    // through once.
    std::optional<ShiftJisConverter> utf8;
    converted_.clear();
    if (const std::optional<EncodingGuess> marked = MarkedEncoding(first)) {
        guess_ = *marked;
    } else {
        utf8.emplace(TextEncoding::Utf8);
        if (!utf8->ConvertUtf8(first, converted_)) utf8.reset();
        guess_ = {utf8 && utf8->BeyondAscii() ? TextEncoding::Utf8 : TextEncoding::ShiftJis, false};
    }
    // A CSA record that says it is UTF-8 and holds nothing but ASCII in the bytes looked at.
    if (guess_.encoding == TextEncoding::ShiftJis && first.starts_with("'CSA encoding=UTF-8") &&
        std::all_of(first.begin(), first.end(), [](char c) { return (c & 0x80) == 0; }))
        guess_.encoding = TextEncoding::Utf8;
    const bool utf16 = guess_.encoding == TextEncoding::Utf16Le || guess_.encoding == TextEncoding::Utf16Be;
    std::string_view text = head;
    if (guess_.encoding == TextEncoding::Utf8 && utf8) {
        converter_ = std::move(utf8);
        converter_->Convert(std::string_view(head).substr(first.size()), converted_);
        text = converted_;
    } else if (guess_.encoding != TextEncoding::ShiftJis && (!utf16 || guess_.bom)) {
        converter_.emplace(guess_.encoding);
        converted_.clear();
        converter_->Convert(head, converted_);
        text = converted_;
    }
    format_ = RecordFormatOf(text.substr(0, kHead));
    switch (format_) {
        case RecordFormat::Ki2: records_ = &ki2_; break;
        case RecordFormat::Kif: records_ = &kif_; break;
        case RecordFormat::Csa: records_ = &csa_; break;
    }
    Split(text);
}

void LenientReader::Take(std::string_view bytes, bool convert) {
    if (converter_ && convert) {
        converted_.clear();
        converter_->Convert(bytes, converted_);
        bytes = converted_;
    }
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

void LenientKi2Reader::ReadLine(std::string_view line) {
    if (line.starts_with('#')) return;
    if (line.starts_with('*') || line.starts_with('&')) return game_.NoteUnstored(Unstored::Comments);
    // A header line met after a game's moves begins the next game.
    const bool begun = movesSeen_ || ended_;
    if (line.starts_with(lit::DateLine)) {
        if (begun) EndGame();
        if (!open_) Open();
        if (!dateSeen_) game_.TakeWrittenDate(line.substr(lit::DateLine.size()));
        dateSeen_ = true;
        return;
    }
    if (line.starts_with(lit::FirstLine)) {
        if (begun || firstSeen_) EndGame();
        if (!open_) Open();
        game_.TakeFirstName(line.substr(lit::FirstLine.size()));
        firstSeen_ = true;
        return;
    }
    if (line.starts_with(lit::HandicapLine)) {
        if (begun) EndGame();
        if (!open_) Open();
        handicap_ |= IsHandicapLine(line);
        return;
    }
    if (line.starts_with(lit::SecondLine) && !begun) {
        if (!open_) Open();
        if (!secondSeen_) game_.TakeSecondName(line.substr(lit::SecondLine.size()));
        secondSeen_ = true;
        return;
    }
    if (!ended_) {
        if (line.starts_with(kVariation)) {
            if (!open_) return;
            ended_ = true;
            return game_.NoteUnstored(Unstored::SideLines);
        }
        if (IsMoveLine(line)) {
            if (!open_) Open();
            return TakeMoves(line);
        }
    } else if (game_.MovesFull() && IsMoveLine(line)) {
        game_.NoteLost(LostRule::Past256, 1, MarksFrom(line, 0));
    }
    if (open_ && line.starts_with(lit::ResultLine)) {
        if (!decided_)
            if (const std::optional<GameResult> result = SummaryLineResult(line)) game_.SetResult(*result);
        ended_ = true;
    }
}

void LenientKi2Reader::Open() {
    open_ = true;
    game_.StartMoves();
    game_.TakeFirstName({});
    game_.TakeSecondName({});
}

void LenientKi2Reader::TakeMoves(std::string_view line) {
    movesSeen_ = true;
    for (std::size_t at = FindMark(line, 0); at != std::string_view::npos;) {
        const std::size_t next = FindMark(line, at + 2);
        if (ended_) {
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
        decided_ = ended_ = true;
        return;
    }
    if (m.text.empty()) return;  // a mark with no move behind it
    if (game_.TakeWrittenMove(m, text)) ended_ = true;
}

void LenientKi2Reader::EndGame() {
    if (open_) {
        if (handicap_) game_.NoteGame(GameNote::Handicap);
        game_.EndGame(ReaderState::MovesEnded, !handicap_);
    }
    open_ = firstSeen_ = secondSeen_ = dateSeen_ = movesSeen_ = ended_ = handicap_ = decided_ = false;
}

}  // namespace kumiban
