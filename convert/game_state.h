#pragma once
// What a front end keeps for as long as it lives and hands to every batch run: nothing here is reset
// between files or runs except the move block, which each run clears once at its start.
#include <array>
#include <cstdint>
#include <ctime>

#include "board/position.h"
#include "convert/game_files.h"

namespace kumiban {

// A game's result as the game entry stores it.
enum class GameResult : std::int32_t { None = 0, FirstWon = 1, SecondWon = 2 };

// Who wins by a result written in place of a move (投了, 反則勝ち, ...), seen from the side to move.
enum class Winner : std::uint8_t { None, Mover, Opponent };

constexpr GameResult ResultFor(Winner winner, Side mover) {
    if (winner == Winner::None) return GameResult::None;
    return (winner == Winner::Mover) == (mover == First) ? GameResult::FirstWon : GameResult::SecondWon;
}

struct GameHeader {
    char firstName[16] = {};  // Shift-JIS, at most 12 bytes and a NUL; the tail is never cleared
    char secondName[16] = {};
    int32_t year = 0, month = 0, day = 0;
    GameResult result = GameResult::None;
};

struct GameState {
    GameHeader header;
    MoveResult move;
    MoveBlock moveBlock{};
};

// Today's date in Japan (UTC+9) at the given time, as the default date of a game.
void SetDefaultDate(GameHeader& header, std::time_t now);

}  // namespace kumiban
