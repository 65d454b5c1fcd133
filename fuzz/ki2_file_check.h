#pragma once
// One KI2 file from arbitrary bytes, read twice in a row on one game state (the second read starts from
// what the first left) through the file reader, the in-memory reader and the line-by-line reader; all
// three must agree, and so must the same text with CR LF line ends; the board must never touch a cell
// that is not a square. Returns what went wrong,
// or an empty text.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "board/sjis.h"
#include "convert/ki2_reader.h"

namespace kumiban::fuzz {

inline bool SameState(const GameState& a, const GameState& b) {
    return std::memcmp(&a.header, &b.header, sizeof a.header) == 0 &&
           std::memcmp(&a.move, &b.move, sizeof a.move) == 0 && a.moveBlock == b.moveBlock;
}

inline std::string BoardFault(const GameMoves& moves) {
    for (int cell = 0; cell < 100; ++cell)
        if ((cell % 10 == 0 || cell < 10) && moves.board[cell] != 0)
            return "cell " + std::to_string(cell) + " is not a square but holds " + std::to_string(moves.board[cell]);
    if (moves.moveIndex < 0 || moves.moveIndex > kMaxMoves) return "move index " + std::to_string(moves.moveIndex);
    return {};
}

// The reader's own loop over the bytes fed in small chunks, with the board checked after every line piece.
inline std::string ReadByLines(std::string_view bytes, GameState& state, int& result) {
    Ki2Reading reading;
    LinePieces pieces;
    std::string fault;
    auto onLine = [&](std::string_view line) {
        ReadKi2Line(line, reading, state);
        if (fault.empty()) fault = BoardFault(reading.moves);
    };
    // Chunks of 1, 2, .. 300 bytes, so that pieces meet chunk ends at every offset.
    for (std::size_t at = 0, size = 1; at < bytes.size(); at += size, size = size % 300 + 1)
        pieces.Feed(bytes.data() + at, std::min(size, bytes.size() - at), onLine);
    pieces.Finish(onLine);
    result = reading.state;
    return fault;
}

// A memory-backed file that the real reader opens by path.
inline int Ki2MemoryFile() {
    static const int fd = ::memfd_create("ki2", 0);
    return fd;
}

// The bytes with CR LF line ends, when that must read the same: every line shorter than a piece, and no
// byte that may lead a two-byte character right before a line feed (it takes the byte behind it).
inline bool WithCrLf(std::string_view bytes, std::string& out) {
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        if (i - lineStart >= 250 || (i > 0 && SjisWidth(static_cast<unsigned char>(bytes[i - 1])) == 2)) return false;
        lineStart = i + 1;
    }
    out.clear();
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return true;
}

inline std::string CheckKi2File(std::string_view bytes) {
    const int fd = Ki2MemoryFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return "cannot write the memory file";
    const std::string prefix = "/proc/self/fd/", name = std::to_string(fd);

    // On the heap, each state's move block at its end: a write past it is caught by the sanitizer.
    auto fromFile = std::make_unique<GameState>(), fromBytes = std::make_unique<GameState>(),
         byLines = std::make_unique<GameState>();
    for (int pass = 0; pass < 2; ++pass) {
        const int a = ReadKi2File(name, prefix, *fromFile), b = ReadKi2Bytes(bytes, *fromBytes);
        int c = 0;
        if (std::string fault = ReadByLines(bytes, *byLines, c); !fault.empty()) return fault;
        if (a < 0 || a > 3) return "reader state " + std::to_string(a);
        if (a != b || a != c) return "file, bytes and lines give " + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c);
        if (!SameState(*fromFile, *fromBytes) || !SameState(*fromFile, *byLines)) return "the readers leave different states";
        for (const char* holder : {fromFile->header.firstName, fromFile->header.secondName})
            if (std::memchr(holder, '\0', 13) == nullptr) return "a name holder has no NUL within 13 bytes";
        if (fromFile->header.result < 0 || fromFile->header.result > 2) return "result " + std::to_string(fromFile->header.result);
    }
    std::string crlf;
    if (WithCrLf(bytes, crlf)) {
        auto fromCrLf = std::make_unique<GameState>();
        for (int pass = 0; pass < 2; ++pass) ReadKi2Bytes(crlf, *fromCrLf);
        if (!SameState(*fromBytes, *fromCrLf)) return "CR LF line ends read differently";
    }
    return {};
}

}  // namespace kumiban::fuzz
