#pragma once
// Reads one KI2 game record into the game state: date and names into the header, moves into the move
// block, the result from a まで line. At most one game a file; the reader state never goes back.
#include <cstddef>
#include <string_view>

#include "convert/game_state.h"
#include "convert/move_lines.h"

namespace kumiban {

struct AheadFile;

// The line buffer: a read takes at most 255 bytes, up to and including the next line feed.
inline constexpr std::size_t kLineBuffer = 256;
inline constexpr std::size_t kLinePiece = kLineBuffer - 1;

struct Ki2Reading {
    int state = 0;  // 0 before 先手, 1 after 先手, 2 taking moves, 3 moves ended
    GameMoves moves;
};

// Handles one line piece (its text ends at the first NUL or at its end).
void ReadKi2Line(std::string_view line, Ki2Reading& reading, GameState& state);

// A whole file's bytes already in memory; returns the reader state at the end.
int ReadKi2Bytes(std::string_view bytes, GameState& state);

// Joins prefix and name, reads that file and returns the reader state at its end, or 0 when it is not a
// regular file, cannot be opened or read-locked, or the joined path is too long. knownRegular: the
// directory listing already said that the entry is a regular file.
int ReadKi2File(std::string_view name, std::string_view prefix, GameState& state, bool knownRegular = false);

// Reads a file that ReadAhead has opened and read ahead; the same result as ReadKi2File for it.
int ReadKi2Ahead(AheadFile& file, GameState& state);

// Copies a name of at most 12 bytes, never half a two-byte character, ending at the first byte that is
// no Shift-JIS character; a NUL follows it. The holder's bytes behind that NUL are left alone.
void CopyPlayerName(std::string_view text, char (&holder)[16]);

// Scans "%d/%d/%d" into year, month, day; fields the scan does not reach, or whose number does not fit
// 32 bits, keep their values.
void ScanDate(std::string_view text, GameHeader& header);

// Splits a byte stream into line pieces the way the reader reads them.
class LinePieces {
public:
    template <class OnLine>
    void Feed(const char* bytes, std::size_t size, OnLine&& onLine);
    template <class OnLine>
    void Finish(OnLine&& onLine) {
        if (len_) onLine(Text(buffer_, len_));
        len_ = 0;
    }

    static std::string_view Text(const char* piece, std::size_t size);

private:
    char buffer_[kLineBuffer];
    std::size_t len_ = 0;
};

}  // namespace kumiban

#include "convert/line_pieces.inl"
