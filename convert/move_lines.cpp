#include "convert/move_lines.h"

#include "board/move_parser.h"
#include "convert/move_code.h"
#include "convert/move_notes.h"
#include "convert/text.h"

namespace kumiban {

bool MoveTexts::Next(std::string_view& text) {
    if (short_ || taken_ == kMovesPerLine) return false;
    if (taken_ > 0) {
        // The first mark due from where the text before began, byte by byte; the other mark on the way
        // is passed over.
        const char due = (taken_ % 2 ? lit::SecondMark : lit::FirstMark)[1];
        const char other = (taken_ % 2 ? lit::FirstMark : lit::SecondMark)[1];
        std::size_t at = line_.find(lit::FirstMark[0], start_);
        for (; at != std::string_view::npos && at + 1 < line_.size(); at = line_.find(lit::FirstMark[0], at + 1)) {
            if (line_[at + 1] == due) break;
            passed_ += line_[at + 1] == other;
        }
        if (at == std::string_view::npos || at + 1 >= line_.size()) {
            short_ = true;
            return false;
        }
        start_ = at + 2;
    }
    ++taken_;
    text = line_.substr(start_);
    return true;
}

int MoveTexts::Behind() const { return short_ ? 0 : CountMarks(line_.substr(start_)); }

int CountMarks(std::string_view line) {
    int marks = 0;
    for (std::size_t at = line.find('\x81'); at != std::string_view::npos && at + 1 < line.size();
         at = line.find('\x81', at + 1)) {
        if (line[at + 1] == lit::FirstMark[1] || line[at + 1] == lit::SecondMark[1]) ++marks, ++at;
    }
    return marks;
}

void StartGameMoves(GameMoves& moves) {
    ResetPosition(moves.board, moves.hands);
    moves.moveIndex = 0;
}

bool StoreMove(GameMoves& moves, GameState& state) {
    const MoveCode code = EncodeMove(state.move);
    state.moveBlock[2 * moves.moveIndex] = code[0];
    state.moveBlock[2 * moves.moveIndex + 1] = code[1];
    if (++moves.moveIndex == kMaxMoves) return true;
    state.moveBlock[2 * moves.moveIndex] = 0;
    return false;
}

bool TakeMoveLine(std::string_view line, GameMoves& moves, GameState& state, MoveWatcher* watcher,
                  GameReport* report) {
    MoveTexts texts(line);
    bool ended = false;
    for (std::string_view text; !ended && texts.Next(text);) {
        if (watcher) watcher->Before(moves, state.move, text);
        const MoveOutcome outcome = ParseMove(moves.board, text, state.move, moves.moveIndex, moves.hands);
        if (report)
            if (const std::uint8_t doubts = DoubtsOf(outcome)) NoteMove(*report, moves.moveIndex, text, doubts);
        ended = StoreMove(moves, state);
    }
    if (report) {
        if (const int passed = texts.Passed()) report->Lose(LostRule::OutOfTurn, moves.moveIndex, 1, passed);
        if (const int behind = texts.Behind())
            report->Lose(moves.moveIndex == kMaxMoves ? LostRule::Past256 : LostRule::PastSixth, moves.moveIndex, 1,
                         behind);
    }
    return ended || texts.Short();
}

}  // namespace kumiban
