#pragma once
// Reads one KI2 game record into the game state: date and names into the header, moves into the move
// block, the result from a まで line. At most one game a file; the reader state never goes back. The
// reader is fed the file's bytes in pieces of any size and knows nothing of where they come from.
#include <optional>
#include <string_view>

#include "convert/game_reading.h"
#include "convert/game_state.h"
#include "convert/line_pieces.h"

namespace kumiban {

// The game, when the file gives one, goes to the hooks' GameSink at Finish. With notes, the reader also
// notes what it reads without taking: a handicap header, the lost moves of each rule, a game without a
// 後手： line or without moves, another game's 先手 line behind the moves. The notes change nothing of
// what it reads.
class Ki2Reader {
public:
    explicit Ki2Reader(GameState& state, const ReaderHooks& hooks = {}) : game_(state, hooks) {}

    void Feed(std::string_view bytes) {
        pieces_.Feed(bytes.data(), bytes.size(), [this](std::string_view line) { ReadLine(line); });
    }
    // The reader state at the end of the file: a game was read unless it is BeforeFirst.
    ReaderState Finish();

    // Handles one line piece (its text ends at its first NUL or at its end).
    void ReadLine(std::string_view line);
    ReaderState State() const { return readerState_; }
    const GameMoves& Game() const { return game_.Moves(); }

private:
    bool TakeLine(std::string_view line);
    void NotePassed(std::string_view line);

    GameReading game_;
    ReaderState readerState_ = ReaderState::BeforeFirst;
    LinePieces pieces_;
};

// A whole file's bytes at once.
ReaderState ReadKi2Bytes(std::string_view bytes, GameState& state);

// The winner a "まで" line names: "先手の勝ち" in it the first player, else "後手の勝ち" the second; nothing
// for any other line.
std::optional<GameResult> MadeLineResult(std::string_view line);

// A "手合割：" line that names another starting position than 平手.
bool IsHandicapLine(std::string_view line);

// A "後手：" line: the second player's name, and the game's moves begin from the even position with no
// result yet.
void TakeSecondLine(std::string_view line, GameReading& game);

}  // namespace kumiban
