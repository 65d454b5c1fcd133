#include "convert/ki2_reader.h"

#include "convert/move_lines.h"
#include "convert/text.h"

namespace kumiban {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text without the spaces (full-width ones too) and line ends around it.
std::string_view Trimmed(std::string_view s) {
    constexpr std::string_view kWideSpace = "\x81\x40";
    while (!s.empty() && (IsSpace(s.front()) || s.starts_with(kWideSpace))) s.remove_prefix(IsSpace(s.front()) ? 1 : 2);
    while (!s.empty() && (IsSpace(s.back()) || s.ends_with(kWideSpace))) s.remove_suffix(IsSpace(s.back()) ? 1 : 2);
    return s;
}

}  // namespace

std::optional<GameResult> MadeLineResult(std::string_view line) {
    if (!line.starts_with(lit::ResultLine)) return std::nullopt;
    if (FindTextFrom(line, 4, lit::FirstWins) != 0) return GameResult::FirstWon;
    if (FindTextFrom(line, 4, lit::SecondWins) != 0) return GameResult::SecondWon;
    return std::nullopt;
}

bool IsHandicapLine(std::string_view line) {
    if (!line.starts_with(lit::HandicapLine)) return false;
    const std::string_view value = Trimmed(line.substr(lit::HandicapLine.size()));
    return !value.empty() && value != lit::EvenGame;
}

void TakeSecondLine(std::string_view line, GameReading& game) {
    game.TakeSecondName(line.substr(lit::SecondLine.size()));
    game.StartMoves();
}

ReaderState Ki2Reader::Finish() {
    pieces_.Finish([this](std::string_view line) { ReadLine(line); });
    if (readerState_ != ReaderState::BeforeFirst) game_.EndGame(readerState_);
    return readerState_;
}

void Ki2Reader::ReadLine(std::string_view line) {
    if (TakeLine(line)) return;
    if (readerState_ >= ReaderState::TakingMoves)
        if (const std::optional<GameResult> result = MadeLineResult(line)) game_.SetResult(*result);
    if (game_.Noting()) NotePassed(line);
}

// The lines each state acts on; false for a line it passes over.
bool Ki2Reader::TakeLine(std::string_view line) {
    switch (readerState_) {
        case ReaderState::BeforeFirst:
            if (line.starts_with(lit::DateLine)) {
                game_.TakeDate(line.substr(lit::DateLine.size()));
                return true;
            }
            if (!line.starts_with(lit::FirstLine)) return false;
            game_.TakeFirstName(line.substr(lit::FirstLine.size()));
            readerState_ = ReaderState::AfterFirst;
            return true;
        case ReaderState::AfterFirst:
            if (!line.starts_with(lit::SecondLine)) return false;
            TakeSecondLine(line, game_);
            readerState_ = ReaderState::TakingMoves;
            return true;
        case ReaderState::TakingMoves:
            if (!line.starts_with(lit::FirstMark)) return false;
            if (TakeMoveLine(line, game_)) readerState_ = ReaderState::MovesEnded;
            return true;
        case ReaderState::MovesEnded: return false;
    }
    return false;
}

// What a passed line says for the report: a handicap header before the moves; a line beginning with △
// while moves are taken, a move line once they ended, and another game's 先手 line behind them.
void Ki2Reader::NotePassed(std::string_view line) {
    if (readerState_ < ReaderState::TakingMoves) {
        if (IsHandicapLine(line)) game_.NoteGame(GameNote::Handicap);
        return;
    }
    if (line.starts_with(lit::FirstLine)) game_.NoteGame(GameNote::MoreGames);
    const bool gote = line.starts_with(lit::SecondMark);
    if (readerState_ == ReaderState::TakingMoves) {
        if (gote) game_.NoteLost(LostRule::GoteLine, 1, CountMarks(line));
    } else if (gote || line.starts_with(lit::FirstMark)) {
        game_.NoteLost(game_.MovesFull() ? LostRule::Past256 : LostRule::AfterShortLine, 1, CountMarks(line));
    }
}

ReaderState ReadKi2Bytes(std::string_view bytes, GameState& state) {
    Ki2Reader reader(state);
    reader.Feed(bytes);
    return reader.Finish();
}

}  // namespace kumiban
