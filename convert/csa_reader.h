#pragma once
// Reads CSA records, versions 2 to 3.0, as game servers log them and programs save them. A line holds one
// statement, or several separated by commas (moves, times, special moves; names, header fields and
// comments take the whole line): the version (V2.2), the names (N+, N-), header fields ($START_TIME is the
// game's date; $EVENT, $SITE, $TIME_LIMIT and the rest are passed over), the starting position (PI with the
// pieces taken off written behind it, rows P1 to P9, pieces placed or put in hand by P+ and P-, 00AL), the
// side to move (+ or -), moves (+7776FU: source, destination, the piece after the move; 00 as the source
// for a drop; 7776FU, without the side, as a few programs export it, is the side's move by its parity), times (T12),
// special moves (%TORYO, ...), comments ('; one that tells the date, '開始日時： or '対局日：, gives it where
// $START_TIME does not; one that tells the result, a server's summary line or a まで line, decides it where no special
// move did). A line of "/" ends a game and the next one begins behind it; so does a version, a name or a position line
// met after a game's moves.
//
// Each game is handed on through GameReading with the names it gives (empty when it gives none), the
// result its end gives, and its moves played as written; a game that does not start from the even
// position with the first player to move is handed on not to be written (noted Handicap), its moves not
// played. Comments and times are noted as not stored.
#include <cstdint>
#include <string>
#include <string_view>

#include "board/position.h"
#include "convert/game_reading.h"
#include "convert/record_lines.h"

namespace kumiban {

// Whether a file's first bytes (Shift-JIS or UTF-8 text, with or without a byte-order mark) are a CSA
// record: they begin with the line 'CSA encoding=, or their first line that is neither empty nor a
// comment is a CSA statement.
bool LooksLikeCsa(std::string_view head);

class CsaReader final : public RecordLines {
public:
    explicit CsaReader(GameReading& game) : game_(game) {}
    void ReadLine(std::string_view line) override;
    void Finish() override { EndGame(); }

private:
    // How far the game being read has come.
    enum class Part : std::uint8_t { None, Opening, Moves, Ended };

    void Statement(std::string_view s);
    void Header(std::string_view line);
    void Comment(std::string_view text);
    void Position(std::string_view s);
    void PlacePieces(std::string_view pieces, Side side);
    void Move(std::string_view s);
    void Special(std::string_view word);
    void Told(GameResult result);
    void Open(bool startsRecord);
    bool Settle();
    void EndGame();

    GameReading& game_;
    Part part_ = Part::None;
    // The starting position as written; even until a position line says otherwise.
    Board board_{};
    Hands hands_{};
    bool positionWritten_ = false, secondFirst_ = false, oddPosition_ = false;
    bool settled_ = false, even_ = true;
    bool decided_ = false;     // a special move gave the result
    bool dated_ = false;       // $START_TIME gave the date
    std::string dateComment_;  // the date of a comment met before the game's first line
    UnstoredParts unstored_;
    int movesRead_ = 0;   // moves of the game read so far, stored or not: its parity is the side to move
    int lostOnLine_ = 0;  // moves behind the 256th on the line being read
};

}  // namespace kumiban
