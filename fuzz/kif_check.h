#pragma once
// One file from arbitrary bytes through the KIF reader, twice in a row on one game state: its lines fed
// straight to KifReader with the board checked after every one, and the same bytes behind a table line
// (手数----指手----, which makes the lenient reading take them as KIF) through LenientReader, whole and
// in chunks of every size. The games handed over must be the same each way; a written game's block must
// end where its moves end (at slot 0 for a game without moves); names, results and notes must stay in
// their ranges. Returns what went wrong, or an empty text.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/kif_reader.h"
#include "convert/lenient_reader.h"
#include "fuzz/lenient_check.h"

namespace kumiban::fuzz {

inline constexpr std::string_view kKifTable = "\x8E\xE8\x90\x94----\x8E\x77\x8E\xE8----\n";  // 手数----指手----

// Faults of a game as it is handed over.
inline std::string GameFault(const GameState& state, const GameEnd& end, const GameReport& report) {
    if (end.moves < 0 || end.moves > kMaxMoves) return "a game of " + std::to_string(end.moves) + " moves";
    if (end.write && end.moves < kMaxMoves && state.moveBlock[2 * end.moves] != 0)
        return "a game of " + std::to_string(end.moves) + " moves without its end marker";
    return HeaderFault(state, report);
}

// The bytes' lines, as LenientReader makes them of Shift-JIS text: up to each line feed, without a CR
// before it, cut at the first NUL, a longer line in pieces of 64 KiB.
inline std::vector<std::string_view> KifLines(std::string_view text) {
    constexpr std::size_t kCap = 1 << 16;
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t lf = text.substr(0, kCap + 1).find('\n');
        const std::size_t take = lf == std::string_view::npos ? std::min(kCap, text.size()) : lf;
        std::string_view line = text.substr(0, take);
        text.remove_prefix(lf == std::string_view::npos ? take : take + 1);
        line = line.substr(0, line.find('\0'));
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

inline LenientReading ReadKifLines(std::string_view bytes, GameState& state) {
    struct Games final : GameSink {
        GameState& state;
        LenientReading& reading;
        ReportNotes& notes;
        Games(GameState& s, LenientReading& r, ReportNotes& n) : state(s), reading(r), notes(n) {}
        void Take(const GameEnd& game) override {
            notes.EndGame(game, game.write);
            const GameReport& report = notes.File().games.back();
            reading.games.push_back({state.header, state.moveBlock, game.write, report});
            if (reading.fault.empty()) reading.fault = GameFault(state, game, report);
        }
    };
    LenientReading reading;
    RunReport run;
    ReportNotes notes(run, ReportFiles::Every);
    notes.StartFile("");
    Games games(state, reading, notes);
    GameReading game(state, {.games = &games, .notes = &notes});
    KifReader reader(game);
    for (std::string_view line : KifLines(bytes)) {
        reader.ReadLine(line);
        if (reading.fault.empty()) reading.fault = BoardFault(game.Moves());
    }
    reader.Finish();
    return reading;
}

inline std::string CheckKifFile(std::string_view bytes) {
    const std::string text = std::string(kKifTable) + std::string(bytes);
    auto byLines = std::make_unique<GameState>(), whole = std::make_unique<GameState>(),
         chunked = std::make_unique<GameState>();
    for (int pass = 0; pass < 2; ++pass) {
        const LenientReading a = ReadKifLines(text, *byLines);
        if (!a.fault.empty()) return a.fault;
        const LenientReading b = ReadLenient(text, *whole, false), c = ReadLenient(text, *chunked, true);
        if (!b.fault.empty()) return b.fault;
        if (a.games.size() != b.games.size() || b.games.size() != c.games.size())
            return "by lines, whole and in chunks give " + std::to_string(a.games.size()) + ", " +
                   std::to_string(b.games.size()) + " and " + std::to_string(c.games.size()) + " games";
        for (std::size_t i = 0; i < a.games.size(); ++i)
            if (!SameGame(a.games[i], b.games[i]) || !SameGame(b.games[i], c.games[i]))
                return "game " + std::to_string(i) + " reads differently";
        if (!SameState(*byLines, *whole) || !SameState(*whole, *chunked)) return "the readings leave different states";
    }
    return {};
}

}  // namespace kumiban::fuzz
