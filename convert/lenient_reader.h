#pragma once
// Reads records as other programs write them, where the batch run is asked to. LenientReader takes a
// file's bytes in pieces: its encoding is judged on the first 64 KiB (or the whole file), UTF-8 (with or
// without a byte-order mark) and UTF-16 with one are turned into Shift-JIS, and the text is cut into
// lines (without their line ends; a line longer than 64 KiB arrives in pieces of 64 KiB, each a line of
// its own), which go to the reader of the file's record format, chosen by the first 64 KiB of its text
// (convert/record_format.h): KI2 (LenientKi2Reader), KIF (convert/kif_reader.h) or CSA
// (convert/csa_reader.h). Every record reader fills the game state through one GameReading, which hands
// each game on as it ends.
//
// LenientKi2Reader takes KI2 as other programs write it: the marks, spellings, digits and sources that
// lenient_moves.h takes; any number of moves a line, a game's moves ending at its result line (まで), at a
// line that ends the main line (変化：) or at the end of the file; comment lines (* #) and bookmarks (&)
// passed over; results written as moves; several games a file, a header line after a game's moves
// starting the next. A game begins at its first header line (開始日時, 先手, 後手, 手合割) or move line; a
// name it does not give is empty, and the result is the one written as a move, else the one its まで line
// names (convert/result_words.h). The side of a move comes from the move index, never from its mark.
#include <optional>
#include <string>
#include <string_view>

#include "convert/csa_reader.h"
#include "convert/encoding.h"
#include "convert/game_reading.h"
#include "convert/game_state.h"
#include "convert/kif_reader.h"
#include "convert/record_format.h"
#include "convert/record_lines.h"

namespace kumiban {

class LenientKi2Reader final : public RecordLines {
public:
    explicit LenientKi2Reader(GameReading& game) : game_(game) {}
    void ReadLine(std::string_view line) override;
    void Finish() override { EndGame(); }

private:
    void Open();
    void TakeMoves(std::string_view line);
    void TakeMove(std::string_view text);
    void EndGame();

    GameReading& game_;
    bool open_ = false;  // a game is being read
    bool firstSeen_ = false, secondSeen_ = false, dateSeen_ = false;
    bool movesSeen_ = false, ended_ = false;  // its moves began; they ended
    bool handicap_ = false;                   // not written, its moves not played
    bool decided_ = false;                    // a result written as a move: まで changes nothing
};

class LenientReader {
public:
    // A handicap game (手合割 other than 平手) is handed on not to be written: the format has no place for
    // its starting position.
    LenientReader(GameState& state, const ReaderHooks& hooks)
        : game_(state, hooks), ki2_(game_), kif_(game_), csa_(game_) {}

    void Feed(std::string_view bytes);
    // Reads the rest and hands on the last game.
    void Finish();

    // What the bytes were read as (known once 64 KiB or the whole file were fed).
    EncodingGuess Encoding() const { return guess_; }
    bool Transcoded() const { return converter_.has_value(); }
    int Unmapped() const { return converter_ ? converter_->Unmapped() : 0; }
    int GamesRead() const { return game_.GamesRead(); }
    // The record format the text was read as (known as the encoding is).
    RecordFormat Format() const { return format_; }
    const GameMoves& Game() const { return game_.Moves(); }

private:
    static constexpr std::size_t kHead = 1 << 16;     // bytes looked at for the encoding
    static constexpr std::size_t kLineCap = 1 << 16;  // the longest line held

    void Decide();
    void Take(std::string_view bytes, bool convert = true);
    void Split(std::string_view text);
    void Line(std::string_view line);

    GameReading game_;
    LenientKi2Reader ki2_;
    KifReader kif_;
    CsaReader csa_;
    RecordFormat format_ = RecordFormat::Ki2;
    RecordLines* records_ = &ki2_;  // the reader of the file's record format
    std::string head_;
    bool decided_ = false;
    EncodingGuess guess_;
    std::optional<ShiftJisConverter> converter_;
    std::string line_, converted_;
};

}  // namespace kumiban
