#pragma once
// One matched file read into a game state, by the reading of the run (strict or lenient), from its bytes
// as they come: pieces from a file being read, or the bytes read before. Whatever thread reads it and
// whatever state it is read into, the same pieces give the same games, notes and FileRead.
#include <cstddef>
#include <memory>
#include <string_view>

#include "convert/game_reading.h"
#include "convert/game_state.h"
#include "convert/run_files.h"
#include "convert/run_report.h"

namespace kumiban {

inline constexpr std::size_t kReadPiece = 1 << 16;

// A piece of a file's bytes; the last one also tells how its reading ended.
struct FilePiece {
    std::string_view bytes;
    bool last = false;
    InputProblem problem = InputProblem::None;  // on the last piece: None, or why the file gave no more
    SystemError error;
};

// Where a file's pieces come from, in order. Each piece is valid until the next is asked for.
class FilePieces {
public:
    // False when there is no next piece: the file ended without its last piece.
    virtual bool Next(FilePiece& piece) = 0;

protected:
    ~FilePieces() = default;
};

// What the reading of one file came to besides its games.
struct FileRead {
    InputProblem problem = InputProblem::None;
    SystemError error;  // of a problem that stops the run
    NoGameReason noGame = NoGameReason::None;
    TextEncoding encoding = TextEncoding::ShiftJis;
    RecordFormat format = RecordFormat::Ki2, looksLike = RecordFormat::Ki2;
    int unmapped = 0;
};

struct FileReading {
    bool lenient = false;  // the run's reading
    bool noting = false;   // the hooks take notes: the file is looked at for what the report says of it
};

// Reads the file's pieces into state through the hooks; the reader is finished only when the last piece
// came with no problem.
FileRead ReadFile(FilePieces& pieces, GameState& state, const ReaderHooks& hooks, FileReading reading);

// The pieces of a listed file opened and read here, a piece at a time into buffer (kReadPiece bytes,
// allocated on first use and kept for the next file).
class OpenedFilePieces final : public FilePieces {
public:
    OpenedFilePieces(const InputFolder& folder, std::string_view name, EntryKind kind, const OutputTargets& targets,
                     std::unique_ptr<char[]>& buffer)
        : folder_(folder), name_(name), kind_(kind), targets_(targets), buffer_(buffer) {}
    bool Next(FilePiece& piece) override;

private:
    const InputFolder& folder_;
    std::string_view name_;
    EntryKind kind_;
    const OutputTargets& targets_;
    std::unique_ptr<char[]>& buffer_;
    InputFile file_;
    bool opened_ = false, ended_ = false;
};

// Bytes read before, in the pieces a file read a piece at a time gives: the first read's bytes, then
// kReadPiece bytes at a time, the last piece with how the reading ended.
class ReadBytesPieces final : public FilePieces {
public:
    ReadBytesPieces(std::string_view bytes, std::size_t firstRead, InputProblem problem, SystemError error)
        : bytes_(bytes), first_(firstRead), problem_(problem), error_(error) {}
    bool Next(FilePiece& piece) override;

private:
    std::string_view bytes_;
    std::size_t first_;
    InputProblem problem_;
    SystemError error_;
    std::size_t at_ = 0;  // bytes given
    bool done_ = false;
};

}  // namespace kumiban
