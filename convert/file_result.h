#pragma once
// A file read apart from the carried game state, and brought into it afterwards. A reading thread reads
// the file whole into a game state of its own, whose move result starts unset (StateWrites in
// convert/game_reading.h). The result keeps what that reading wrote (each game's part as the game was
// handed over, the file's own at its end), its games and notes in the order they came, and what the file
// was read as. Applied in listing order to the carried state, it gives the same state, the same games
// and the same notes as reading the file into that state: a name holder keeps its bytes behind what the
// file wrote, a field the file did not set keeps its value, a game's block the bytes behind its own. A
// file whose reading took a field of the move result from the files before it is not applied: its bytes
// are read again, from the carried state.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "convert/file_reading.h"

namespace kumiban {

// The largest file read whole apart; a larger one is read by the run itself, a piece at a time.
inline constexpr std::int64_t kWholeFile = 1 << 20;

// A file's bytes read whole, with how the reading ended.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0, size = 0;
    std::size_t firstRead = 0;  // of the first read: the first piece, as reading a piece at a time gives it
    InputProblem problem = InputProblem::None;
    SystemError error;

    // Reads the opened file whole (at most kWholeFile bytes) and closes it.
    void Load(InputFile& file);
    ReadBytesPieces Pieces() const { return ReadBytesPieces({data.get(), size}, firstRead, problem, error); }
    // Gives back the memory of a file larger than most.
    void Trim();
};

class FileResult {
public:
    enum class Kind : std::uint8_t {
        Apart,     // read apart: Apply gives its games and notes
        Bytes,     // read, its bytes to be read from the carried state (Pieces)
        Reopen,    // to be opened and read by the run itself: larger than kWholeFile (or its reading apart
                   // would hold more), or memory ran out
        Deferred,  // no descriptor was left: the run reads this file and every one after it itself
    };

    Kind kind() const { return kind_; }
    const FileRead& read() const { return read_; }

    // A file that gave no bytes (Apart, with the problem that its opening met: nothing to apply), or one
    // to be read elsewhere.
    void Set(Kind kind, InputProblem problem = InputProblem::None, SystemError error = {});
    // Reads the bytes apart into own, a state of the reading thread's: Apart; or, when a stored move took a
    // field of the move result from before the file, Bytes, the bytes taken (swapped with the result's).
    void ReadApart(FileBytes& bytes, GameState& own, FileReading reading);
    // Bytes: the bytes taken, to be read by the run.
    void Keep(FileBytes& bytes);
    // Of Bytes: the pieces to read.
    ReadBytesPieces Pieces() const { return bytes_.Pieces(); }
    // Brings a file read apart into the carried state: each game's writes, then the game to games, the
    // notes to notes (when the reading noted), and the file's last writes.
    void Apply(GameState& state, GameSink& games, ReaderNotes* notes) const;

    // The bytes of memory it holds: the file's bytes kept, the games, notes and writes read apart.
    std::size_t Held() const;
    // Gives back memory held for a file larger than most, so that a place of the ring that waits for its
    // next file keeps no more than a file of one game needs.
    void Trim();

private:
    friend class FileRecorder;

    // The writes of a game or of the file's end: the first bytes of each name holder, the date fields and
    // the result it set, the first bytes of the move block (in blocks_ at blockAt).
    struct StatePatch {
        std::uint8_t firstName = 0, secondName = 0, date = 0;
        bool result = false;
        std::uint16_t block = 0;
        std::uint32_t blockAt = 0;
        char names[2][16];
        std::int32_t year = 0, month = 0, day = 0;
        GameResult resultValue = GameResult::None;
    };
    // A game handed over or a note, in the order the reading made them.
    struct Step {
        enum class Type : std::uint8_t { Game, Note, Move, Lost, Unstored } type;
        std::uint8_t code = 0;  // the GameNote, LostRule or Unstored
        bool write = false;
        MoveDoubts doubts{};
        HeaderFields carried{};
        std::int32_t a = 0, b = 0, c = 0;  // Game: moves, patch; Move: index, text at, size; Lost: after, lines, moves
    };

    void Patch(StatePatch& patch, const GameState& own, const StateWrites& writes);
    void ApplyPatch(const StatePatch& patch, GameState& state) const;

    Kind kind_ = Kind::Apart;
    FileRead read_;
    FileBytes bytes_;
    std::vector<Step> steps_;
    std::vector<StatePatch> patches_;
    std::string blocks_, texts_;
    StatePatch end_;
    MoveResult move_;
};

}  // namespace kumiban
