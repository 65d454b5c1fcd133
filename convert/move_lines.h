#pragma once
// Takes the move lines of one KI2 game: up to six moves a line, each played on the game's own board and
// stored in the move block.
#include <string_view>

#include "convert/game_reading.h"

namespace kumiban {

inline constexpr int kMovesPerLine = 6;

// The move texts of a move line, in order: the first from byte 2, behind the line's ▲; each later one
// from behind the next mark (△ and ▲ in turn) found from where the text before it began; each runs to
// the line's end. At most six.
class MoveTexts {
public:
    explicit MoveTexts(std::string_view line) : line_(line) {}
    bool Next(std::string_view& text);
    // The line gave fewer than six moves.
    bool Short() const { return short_; }
    // Marks (▲ △) that gave no move: passed over by a search for the other one; behind the last move
    // taken when the line did not run short (behind its sixth, or behind the 256th of the game).
    int Passed() const { return passed_; }
    int Behind() const;

private:
    std::string_view line_;
    std::size_t start_ = 2;
    int taken_ = 0;
    int passed_ = 0;
    bool short_ = false;
};

// The marks ▲ and △ on a line, found byte by byte as the move texts are.
int CountMarks(std::string_view line);

// line begins with ▲. True when the game's moves end with it: it held fewer than six moves, or the
// 256th move was stored. With notes, also notes the line's marks that gave no move.
bool TakeMoveLine(std::string_view line, GameReading& game);

}  // namespace kumiban
