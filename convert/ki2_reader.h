#pragma once
// Reads one KI2 game record into the game state: date and names into the header, moves into the move
// block, the result from a まで line. At most one game a file; the reader state never goes back. The
// reader is fed the file's bytes in pieces of any size and knows nothing of where they come from.
#include <cstdint>
#include <string_view>

#include "convert/game_state.h"
#include "convert/line_pieces.h"
#include "convert/move_lines.h"
#include "convert/run_report.h"

namespace kumiban {

enum class ReaderState : std::uint8_t {
    BeforeFirst,  // no 先手： line yet: no game
    AfterFirst,   // 先手： read, no 後手： line yet
    TakingMoves,
    MovesEnded,
};

// With a game report, the reader also notes what it reads without taking (see GameReport): a handicap
// header, the lost moves of each rule, a game without a 後手： line or without moves, another game's 先手
// line behind the moves. The notes change nothing of what it reads.
class Ki2Reader {
public:
    explicit Ki2Reader(GameState& state, MoveWatcher* watcher = nullptr, GameReport* report = nullptr)
        : state_(state), watcher_(watcher), report_(report) {}

    void Feed(std::string_view bytes) {
        pieces_.Feed(bytes.data(), bytes.size(), [this](std::string_view line) { ReadLine(line); });
    }
    // The reader state at the end of the file: a game was read unless it is BeforeFirst.
    ReaderState Finish() {
        pieces_.Finish([this](std::string_view line) { ReadLine(line); });
        if (report_) NoteGame();
        return readerState_;
    }

    // Handles one line piece (its text ends at its first NUL or at its end).
    void ReadLine(std::string_view line);
    ReaderState State() const { return readerState_; }
    const GameMoves& Game() const { return moves_; }

private:
    void NoteOtherLine(std::string_view line);
    void NoteLostLine(std::string_view line);
    void NoteGame();

    GameState& state_;
    MoveWatcher* watcher_;
    GameReport* report_;
    ReaderState readerState_ = ReaderState::BeforeFirst;
    GameMoves moves_;
    LinePieces pieces_;
};

// A whole file's bytes at once.
ReaderState ReadKi2Bytes(std::string_view bytes, GameState& state);

// A "まで" line: "先手の勝ち" in it sets the result to 1, else "後手の勝ち" to 2; any other line changes nothing.
void ReadResultLine(std::string_view line, GameHeader& header);

// A "手合割：" line that names another starting position than 平手.
bool IsHandicapLine(std::string_view line);

// Copies a name of at most 12 bytes, never half a two-byte character, ending at the first byte that is
// no Shift-JIS character; a NUL follows it. The holder's bytes behind that NUL are left alone.
void CopyPlayerName(std::string_view text, char (&holder)[16]);

// A "後手：" line: the second player's name, and the game's moves begin from the even position with no
// result yet.
void TakeSecondLine(std::string_view line, GameState& state, GameMoves& moves);

// Scans "%d/%d/%d" into year, month, day; fields the scan does not reach, or whose number does not fit
// 32 bits, keep their values.
void ScanDate(std::string_view text, GameHeader& header);

}  // namespace kumiban
