#pragma once
// What the export's tests share: the samples converted in one run and the moves they are known to
// hold, small readers of the formats written (giving USI moves), and pairs of files made by hand.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "convert/batch_run.h"
#include "convert/game_state.h"
#include "convert/language.h"
#include "convert/move_code.h"
#include "tests/support.h"

namespace kumiban::test {

// Text as kumiban-cli writes it to a file when the tests run it: UTF-8, or on Windows the ANSI code
// page's bytes.
inline std::string AsCliWrites(const std::string& utf8) {
#ifdef _WIN32
    return Sjis(utf8);
#else
    return utf8;
#endif
}

// The language of the lines kumiban-cli adds when the tests run it: English (LC_ALL=C), or on Windows
// the language of the ANSI code page.
inline Language CliLanguage() {
#ifdef _WIN32
    return LanguageOfCodePage(GetACP());
#else
    return Language::English;
#endif
}

// A phrase of the catalogue as kumiban-cli writes it there.
inline std::string CliSays(Phrase phrase, std::initializer_list<std::string_view> fields = {}) {
    return AsCliWrites(Say(CliLanguage(), phrase, fields));
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The samples converted in one run.
struct Samples {
    test::TempDir dir;
    std::string list = dir / "samples.mix";
    Samples() {
        GameState state;
        EXPECT_TRUE(RunBatchConversion(test::SamplesDir() + "/ki2/real*.ki2", list, state).converted());
    }
};

inline std::vector<std::string> ExpectedMoves(int game) {
    char name[32];
    std::snprintf(name, sizeof name, "/expected/real%02d.usi", game);
    std::vector<std::string> moves;
    for (const std::string& line : Lines(test::ReadFile(test::SamplesDir() + name)))
        if (!line.empty() && moves.size() < 256) moves.push_back(line);
    return moves;
}

// ---- Small readers of the three formats, giving USI moves ------------------------------------------

inline std::string UsiSquare(int file, int rank) { return std::to_string(file) + static_cast<char>('a' + rank - 1); }

inline int IndexIn(std::string_view text, const std::vector<std::string_view>& words) {
    for (std::size_t i = 0; i < words.size(); ++i)
        if (text.starts_with(words[i])) return static_cast<int>(i);
    return -1;
}

// The moves of a KIF record (UTF-8): "   1 ７六歩(77)", "  24 同　歩(34)", "  57 ５五角打", up to 投了.
inline std::vector<std::string> ReadKif(const std::string& kif) {
    static const std::vector<std::string_view> kFiles{"１", "２", "３", "４", "５", "６", "７", "８", "９"};
    static const std::vector<std::string_view> kRanks{"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const std::vector<std::string_view> kPieces{"成香", "成桂", "成銀", "歩", "香", "桂", "銀",
                                                       "金",   "角",   "飛",   "玉", "と", "馬", "龍"};
    static const char kDrop[] = "   PLNSGBRK";  // by place in kPieces, from 3 on
    std::vector<std::string> moves;
    int toFile = 0, toRank = 0;
    bool table = false;
    for (const std::string& line : Lines(kif)) {
        if (line.starts_with("手数----")) table = true;
        const std::size_t space = line.find_first_not_of(' ');
        if (!table || space == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[space]))) continue;
        std::string_view move(line);
        move.remove_prefix(line.find(' ', space) + 1);
        if (move.starts_with("投了")) break;
        if (move.starts_with("同　")) {
            move.remove_prefix(std::strlen("同　"));
        } else {
            toFile = IndexIn(move, kFiles) + 1;
            move.remove_prefix(kFiles[0].size());
            toRank = IndexIn(move, kRanks) + 1;
            move.remove_prefix(kRanks[0].size());
        }
        const int piece = IndexIn(move, kPieces);
        move.remove_prefix(kPieces[piece].size());
        if (move.starts_with("打")) {
            moves.push_back(std::string(1, kDrop[piece]) + "*" + UsiSquare(toFile, toRank));
            continue;
        }
        const bool promote = move.starts_with("成");
        const std::size_t open = move.find('(');
        moves.push_back(UsiSquare(move[open + 1] - '0', move[open + 2] - '0') + UsiSquare(toFile, toRank) +
                        (promote ? "+" : ""));
    }
    return moves;
}

// The moves of a CSA record: "+7776FU", "-0055KA", "+2423TO" (the piece after the move: a promotion
// shows as a name other than the one that stood on the source).
inline std::vector<std::string> ReadCsa(const std::string& csa) {
    static const std::vector<std::string_view> kNames{"FU", "KY", "KE", "GI", "KI", "KA", "HI",
                                                      "OU", "TO", "NY", "NK", "NG", "UM", "RY"};
    std::string board[10][10];
    static constexpr const char* kBack[9] = {"KY", "KE", "GI", "KI", "OU", "KI", "GI", "KE", "KY"};
    for (int f = 1; f <= 9; ++f) {
        board[f][1] = board[f][9] = kBack[f - 1];
        board[f][3] = board[f][7] = "FU";
    }
    board[2][2] = board[8][8] = "KA";
    board[8][2] = board[2][8] = "HI";
    std::vector<std::string> moves;
    for (const std::string& line : Lines(csa)) {
        if (line.size() != 7 || (line[0] != '+' && line[0] != '-') ||
            !std::isdigit(static_cast<unsigned char>(line[1])))
            continue;
        const int ff = line[1] - '0', fr = line[2] - '0', tf = line[3] - '0', tr = line[4] - '0';
        const std::string name = line.substr(5);
        EXPECT_NE(IndexIn(name, kNames), -1) << line;
        if (ff == 0) {
            moves.push_back(std::string(1, "PLNSGBR"[IndexIn(name, kNames)]) + "*" + UsiSquare(tf, tr));
        } else {
            moves.push_back(UsiSquare(ff, fr) + UsiSquare(tf, tr) + (board[ff][fr] != name ? "+" : ""));
            board[ff][fr].clear();
        }
        board[tf][tr] = name;
    }
    return moves;
}

inline std::vector<std::string> ReadUsiLine(const std::string& line) {
    std::vector<std::string> words, moves;
    std::size_t at = 0;
    for (std::size_t sp; (sp = line.find(' ', at)) != std::string::npos; at = sp + 1)
        words.push_back(line.substr(at, sp - at));
    words.push_back(line.substr(at));
    EXPECT_GE(words.size(), 2u);
    EXPECT_EQ(words[0] + " " + words[1], "position startpos");
    for (std::size_t i = 3; i < words.size(); ++i) moves.push_back(words[i]);
    return moves;
}

// ---- Pairs made by hand --------------------------------------------------------------------------

struct HandGame {
    std::string first = "先手", second = "後手";  // Shift-JIS bytes are given by Sjis unless raw
    std::vector<MoveCode> codes;
    int result = 0;
    bool rawNames = false;
};

inline std::string WritePair(const test::TempDir& dir, const std::vector<HandGame>& games,
                             const std::string& name = "hand.mix") {
    const ListHeader header = MakeListHeader(static_cast<std::int32_t>(games.size()));
    std::string list(header.begin(), header.end()), moves;
    for (const HandGame& g : games) {
        GameHeader h;
        const std::string first = g.rawNames ? g.first : test::Sjis(g.first);
        const std::string second = g.rawNames ? g.second : test::Sjis(g.second);
        std::memcpy(h.firstName, first.data(), std::min<std::size_t>(first.size(), 12));
        std::memcpy(h.secondName, second.data(), std::min<std::size_t>(second.size(), 12));
        h.year = 2024;
        h.month = 5;
        h.day = 6;
        h.result = static_cast<GameResult>(g.result);
        const GameEntryBytes entry = MakeGameEntry(h);
        list.append(entry.begin(), entry.end());
        MoveBlock block{};
        for (std::size_t i = 0; i < g.codes.size(); ++i) std::memcpy(&block[2 * i], g.codes[i].data(), 2);
        moves.append(block.begin(), block.end());
    }
    test::WriteFile(dir / name, list);
    test::WriteFile(dir / (name.substr(0, name.size() - 2) + "KF"), moves);
    return dir / name;
}

constexpr std::uint8_t Sq(int file, int rank) { return static_cast<std::uint8_t>((rank - 1) * 9 + file); }
constexpr std::uint8_t DropOf(int kind) { return static_cast<std::uint8_t>(128 + kind); }

}  // namespace kumiban::test
