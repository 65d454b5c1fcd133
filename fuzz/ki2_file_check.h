#pragma once
// One KI2 file from arbitrary bytes, read twice in a row on one game state (the second read starts from
// what the first left): fed whole, fed in chunks of every size, and line by line; all three must agree,
// and so must the same text with CR LF line ends; the board must never touch a cell that is not a
// square; a reading that fills a game report must leave the same state, and its lost marks and stored
// moves must not exceed the marks of the file. Returns what went wrong, or an empty text.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "board/sjis.h"
#include "convert/ki2_reader.h"
#include "convert/move_lines.h"
#include "convert/run_report.h"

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

// The reader fed line piece by line piece, with the board checked after every one.
inline std::string ReadByLines(std::string_view bytes, GameState& state, ReaderState& result) {
    Ki2Reader reader(state);
    LinePieces pieces;
    std::string fault;
    auto onLine = [&](std::string_view line) {
        reader.ReadLine(line);
        if (fault.empty()) fault = BoardFault(reader.Game());
    };
    pieces.Feed(bytes.data(), bytes.size(), onLine);
    pieces.Finish(onLine);
    result = reader.State();
    return fault;
}

// The reader fed in chunks of 1, 2, .. 300 bytes, so that pieces meet chunk ends at every offset.
inline ReaderState ReadInChunks(std::string_view bytes, GameState& state) {
    Ki2Reader reader(state);
    for (std::size_t at = 0, size = 1; at < bytes.size(); at += size, size = size % 300 + 1)
        reader.Feed(bytes.substr(at, std::min(size, bytes.size() - at)));
    return reader.Finish();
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

// The reader with a report: the state it leaves must be the one without.
inline std::string ReadWithReport(std::string_view bytes, GameState& state) {
    RunReport run;
    ReportNotes notes(run, ReportFiles::Every);
    notes.StartFile("");
    struct Games final : GameSink {
        ReportNotes& notes;
        explicit Games(ReportNotes& n) : notes(n) {}
        void Take(const GameEnd& game) override { notes.EndGame(game, 1); }
    } games(notes);
    Ki2Reader reader(state, {.games = &games, .notes = &notes});
    reader.Feed(bytes);
    reader.Finish();
    notes.EndFile();
    const GameReport report = run.files[0].games.empty() ? GameReport{} : run.files[0].games[0];
    int lost = 0;
    for (const LostMoves& l : report.lost) lost += l.moves;
    if (report.moves < 0 || report.moves > kMaxMoves)
        return "the report counts " + std::to_string(report.moves) + " moves";
    if (lost + report.moves > CountMarks(bytes)) return "the report counts more moves than the file has marks";
    return {};
}

inline std::string CheckKi2File(std::string_view bytes) {
    // On the heap, each state's move block at its end: a write past it is caught by the sanitizer.
    auto whole = std::make_unique<GameState>(), chunked = std::make_unique<GameState>(),
         byLines = std::make_unique<GameState>(), reported = std::make_unique<GameState>();
    for (int pass = 0; pass < 2; ++pass) {
        if (std::string fault = ReadWithReport(bytes, *reported); !fault.empty()) return fault;
        const ReaderState a = ReadKi2Bytes(bytes, *whole), b = ReadInChunks(bytes, *chunked);
        ReaderState c{};
        if (std::string fault = ReadByLines(bytes, *byLines, c); !fault.empty()) return fault;
        const auto number = [](ReaderState r) { return std::to_string(static_cast<int>(r)); };
        if (a != b || a != c) return "whole, chunks and lines give " + number(a) + ", " + number(b) + ", " + number(c);
        if (!SameState(*whole, *chunked) || !SameState(*whole, *byLines)) return "the readings leave different states";
        if (!SameState(*whole, *reported)) return "a reading with a report leaves another state";
        for (const char* holder : {whole->header.firstName, whole->header.secondName})
            if (std::memchr(holder, '\0', 13) == nullptr) return "a name holder has no NUL within 13 bytes";
        if (const int result = static_cast<int>(whole->header.result); result < 0 || result > 2)
            return "result " + std::to_string(result);
    }
    std::string crlf;
    if (WithCrLf(bytes, crlf)) {
        auto fromCrLf = std::make_unique<GameState>();
        for (int pass = 0; pass < 2; ++pass) ReadKi2Bytes(crlf, *fromCrLf);
        if (!SameState(*whole, *fromCrLf)) return "CR LF line ends read differently";
    }
    return {};
}

}  // namespace kumiban::fuzz
