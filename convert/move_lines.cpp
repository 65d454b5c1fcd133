#include "convert/move_lines.h"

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

bool TakeMoveLine(std::string_view line, GameReading& game) {
    MoveTexts texts(line);
    bool ended = false;
    for (std::string_view text; !ended && texts.Next(text);) ended = game.TakeMove(text, text);
    if (game.Noting()) {
        if (const int passed = texts.Passed()) game.NoteLost(LostRule::OutOfTurn, 1, passed);
        if (const int behind = texts.Behind())
            game.NoteLost(game.MovesFull() ? LostRule::Past256 : LostRule::PastSixth, 1, behind);
    }
    return ended || texts.Short();
}

}  // namespace kumiban
