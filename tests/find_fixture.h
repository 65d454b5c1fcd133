#pragma once
// A small database of games whose answers to every condition of the search are known by hand: games
// that reach the same positions by other orders of moves, a promotion, pieces in hand, a game whose
// replay breaks on a move that cannot be played and one on a code that names no square, a full block
// of 256 moves, a name of 12 bytes, a name with the tail of a longer one behind its NUL, a result
// stored as 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "convert/game_files.h"
#include "convert/game_state.h"
#include "export/sfen.h"
#include "tests/support.h"

namespace kumiban::test {

struct KnownGame {
    const char *first, *second;  // UTF-8
    int year, month, day, result;
    std::string moves;  // USI moves, or a code of two hex bytes written #XXYY
};

// Four plies that bring the board back to where it was: the rooks there and back.
inline std::string RookShuffles(int times) {
    std::string moves;
    for (int i = 0; i < times; ++i) moves += "2h3h 8b7b 3h2h 7b8b ";
    return moves;
}

// Game n of the list is kKnownGames[n - 1].
inline const std::vector<KnownGame>& KnownGames() {
    static const std::vector<KnownGame> games = {
        {"羽生善治", "森内俊之", 2020, 1, 5, 1, "7g7f 3c3d 2g2f"},
        {"森内俊之", "羽生善治", 2020, 2, 10, 2, "2g2f 3c3d 7g7f"},
        {"大山康晴八段", "升田幸三", 1950, 5, 16, 0, ""},
        {"佐藤康光", "谷川浩司", 2020, 12, 31, 1, "7g7f 3c3d 8h2b+ 3a2b"},
        // 5e5d and 5d5e move from empty squares: the replay ends at ply 3, although a board that played
        // them anyway would stand where game 1 does at ply 5.
        {"谷川浩司", "佐藤康光", 2021, 1, 1, 2, "7g7f 3c3d 5e5d 5d5e 2g2f"},
        {"ＡＢ", "ｱｲ", 2019, 6, 30, 3, "7g7f 3c3d 2g2f 8c8d"},
        {"升田幸三", "大山康晴", 1951, 1, 1, 1, RookShuffles(63) + "7g7f 3c3d 2g2f 8c8d"},
        {"羽生善治", "谷川浩司", 2020, 6, 1, 0, "7g7f #6401 3c3d"},
        {"木村義雄", "羽生善治", 2022, 3, 3, 2, "7g7f 8c8d 2g2f 3c3d 8h2b+ 3a2b"},
        {"羽生善治", "木村義雄", 2022, 3, 4, 1, "2g2f 3c3d 7g7f 8c8d 8h2b+ 3a2b"},
        // Its first name is written "佐藤" over 佐藤康晴八段: the bytes behind the NUL still hold 晴八段.
        {"佐藤", "加藤一二三", 2020, 1, 1, 2, "2g2f"},
    };
    return games;
}

inline MoveBlock KnownBlock(const std::string& moves) {
    MoveBlock block{};
    int slot = 0;
    for (std::size_t at = 0; at < moves.size();) {
        const std::size_t start = moves.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        const std::size_t end = std::min(moves.find(' ', start), moves.size());
        const std::string word = moves.substr(start, end - start);
        at = end;
        MoveCode code{};
        if (word[0] == '#') {
            code = {static_cast<std::uint8_t>(std::stoi(word.substr(1, 2), nullptr, 16)),
                    static_cast<std::uint8_t>(std::stoi(word.substr(3, 2), nullptr, 16))};
        } else if (const std::optional<MoveCode> c = ParseUsiMove(word)) {
            code = *c;
        } else {
            ADD_FAILURE() << "not a USI move: " << word;
        }
        block[2 * slot] = code[0];
        block[2 * slot + 1] = code[1];
        ++slot;
    }
    return block;
}

struct KnownPair {
    std::string list, moves;  // the bytes of the two files
    bool operator==(const KnownPair&) const = default;
};

inline KnownPair MakeKnownPair() {
    const std::vector<KnownGame>& games = KnownGames();
    const ListHeader header = MakeListHeader(static_cast<std::int32_t>(games.size()));
    KnownPair pair;
    pair.list.assign(header.begin(), header.end());
    for (const KnownGame& g : games) {
        GameHeader h;
        const std::string first = Sjis(g.first), second = Sjis(g.second);
        std::memcpy(h.firstName, first.data(), std::min<std::size_t>(first.size(), 12));
        std::memcpy(h.secondName, second.data(), std::min<std::size_t>(second.size(), 12));
        if (std::string(g.first) == "佐藤") {
            const std::string longer = Sjis("佐藤康晴八段");
            std::memcpy(h.firstName, longer.data(), longer.size());
            h.firstName[first.size()] = '\0';
        }
        h.year = g.year, h.month = g.month, h.day = g.day;
        h.result = static_cast<GameResult>(g.result);
        const GameEntryBytes entry = MakeGameEntry(h);
        pair.list.append(entry.begin(), entry.end());
        const MoveBlock block = KnownBlock(g.moves);
        pair.moves.append(block.begin(), block.end());
    }
    return pair;
}

// The known games again and again, `count` games in all.
inline KnownPair RepeatedKnownPair(int count) {
    const KnownPair known = MakeKnownPair();
    const int n = static_cast<int>(KnownGames().size());
    const ListHeader header = MakeListHeader(count);
    KnownPair pair;
    pair.list.assign(header.begin(), header.end());
    for (int i = 0; i < count; ++i) {
        pair.list += known.list.substr(kListHeaderSize + kGameEntrySize * (i % n), kGameEntrySize);
        pair.moves += known.moves.substr(kMoveBlockSize * (i % n), kMoveBlockSize);
    }
    return pair;
}

// Both pairs in one, in order.
inline KnownPair JoinedPairs(const KnownPair& a, const KnownPair& b) {
    KnownPair joined{a.list + b.list.substr(kListHeaderSize), a.moves + b.moves};
    const ListHeader header = MakeListHeader(ListCountOf(a.list) + ListCountOf(b.list));
    joined.list.replace(0, header.size(), reinterpret_cast<const char*>(header.data()), header.size());
    return joined;
}

// The positions asked for, in SFEN as a user would write them.
namespace known_position {
inline constexpr const char* Start = "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1";
// 7g7f
inline constexpr const char* After76 = "lnsgkgsnl/1r5b1/ppppppppp/9/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL w - 2";
// 7g7f 3c3d
inline constexpr const char* After34 = "lnsgkgsnl/1r5b1/pppppp1pp/6p2/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL b - 3";
// 7g7f 3c3d 2g2f, or 2g2f 3c3d 7g7f
inline constexpr const char* After26 = "lnsgkgsnl/1r5b1/pppppp1pp/6p2/9/2P4P1/PP1PPPP1P/1B5R1/LNSGKGSNL w - 4";
// ... 8c8d
inline constexpr const char* After84 = "lnsgkgsnl/1r5b1/p1pppp1pp/1p4p2/9/2P4P1/PP1PPPP1P/1B5R1/LNSGKGSNL b - 5";
// 7g7f 3c3d 8h2b+: a horse on 2b, a bishop in the first player's hand
inline constexpr const char* Horse = "lnsgkgsnl/1r5+B1/pppppp1pp/6p2/9/2P6/PP1PPPPPP/7R1/LNSGKGSNL w B 4";
// ... 3a2b: each side a bishop in hand
inline constexpr const char* Bishops = "lnsgkg1nl/1r5s1/pppppp1pp/6p2/9/2P6/PP1PPPPPP/7R1/LNSGKGSNL b Bb 5";
// The same board, only the first player holding a bishop
inline constexpr const char* OneBishop = "lnsgkg1nl/1r5s1/pppppp1pp/6p2/9/2P6/PP1PPPPPP/7R1/LNSGKGSNL b B 5";
// Games 9 and 10 after their sixth move
inline constexpr const char* Exchanged = "lnsgkg1nl/1r5s1/p1pppp1pp/1p4p2/9/2P4P1/PP1PPPP1P/7R1/LNSGKGSNL b Bb 7";
}  // namespace known_position

}  // namespace kumiban::test
