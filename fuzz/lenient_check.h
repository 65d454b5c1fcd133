#pragma once
// One file from arbitrary bytes through the lenient reader, twice in a row on one game state: fed whole
// and fed in chunks of every size, the games handed over (header, block, whether written, report) must
// be the same, and the board must never touch a cell that is not a square. Returns what went wrong, or
// an empty text.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/lenient_reader.h"
#include "convert/run_report.h"
#include "fuzz/ki2_file_check.h"

namespace kumiban::fuzz {

struct LenientGame {
    GameHeader header;
    MoveBlock block;
    bool write;
    GameReport report;
};

inline bool SameReport(const GameReport& a, const GameReport& b) {
    if (a.number != b.number || a.moves != b.moves || a.notes != b.notes || a.unstored != b.unstored ||
        a.carried != b.carried || a.moveNotes.size() != b.moveNotes.size() || a.lost.size() != b.lost.size())
        return false;
    for (std::size_t i = 0; i < a.moveNotes.size(); ++i)
        if (a.moveNotes[i].ply != b.moveNotes[i].ply || a.moveNotes[i].doubts != b.moveNotes[i].doubts ||
            a.moveNotes[i].text != b.moveNotes[i].text)
            return false;
    for (std::size_t i = 0; i < a.lost.size(); ++i)
        if (a.lost[i].rule != b.lost[i].rule || a.lost[i].after != b.lost[i].after ||
            a.lost[i].lines != b.lost[i].lines || a.lost[i].moves != b.lost[i].moves)
            return false;
    return true;
}

inline bool SameGame(const LenientGame& a, const LenientGame& b) {
    return std::memcmp(&a.header, &b.header, sizeof a.header) == 0 && a.block == b.block && a.write == b.write &&
           SameReport(a.report, b.report);
}

struct LenientReading {
    std::vector<LenientGame> games;
    std::string fault;
};

// Faults of the notes and the header of a game as it is handed over: plies, name holders, result.
inline std::string HeaderFault(const GameState& state, const GameReport& report) {
    for (const MoveNote& note : report.moveNotes)
        if (note.ply < 1 || note.ply > kMaxMoves) return "a note on move " + std::to_string(note.ply);
    for (const char* holder : {state.header.firstName, state.header.secondName})
        if (std::memchr(holder, '\0', 13) == nullptr) return "a name holder has no NUL within 13 bytes";
    if (const int result = static_cast<int>(state.header.result); result < 0 || result > 2)
        return "result " + std::to_string(result);
    return {};
}

// Reads bytes into state, in chunks of 1, 2, .. 300 bytes when chunked, else whole.
inline LenientReading ReadLenient(std::string_view bytes, GameState& state, bool chunked) {
    struct Games final : GameSink {
        GameState& state;
        LenientReading& reading;
        ReportNotes& notes;
        const LenientReader* reader = nullptr;
        Games(GameState& s, LenientReading& r, ReportNotes& n) : state(s), reading(r), notes(n) {}
        void Take(const GameEnd& game) override {
            notes.EndGame(game, game.write);
            const GameReport& report = notes.File().games.back();
            reading.games.push_back({state.header, state.moveBlock, game.write, report});
            if (reading.fault.empty()) reading.fault = BoardFault(reader->Game());
            if (reading.fault.empty()) reading.fault = HeaderFault(state, report);
        }
    };
    LenientReading reading;
    RunReport run;
    ReportNotes notes(run, ReportFiles::Every);
    notes.StartFile("");
    Games games(state, reading, notes);
    LenientReader reader(state, {.games = &games, .notes = &notes});
    games.reader = &reader;
    if (!chunked) {
        reader.Feed(bytes);
    } else {
        for (std::size_t at = 0, size = 1; at < bytes.size(); at += size, size = size % 300 + 1)
            reader.Feed(bytes.substr(at, std::min(size, bytes.size() - at)));
    }
    reader.Finish();
    return reading;
}

inline std::string CheckLenientFile(std::string_view bytes) {
    auto whole = std::make_unique<GameState>(), chunked = std::make_unique<GameState>();
    for (int pass = 0; pass < 2; ++pass) {
        const LenientReading a = ReadLenient(bytes, *whole, false), b = ReadLenient(bytes, *chunked, true);
        if (!a.fault.empty()) return a.fault;
        if (a.games.size() != b.games.size())
            return "whole and in chunks give " + std::to_string(a.games.size()) + " and " +
                   std::to_string(b.games.size()) + " games";
        for (std::size_t i = 0; i < a.games.size(); ++i)
            if (!SameGame(a.games[i], b.games[i])) return "game " + std::to_string(i) + " reads differently in chunks";
        if (!SameState(*whole, *chunked)) return "the readings leave different states";
    }
    return {};
}

}  // namespace kumiban::fuzz
