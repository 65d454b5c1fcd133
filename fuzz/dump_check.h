#pragma once
// The dump decoder on arbitrary game list and move files. The first byte of an input holds flags: bit 0
// asks for USI notation, bit 2 for the check (only games with a move that cannot be played); with bit 1
// the rest is cut into a list file whose count fits its size and a move file (so the decoder goes past
// its checks), else the next two bytes give where the list file ends and the move file begins. A
// refusal must leave a message and the output untouched; a dump must be valid UTF-8 and show every game
// (with the check: every game it counts as faulty, each with a flagged or invalid move) with as many
// moves as its header line says. Returns what went wrong, or an empty text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "export/dump.h"

namespace kumiban::fuzz {

inline bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = s[i];
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || (n == 2 && b < 0xC2) || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

inline constexpr std::size_t kGameBytes = 40 + 512;

// Bit 1 of the flags: the list file gets the count its size says.
inline std::string FittingPair(std::string_view rest, std::string_view& moves) {
    const std::size_t count = rest.size() < 40 ? 0 : (rest.size() - 40) / kGameBytes;
    std::string listBytes(rest.substr(0, 40 + 40 * count));
    listBytes.resize(40 + 40 * count, '\0');
    for (int i = 0; i < 4; ++i) listBytes[i] = static_cast<char>(count >> (8 * i));
    moves = rest.substr(std::min(rest.size(), 40 + 40 * count));
    return listBytes;
}

// One header line per game shown, each followed by as many move lines as it says; with the check, each
// game shown has a move that is flagged or invalid.
inline std::string CheckShape(std::string_view dump, std::int64_t shown, bool check) {
    std::int64_t games = 0;
    long movesLeft = 0;
    bool faulty = true;
    for (std::size_t at = 0; at < dump.size();) {
        const std::size_t end = dump.find('\n', at);
        if (end == std::string_view::npos) return "the dump does not end in a line feed";
        const std::string_view line = dump.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with('#')) {
            if (movesLeft-- <= 0) return "a move line beyond the game's count of moves";
            faulty |= line.find("? ") != std::string_view::npos || line.find("invalid[") != std::string_view::npos;
            continue;
        }
        if (movesLeft != 0) return "a game with fewer move lines than it says";
        if (check && !faulty) return "a game shown by the check without a move that cannot be played";
        const std::size_t moves = line.find(" moves=");
        if (moves == std::string_view::npos) return "a game header without its count of moves";
        movesLeft = std::strtol(std::string(line.substr(moves + 7, 4)).c_str(), nullptr, 10);
        if (movesLeft < 0 || movesLeft > 256) return "a game of more than 256 moves";
        faulty = false;
        ++games;
    }
    if (movesLeft != 0) return "the last game has fewer move lines than it says";
    if (check && !faulty) return "a game shown by the check without a move that cannot be played";
    if (games != shown) return "the dump shows " + std::to_string(games) + " games of " + std::to_string(shown);
    return {};
}

inline std::string CheckDump(std::string_view bytes) {
    if (bytes.empty()) return {};
    const unsigned flags = static_cast<unsigned char>(bytes[0]);
    std::string_view rest = bytes.substr(1), list, moves;
    std::string fitting;
    if (flags & 2) {
        fitting = FittingPair(rest, moves);
        list = fitting;
    } else {
        std::size_t split = 0;
        if (rest.size() >= 2) {
            split = (static_cast<unsigned char>(rest[0]) | static_cast<unsigned char>(rest[1]) << 8);
            rest = rest.substr(2);
        }
        split = std::min(split, rest.size());
        list = rest.substr(0, split);
        moves = rest.substr(split);
    }
    const DumpOptions options{(flags & 1) != 0, (flags & 4) != 0};
    BytesSource listFile(list), moveFile(moves);
    std::string out;
    const DumpResult result = DumpGames(listFile, moveFile, options, [&](std::string_view text) { out += text; });
    if (result.stop == DumpResult::DoNotFit) {
        if (result.detail.empty()) return "refused without a message";
        if (!out.empty()) return "refused but wrote output";
        return {};
    }
    if (result.stop != DumpResult::Done) return "a file in memory could not be read: " + result.detail;
    if (!IsUtf8(out)) return "the dump is not UTF-8";
    if (result.faultyGames > result.games) return "more faulty games than games";
    return CheckShape(out, options.check ? result.faultyGames : result.games, options.check);
}

// An input that dumps the given pair as it is, for seeds.
inline std::string SeedInput(std::string_view list, std::string_view moves, bool usi, bool check = false) {
    std::string input(1, static_cast<char>((usi ? 1 : 0) | (check ? 4 : 0)));
    input += static_cast<char>(list.size() & 0xFF);
    input += static_cast<char>(list.size() >> 8 & 0xFF);
    return input.append(list).append(moves);
}

}  // namespace kumiban::fuzz
