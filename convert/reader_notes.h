#pragma once
// What a reader hands on besides the game state it fills: each game as it ends (to be written, or not),
// and notes on what it read without taking (for a report). The batch run takes the games; the run report
// implements the notes (convert/run_report.h). A reading without a report has no notes, and the readers
// then do none of the work of noting.
#include <cstdint>
#include <string_view>

#include "board/flag_set.h"
#include "board/move_parser.h"

namespace kumiban {

// Notes on a game as a whole.
enum class GameNote : std::uint8_t {
    SecondLineMissing,  // a 先手： line and no 後手： line: second player and result are the game before's
    NoMoves,            // no move stored: the block is written with its end marker at slot 0
    Handicap,           // 手合割 other than 平手: replayed from the even position, or (lenient) not written
    MoreGames,          // a 先手： line after the moves began: the file goes on with another game
};
using GameNotes = FlagSet<GameNote, std::uint8_t>;

// Moves that the reading rules do not take.
enum class LostRule : std::uint8_t {
    PastSixth,       // marks on a move line behind its sixth move
    OutOfTurn,       // marks on a move line that the search for the other mark passed over
    AfterShortLine,  // move lines after a line of fewer than six moves, which ended the game's moves
    GoteLine,        // lines beginning with △ while moves were taken: no move line
    Past256,         // moves behind the 256th
};
inline constexpr int kLostRules = 5;

// Parts of a record that a game list entry and a move block have no place for: read past, not stored.
enum class Unstored : std::uint8_t {
    SideLines,  // variations (変化, a KIF line's +)
    Comments,   // comment lines (KIF * and **, CSA ')
    Times,      // the time each move took
};
using UnstoredParts = FlagSet<Unstored, std::uint8_t>;

// The fields of a game's header; a field the game's record did not set keeps what an earlier game (or the
// default) left in it.
enum class HeaderField : std::uint8_t {
    Date,  // year, month and day: carried when any of them was not set
    FirstName,
    SecondName,
    Result,
};
using HeaderFields = FlagSet<HeaderField, std::uint8_t>;

// A game at its end, while the game state holds it.
struct GameEnd {
    int moves = 0;           // moves it stored
    bool write = true;       // false for a game the format has no place for (a handicap, in the lenient reading)
    HeaderFields carried{};  // the fields that hold what came before this game
};

// Takes each game a reader has read.
class GameSink {
public:
    virtual void Take(const GameEnd& game) = 0;

protected:
    ~GameSink() = default;
};

// Notes on the game being read; the game they belong to is the next one handed to the GameSink.
class ReaderNotes {
public:
    virtual void NoteGame(GameNote note) = 0;
    // The move with the given index (from 0), as written behind its mark (Shift-JIS; it may run on over the
    // moves behind it on its line).
    virtual void NoteMove(int moveIndex, std::string_view written, MoveDoubts doubts) = 0;
    // `moves` marks on `lines` lines that the rule did not take, met when `after` moves were stored.
    virtual void NoteLost(LostRule rule, int after, int lines, int moves) = 0;
    virtual void NoteUnstored(Unstored part) = 0;

protected:
    ~ReaderNotes() = default;
};

}  // namespace kumiban
