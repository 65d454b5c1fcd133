#pragma once
// Reads records as other programs write them, where the batch run is asked to. LenientReader takes a
// file's bytes in pieces: its encoding is judged on the first 64 KiB (or the whole file), UTF-8 (with or
// without a byte-order mark) and UTF-16 with one are turned into Shift-JIS, and the text is cut into
// lines (without their line ends; a line longer than 64 KiB arrives in pieces of 64 KiB, each a line of
// its own), which go to the reader of the file's record format, chosen on the file's first text: CSA
// (csa_reader.h) where it looks like CSA, else KI2. Every record reader fills the game state through one
// GameReading, which hands each game on as it ends.
//
// LenientKi2Reader takes KI2 as other programs write it: the marks, spellings, digits and sources that
// lenient_moves.h takes; any number of moves a line, a game's moves ending at its result line (まで), at a
// line that ends the main line (変化：) or at the end of the file; comment lines (* #) and bookmarks (&)
// passed over; results written as moves; several games a file, a header line after a game's moves
// starting the next. Names, date and result go into the game state as the KI2 reader puts them; the side
// of a move comes from the move index, never from its mark.
#include <optional>
#include <string>
#include <string_view>

#include "convert/csa_reader.h"
#include "convert/encoding.h"
#include "convert/game_reading.h"
#include "convert/game_state.h"
#include "convert/record_lines.h"

namespace kumiban {

class LenientKi2Reader final : public RecordLines {
public:
    explicit LenientKi2Reader(GameReading& game) : game_(game) {}
    void ReadLine(std::string_view line) override;
    void Finish() override { EndGame(); }

private:
    void TakeMoves(std::string_view line);
    void TakeMove(std::string_view text);
    bool MovesBegun() const;
    void EndGame();

    GameReading& game_;
    ReaderState readerState_ = ReaderState::BeforeFirst;
    bool handicap_ = false, movesSeen_ = false;
};

class LenientReader {
public:
    // A handicap game (手合割 other than 平手) is handed on not to be written: the format has no place for
    // its starting position.
    LenientReader(GameState& state, const ReaderHooks& hooks) : game_(state, hooks), ki2_(game_), csa_(game_) {}

    void Feed(std::string_view bytes);
    // Reads the rest and hands on the last game.
    void Finish();

    // What the bytes were read as (known once 64 KiB or the whole file were fed).
    EncodingGuess Encoding() const { return guess_; }
    bool Transcoded() const { return converter_.has_value(); }
    int Unmapped() const { return converter_ ? converter_->Unmapped() : 0; }
    int GamesRead() const { return game_.GamesRead(); }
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
    CsaReader csa_;
    RecordLines* records_ = nullptr;  // the reader of the file's record format, chosen on its first text
    std::string head_;
    bool decided_ = false;
    EncodingGuess guess_;
    std::optional<ShiftJisConverter> converter_;
    std::string line_, converted_;
};

}  // namespace kumiban
