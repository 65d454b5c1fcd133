// The bundled real games rewritten into each form that the lenient reading takes: every form gives the
// game list file and the move file that the KI2 files give, every move as played.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "convert/batch_run.h"
#include "convert/game_files.h"
#include "convert/move_code.h"
#include "tests/lenient_fixture.h"
#include "tests/move_fixture.h"

namespace kumiban {
namespace {

using test::Sjis;

constexpr int kGames = 28;
constexpr std::string_view kSente = "▲", kGote = "△";

// A sample game in UTF-8: the lines before its first move line, its moves (each behind its mark, up to
// the next), the lines after them; and the moves as played, in USI.
struct Sample {
    std::vector<std::string> head, moves, tail;
    std::vector<std::string> usi;
};

std::vector<std::string> LinesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Name(int game) {
    char name[16];
    std::snprintf(name, sizeof name, "real%02d", game + 1);
    return name;
}

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = [] {
        std::vector<Sample> all;
        for (int g = 0; g < kGames; ++g) {
            Sample s;
            for (const std::string& line : LinesOf(test::SamplesDir() + "/ki2-utf8/" + Name(g) + ".ki2")) {
                if (!line.starts_with(kSente)) {
                    (s.moves.empty() ? s.head : s.tail).push_back(line);
                    continue;
                }
                for (std::size_t at = 0; at < line.size();) {
                    const std::size_t next = std::min(line.find(kSente, at + 3), line.find(kGote, at + 3));
                    s.moves.push_back(Trim(line.substr(at + 3, next == std::string::npos ? next : next - at - 3)));
                    at = next;
                }
            }
            for (const std::string& line : LinesOf(test::SamplesDir() + "/expected/" + Name(g) + ".usi"))
                if (!line.empty()) s.usi.push_back(line);
            all.push_back(s);
        }
        return all;
    }();
    return samples;
}

using test::Replace;

// How a form writes a game's moves: each move with its mark, and the lines they make.
struct Layout {
    std::size_t perLine = 6;
    std::string sente = "▲", gote = "△", gap = "    ", lineEnd = "\n", trail;  // trail: behind each move line
    std::function<std::string(const std::string& move, const std::string& usi)> move;
    std::string comment;  // a line put behind every move line
};

std::string Write(const Sample& s, const Layout& layout) {
    std::string text;
    for (const std::string& line : s.head) text += line + layout.lineEnd;
    for (std::size_t i = 0; i < s.moves.size(); ++i) {
        const bool first = i % layout.perLine == 0,
                   last = i % layout.perLine == layout.perLine - 1 || i + 1 == s.moves.size();
        text += (first ? "" : layout.gap) + (i % 2 ? layout.gote : layout.sente);
        text += layout.move ? layout.move(s.moves[i], i < s.usi.size() ? s.usi[i] : "") : s.moves[i];
        if (last) text += layout.trail + layout.lineEnd + layout.comment;
    }
    for (const std::string& line : s.tail) text += line + layout.lineEnd;
    return text;
}

// A KIF-style source behind a board move: (77) for 7g7f.
std::string WithSource(const std::string& move, const std::string& usi) {
    if (usi.size() < 4 || usi[1] == '*') return move;
    return move + "(" + usi.substr(0, 1) + std::to_string(usi[1] - 'a' + 1) + ")";
}

// The modifiers left out, as KIF writes a move: the source says which piece moves.
std::string KifMove(const std::string& move, const std::string& usi) {
    std::string bare = move;
    for (const char* word : {"右", "左", "直", "上", "引", "寄", "行"}) bare = Replace(bare, word, "");
    return WithSource(bare, usi);
}

std::string HalfWidthDestination(const std::string& move, const std::string&) {
    static const char* full[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
    static const char* kanji[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    for (int f = 0; f < 9; ++f)
        if (move.starts_with(full[f]))
            for (int r = 0; r < 9; ++r)
                if (move.substr(3).starts_with(kanji[r]))
                    return std::to_string(f + 1) + std::to_string(r + 1) + move.substr(6);
    return move;
}

std::string OtherSpellings(const std::string& move, const std::string&) {
    std::string m = Replace(Replace(Replace(Replace(move, "成銀", "全"), "成桂", "圭"), "成香", "杏"), "玉", "王");
    return Replace(m, "龍", "竜");
}

std::string Utf16WithMark(const std::string& utf8, bool bigEndian) {
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + test::Utf16(utf8, bigEndian);
}

struct Form {
    const char* name;
    Layout layout;
    std::function<std::string(const std::string& utf8)> encode;
};
void PrintTo(const Form& form, std::ostream* os) { *os << form.name; }

std::vector<Form> Forms() {
    const auto sjis = [](const std::string& t) { return Sjis(t); };
    const auto utf8 = [](const std::string& t) { return t; };
    Layout plain, oneALine, eightALine, marks, altMarks, kif, kifBare, halfWidth, spellings, comments, crlf;
    oneALine.perLine = 1;
    eightALine.perLine = 8, eightALine.gap = " ", eightALine.trail = "  ";
    marks.sente = "☗", marks.gote = "☖";
    altMarks.sente = "▼", altMarks.gote = "▽";
    kif.move = WithSource;
    kifBare.move = KifMove;
    halfWidth.move = HalfWidthDestination;
    spellings.move = OtherSpellings;
    comments.comment = "*コメント ▲７六歩\n#\n&しおり\n";
    crlf.lineEnd = "\r\n";
    return {
        {"Shift-JIS as KI2", plain, sjis},
        {"UTF-8", plain, utf8},
        {"UTF-8 with a byte-order mark", plain, [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
        {"UTF-16 LE", plain, [](const std::string& t) { return Utf16WithMark(t, false); }},
        {"UTF-16 BE", plain, [](const std::string& t) { return Utf16WithMark(t, true); }},
        {"☗☖", marks, utf8},
        {"☗☖ in UTF-16", marks, [](const std::string& t) { return Utf16WithMark(t, false); }},
        {"▼▽", altMarks, sjis},
        {"one move a line", oneALine, sjis},
        {"eight a line", eightALine, sjis},
        {"KIF sources", kif, sjis},
        {"KIF sources, no modifiers", kifBare, sjis},
        {"half-width destinations", halfWidth, sjis},
        {"王 全 圭 杏 竜", spellings, sjis},
        {"comment lines", comments, sjis},
        {"CR LF", crlf, utf8},
    };
}

struct Outputs {
    std::string list, moves;
};

Outputs Convert(const std::string& pattern, const test::TempDir& dir, bool lenient) {
    GameState state;
    const RunOutcome run = RunBatchConversionWith(pattern, dir / "out.mix", state, {.lenient = lenient}, nullptr);
    EXPECT_EQ(run.count, kGames) << run.message;
    return {test::ReadFile(dir / "out.mix"), test::ReadFile(dir / "out.mKF")};
}

void ExpectPlayedMoves(const std::string& moves) {
    ASSERT_EQ(moves.size(), 512u * kGames);
    for (int g = 0; g < kGames; ++g) {
        const std::vector<std::string>& played = Samples()[g].usi;
        const std::size_t stored = std::min<std::size_t>(played.size(), 256);
        for (std::size_t i = 0; i < stored; ++i) {
            const MoveCode code{static_cast<uint8_t>(moves[512 * g + 2 * i]),
                                static_cast<uint8_t>(moves[512 * g + 2 * i + 1])};
            ASSERT_EQ(test::Usi(code), played[i]) << Name(g) << " move " << i + 1;
        }
    }
}

class LenientSamples : public testing::TestWithParam<Form> {};

TEST_P(LenientSamples, EveryMoveAsPlayed) {
    const Form& form = GetParam();
    test::TempDir dir;
    const Outputs plain = Convert(test::SamplesDir() + "/ki2/real*.ki2", dir, true);
    for (int g = 0; g < kGames; ++g)
        test::WriteFile(dir / (Name(g) + ".ki2"), form.encode(Write(Samples()[g], form.layout)));
    const Outputs lenient = Convert(dir / "real*.ki2", dir, true);
    ExpectPlayedMoves(lenient.moves);
    EXPECT_TRUE(lenient.list == plain.list) << "names, dates and results";
    EXPECT_TRUE(lenient.moves == plain.moves);
}

// The lenient reading of the samples against the strict one: the same moves and names; the results
// written 先手の反則勝ち and 後手の反則勝ち, a date line behind the 先手 line and a date in ISO form
// (2017-03-22T01:00:00.000Z) are read, where the strict reading gives no result and the date before.
TEST(LenientSamples, WhatOnlyTheLenientReadingReads) {
    test::TempDir dir;
    const Outputs strict = Convert(test::SamplesDir() + "/ki2/real*.ki2", dir, false);
    const Outputs lenient = Convert(test::SamplesDir() + "/ki2/real*.ki2", dir, true);
    EXPECT_TRUE(lenient.moves == strict.moves);
    struct Change {
        int game;
        unsigned year, month, day, result;  // as the lenient reading has them
    };
    const Change changes[] = {{13, 2001, 10, 4, 1}, {15, 2004, 5, 31, 2}, {22, 2014, 9, 18, 2}, {24, 2017, 3, 22, 1}};
    for (int g = 0; g < kGames; ++g) {
        const GameEntry s = test::EntryOf(strict.list, g), l = test::EntryOf(lenient.list, g);
        EXPECT_EQ(l.firstName, s.firstName);
        EXPECT_EQ(l.secondName, s.secondName);
        const Change* change = nullptr;
        for (const Change& c : changes)
            if (c.game == g) change = &c;
        if (!change) {
            EXPECT_TRUE(l.year == s.year && l.month == s.month && l.day == s.day && l.result == s.result) << Name(g);
            continue;
        }
        EXPECT_TRUE(l.year == change->year && l.month == change->month && l.day == change->day) << Name(g);
        EXPECT_EQ(l.result, change->result) << Name(g);
        EXPECT_FALSE(s.year == l.year && s.month == l.month && s.day == l.day && s.result == l.result) << Name(g);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LenientSamples, testing::ValuesIn(Forms()), [](const auto& instance) {
    std::string name;
    for (char c : std::string(instance.param.name))  // ASCII letters and digits only, whatever the locale
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) name += c;
    return name + std::to_string(instance.index);
});

// The 28 games twice in one file (more than the 64 KiB the encoding is judged on), in Shift-JIS and in
// UTF-8: the 56 entries and blocks that 56 files give.
TEST(LenientSamples, AllGamesInOneFile) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "files");
    for (const char* copy : {"a", "b"})
        for (int g = 0; g < kGames; ++g)
            test::WriteFile(dir / ("files/" + std::string(copy) + Name(g) + ".ki2"),
                            test::ReadFile(test::SamplesDir() + "/ki2/" + Name(g) + ".ki2"));
    GameState state;
    ASSERT_EQ(RunBatchConversionWith(dir / "files/*.ki2", dir / "files.mix", state, {.lenient = true}, nullptr).count,
              2 * kGames);
    const std::string list = test::ReadFile(dir / "files.mix"), moves = test::ReadFile(dir / "files.mKF");
    for (const char* folder : {"/ki2/", "/ki2-utf8/"}) {
        std::string all;
        for (int copy = 0; copy < 2; ++copy)
            for (int g = 0; g < kGames; ++g)
                all += test::ReadFile(test::SamplesDir() + folder + Name(g) + ".ki2") + "\n";
        ASSERT_GT(all.size(), 1u << 16);
        test::WriteFile(dir / "all.ki2", all);
        GameState lenientState;
        const RunOutcome run =
            RunBatchConversionWith(dir / "all.ki2", dir / "out.mix", lenientState, {.lenient = true}, nullptr);
        ASSERT_EQ(run.count, 2 * kGames) << folder;
        const std::string lenientMoves = test::ReadFile(dir / "out.mKF");
        ExpectPlayedMoves(lenientMoves.substr(0, 512 * kGames));
        EXPECT_TRUE(test::ReadFile(dir / "out.mix") == list) << folder;
        EXPECT_TRUE(lenientMoves == moves) << folder;
    }
}

}  // namespace
}  // namespace kumiban
