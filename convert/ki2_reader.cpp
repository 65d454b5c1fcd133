#include "convert/ki2_reader.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "board/sjis.h"
#include "convert/text.h"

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

// The text without the spaces (full-width ones too) and line ends around it.
std::string_view Trimmed(std::string_view s) {
    constexpr std::string_view kWideSpace = "\x81\x40";
    while (!s.empty() && (IsSpace(s.front()) || s.starts_with(kWideSpace))) s.remove_prefix(IsSpace(s.front()) ? 1 : 2);
    while (!s.empty() && (IsSpace(s.back()) || s.ends_with(kWideSpace))) s.remove_suffix(IsSpace(s.back()) ? 1 : 2);
    return s;
}

}  // namespace

void ReadResultLine(std::string_view line, GameHeader& header) {
    if (!line.starts_with(lit::ResultLine)) return;
    if (FindTextFrom(line, 4, lit::FirstWins) != 0)
        header.result = 1;
    else if (FindTextFrom(line, 4, lit::SecondWins) != 0)
        header.result = 2;
}

bool IsHandicapLine(std::string_view line) {
    if (!line.starts_with(lit::HandicapLine)) return false;
    const std::string_view value = Trimmed(line.substr(lit::HandicapLine.size()));
    return !value.empty() && value != lit::EvenGame;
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

void TakeSecondLine(std::string_view line, GameState& state, GameMoves& moves) {
    CopyPlayerName(line.substr(lit::SecondLine.size()), state.header.secondName);
    StartGameMoves(moves);
    state.header.result = 0;
}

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

void Ki2Reader::ReadLine(std::string_view line) {
    switch (readerState_) {
        case ReaderState::BeforeFirst:
            if (line.starts_with(lit::DateLine)) {
                ScanDate(line.substr(lit::DateLine.size()), state_.header);
            } else if (line.starts_with(lit::FirstLine)) {
                CopyPlayerName(line.substr(lit::FirstLine.size()), state_.header.firstName);
                readerState_ = ReaderState::AfterFirst;
            } else if (report_ && IsHandicapLine(line)) {
                report_->notes |= kHandicap;
            }
            return;
        case ReaderState::AfterFirst:
            if (line.starts_with(lit::SecondLine)) {
                TakeSecondLine(line, state_, moves_);
                readerState_ = ReaderState::TakingMoves;
            } else if (report_ && IsHandicapLine(line)) {
                report_->notes |= kHandicap;
            }
            return;
        case ReaderState::TakingMoves:
            if (line.starts_with(lit::FirstMark)) {
                if (TakeMoveLine(line, moves_, state_, watcher_, report_)) readerState_ = ReaderState::MovesEnded;
            } else if (report_) {
                NoteOtherLine(line);
            }
            break;
        case ReaderState::MovesEnded:
            if (report_) NoteLostLine(line);
    }
    ReadResultLine(line, state_.header);
}

// A line beginning with △ while moves are taken, or the 先手 line of another game.
void Ki2Reader::NoteOtherLine(std::string_view line) {
    if (line.starts_with(lit::SecondMark)) report_->Lose(LostRule::GoteLine, moves_.moveIndex, 1, CountMarks(line));
    if (line.starts_with(lit::FirstLine)) report_->notes |= kMoreGames;
}

// A move line once the moves have ended, or a line beginning with △ then.
void Ki2Reader::NoteLostLine(std::string_view line) {
    if (line.starts_with(lit::FirstLine)) report_->notes |= kMoreGames;
    if (!line.starts_with(lit::FirstMark) && !line.starts_with(lit::SecondMark)) return;
    report_->Lose(moves_.moveIndex == kMaxMoves ? LostRule::Past256 : LostRule::AfterShortLine, moves_.moveIndex, 1,
                  CountMarks(line));
}

void Ki2Reader::NoteGame() {
    if (readerState_ == ReaderState::AfterFirst) report_->notes |= kSecondLineMissing;
    if (readerState_ < ReaderState::TakingMoves) return;
    report_->moves = moves_.moveIndex;
    if (moves_.moveIndex == 0) report_->notes |= kNoMoves;
}

ReaderState ReadKi2Bytes(std::string_view bytes, GameState& state) {
    Ki2Reader reader(state);
    reader.Feed(bytes);
    return reader.Finish();
}

}  // namespace kumiban
