#pragma once
// Reads KIF records, as the common game programs and export --to kif write them, fed as Shift-JIS lines
// by the lenient reading (convert/lenient_reader.h):
//   # ---- 棋譜ファイル ----            file comments, passed over
//   開始日時：2024/01/02(火) 10:00:00   header lines KEY：value (any key; values may be padded with spaces)
//   手合割：平手　　
//   先手：甲                            (or 下手), 後手：乙 (or 上手)
//   手数----指手---------消費時間--     (may be left out)
//      1 ７六歩(77)   ( 0:16/00:00:16)  the move number, the move, its source, a time, + where a side line starts
//      2 同　歩(33)
//      3 ５五角打
//      4 投了                           a result written as a move (投了, 千日手, 反則勝ち, ...)
//   まで3手で先手の勝ち
//   *comment, **comment, &bookmark      read past, noted as not stored
//   変化：3手                           side lines, read past to the next game
// A board diagram in the header (後手の持駒：, |v香v桂…|一, 先手番) that is the standard start is an even
// game, also under 手合割：その他; any other diagram, pieces in hand, 手合割 other than 平手 (or その他 with
// no diagram of the standard start) or the second player to move make a game
// the format has no place for, which is read past and handed on not to be written. A header line after a
// game's moves starts the next game. Moves are played as written: the source (77) moves the piece named,
// and where the board does not bear that out the move is noted; a board move without a source is found
// from its notation.
#include <cstdint>
#include <string_view>

#include "convert/game_reading.h"
#include "convert/reader_notes.h"
#include "convert/record_lines.h"

namespace kumiban {

// A move line: the move number (at most 5 digits, half-width or full-width, behind any spaces) and the text behind the
// spaces that follow it. False for any other line.
bool SplitKifMoveLine(std::string_view line, int& number, std::string_view& move);

// A move text that begins as a KIF move does: a destination (a digit and a rank, or 同) or a result word,
// behind an optional mark.
bool LooksLikeKifMove(std::string_view move);

class KifReader final : public RecordLines {
public:
    explicit KifReader(GameReading& game) : game_(game) {}
    void ReadLine(std::string_view line) override;
    void Finish() override { EndGame(); }

private:
    enum class Part : std::uint8_t {
        Between,    // no game open
        Header,     // a game open, before its moves
        Moves,      // taking moves
        Ended,      // the moves ended: a result written as a move, a まで line
        SideLines,  // behind a 変化： line
    };
    // Header keys that, met twice, begin another game.
    enum Key : std::uint8_t {
        DateKey = 1,
        FirstKey = 2,
        SecondKey = 4,
        HandicapKey = 8,
        TableKey = 16,
        GameDateKey = 32,
    };

    bool TakeHeaderLine(std::string_view line);
    bool TakeDiagramLine(std::string_view line);
    void TakeMoveLine(int number, std::string_view move);
    void TakeMove(int number, std::string_view move);
    void BeginMoves();
    void Open();
    // Starts a game's header where none is open, or the next game where this one's moves began or the key
    // was already met.
    void OpenFor(unsigned key);
    void EndGame();

    GameReading& game_;
    Part part_ = Part::Between;
    unsigned keys_ = 0;         // the Keys met in this game
    bool byStartDate_ = false;  // the date came from 開始日時, which 対局日 does not replace
    bool handicap_ = false;     // not written, its moves not played
    bool drawn_ = false;        // 手合割：その他: the board diagram decides
    bool decided_ = false;      // a result written as a move ended the game: a まで line does not change it
    std::uint16_t rowsSeen_ = 0, rowsStandard_ = 0;  // board diagram rows (bit r for rank r)
};

}  // namespace kumiban
