#pragma once
// Records read through the lenient reading as a run reads them: each game it hands over, with the names,
// date and result the run would write, the moves stored, the report's notes on it and its block.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/lenient_reader.h"
#include "convert/record_format.h"
#include "convert/run_report.h"
#include "tests/support.h"

namespace kumiban::test {

struct ReadGame {
    std::string first, second;  // Shift-JIS, up to the NUL
    std::int32_t year, month, day, result;
    std::vector<std::string> moves;
    bool written;
    GameReport report;
    MoveBlock block;
};

struct LenientReading {
    std::vector<ReadGame> games;
    Board board;  // as the last game left it
    RecordFormat format;
    int unmapped;  // bytes that had no character in the encoding
};

// The text with every `from` in it made `to`, for the forms of one record.
inline std::string Replace(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// Reads the bytes on `state`, whole or in pieces of `chunk` bytes.
inline LenientReading ReadLeniently(std::string_view bytes, GameState state = {}, std::size_t chunk = 0) {
    struct Collect final : GameSink {
        GameState& state;
        RunReport run;
        ReportNotes notes{run, ReportFiles::Every};
        std::vector<ReadGame> games;
        explicit Collect(GameState& s) : state(s) { notes.StartFile(""); }
        void Take(const GameEnd& end) override {
            notes.EndGame(end, end.write);
            const GameHeader& h = state.header;
            games.push_back({h.firstName, h.secondName, h.year, h.month, h.day, static_cast<std::int32_t>(h.result),
                             StoredMoves(state.moveBlock, end.moves), end.write, notes.File().games.back(),
                             state.moveBlock});
        }
    } collect(state);
    LenientReader reader(state, {.games = &collect, .notes = &collect.notes});
    if (chunk == 0) chunk = bytes.size() + 1;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) reader.Feed(bytes.substr(at, chunk));
    reader.Finish();
    return {collect.games, reader.Game().board, reader.Format(), reader.Unmapped()};
}

}  // namespace kumiban::test
