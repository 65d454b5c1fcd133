// The lenient reader: the encodings, marks, spellings and layouts that other programs write, each form a
// small record; the games it hands over, and what stays as the KI2 reader has it.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "convert/encoding.h"
#include "convert/lenient_moves.h"
#include "tests/lenient_fixture.h"
#include "tests/move_fixture.h"

namespace kumiban {
namespace {

using test::Sjis;
using test::StoredMoves;
using test::Utf16;
using Moves = std::vector<std::string>;

using Game = test::ReadGame;

// Reads the bytes whole, or in pieces of `chunk` bytes.
std::vector<Game> ReadLenient(std::string_view bytes, std::size_t chunk = 0, int* unmapped = nullptr) {
    test::LenientReading reading = test::ReadLeniently(bytes, {}, chunk);
    if (unmapped) *unmapped = reading.unmapped;
    return reading.games;
}

using test::kKi2Header;
const Moves& kOpening = test::kEightPlayed;

// Every form gives the same eight moves.
TEST(LenientReader, FormsOfTheMoves) {
    struct Case {
        const char* what;
        std::string body;  // UTF-8, behind the header
    } cases[] = {
        {"as KI2 writes them", "▲７六歩    △３四歩    ▲２六歩    △８四歩    ▲２五歩    △８五歩\n▲７八金    △３二金\n"},
        {"one a line", "▲７六歩\n△３四歩\n▲２六歩\n△８四歩\n▲２五歩\n△８五歩\n▲７八金\n△３二金\n"},
        {"eight a line, trailing spaces", "▲７六歩 △３四歩 ▲２六歩 △８四歩 ▲２五歩 △８五歩 ▲７八金 △３二金   \n"},
        {"joined", "▲７六歩△３四歩▲２六歩△８四歩▲２五歩△８五歩▲７八金△３二金\n"},
        {"▼ ▽", "▼７六歩 ▽３四歩 ▼２六歩 ▽８四歩\n▼２五歩 ▽８五歩 ▼７八金 ▽３二金\n"},
        {"marks do not give the side", "▲７六歩 ▲３四歩 △２六歩 △８四歩 ▲２五歩 ▲８五歩 △７八金 △３二金\n"},
        {"half-width digits", "▲76歩 △3四歩 ▲2６歩 △８4歩 ▲25歩 △85歩 ▲78金 △32金\n"},
        {"KIF sources",
         "▲７六歩(77) △３四歩(33) ▲２六歩(27) △８四歩(83) ▲２五歩(26) △８五歩(84) ▲７八金(69) △３二金(41)\n"},
        {"comment lines and bookmarks",
         "*対局前のコメント\n▲７六歩 △３四歩\n#コメント\n▲２六歩 △８四歩\n&しおり\n▲２五歩 △８五歩 ▲７八金 △３二金\n"},
        {"spaces before the marks", "  ▲７六歩 △３四歩　▲２六歩 △８四歩\n　▲２五歩 △８五歩 ▲７八金 △３二金\n"},
        {"CR LF", "▲７六歩 △３四歩 ▲２六歩 △８四歩\r\n▲２五歩 △８五歩 ▲７八金 △３二金\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Game> games = ReadLenient(Sjis(std::string(kKi2Header) + c.body + "まで8手で先手の勝ち\n"));
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].moves, kOpening);
        EXPECT_EQ(games[0].result, 1);
        EXPECT_EQ(games[0].year, 2007);
        EXPECT_EQ(games[0].first, Sjis("甲"));
        EXPECT_EQ(games[0].second, Sjis("乙"));
        EXPECT_TRUE(games[0].written);
        EXPECT_FALSE(games[0].report.InDoubt());
    }
}

// 王 for 玉, 全 圭 杏 for 成銀 成桂 成香, 竜 and 龍: the moves the parser's own spellings give.
TEST(LenientReader, SpellingsOfThePieces) {
    struct Case {
        std::string written, plain;
    } cases[] = {
        {"▲５八王", "▲５八玉"},   {"▲５五全", "▲５五成銀"}, {"▲５五圭", "▲５五成桂"},     {"▲５五杏", "▲５五成香"},
        {"▲同　全", "▲同　成銀"}, {"▲同全", "▲同　成銀"},   {"▲４四全右", "▲４四成銀右"},
    };
    for (const Case& c : cases) {
        const LenientMove written = ReadLenientMove(Sjis(c.written).substr(2)),
                          plain = ReadLenientMove(Sjis(c.plain).substr(2));
        EXPECT_EQ(written.text, plain.text) << c.written;
    }
    const LenientMove kif = ReadLenientMove(Sjis("２二角成(88)  "));
    EXPECT_EQ(kif.text, Sjis("２二角成"));
    EXPECT_EQ(kif.fromFile, 8);
    EXPECT_EQ(kif.fromRank, 8);
    EXPECT_EQ(kif.toFile, 2);
    EXPECT_EQ(kif.toRank, 2);
    EXPECT_TRUE(kif.promotes);
    EXPECT_FALSE(ReadLenientMove(Sjis("３二銀不成(43)")).promotes);
    EXPECT_FALSE(ReadLenientMove(Sjis("５五成銀(44)")).promotes);
}

// A written source decides between two pieces the notation leaves open; one that holds no piece of the
// mover is noted, and the notation is searched.
TEST(LenientReader, WrittenSources) {
    const std::vector<Game> golds = ReadLenient(Sjis(std::string(kKi2Header) + "▲５八金(49) △５二金(61)\n"));
    EXPECT_EQ(golds[0].moves, (Moves{"4i5h", "6a5b"}));
    const std::vector<Game> other = ReadLenient(Sjis(std::string(kKi2Header) + "▲５八金(69) △５二金(41)\n"));
    EXPECT_EQ(other[0].moves, (Moves{"6i5h", "4a5b"}));
    for (const char* source : {"(78)", "(71)"}) {  // an empty square, the other side's lance
        const std::vector<Game> games =
            ReadLenient(Sjis(std::string(kKi2Header) + "▲７六歩" + source + " △３四歩(33)\n"));
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].moves, (Moves{"7g7f", "3c3d"}));
        ASSERT_EQ(games[0].report.moveNotes.size(), 1u);
        EXPECT_EQ(games[0].report.moveNotes[0].ply, 1);
        EXPECT_EQ(games[0].report.moveNotes[0].text, std::string("▲７六歩") + source);
        EXPECT_EQ(games[0].report.moveNotes[0].doubts, MoveDoubt::SourceNotMover);
    }
    // 同 with a source, and a promotion written behind it.
    const std::vector<Game> promoted =
        ReadLenient(Sjis(std::string(kKi2Header) + "▲７六歩(77) △３四歩(33) ▲２二角成(88) △同　銀(31)\n"));
    EXPECT_EQ(promoted[0].moves, (Moves{"7g7f", "3c3d", "8h2b+", "3a2b"}));
}

// Results written as moves end the moves; the winner is seen from the side to move.
TEST(LenientReader, ResultsWrittenAsMoves) {
    struct Case {
        std::string moves;
        int result;
        std::size_t stored;
    } cases[] = {
        {"▲７六歩 △３四歩 ▲投了", 2, 2},
        {"▲７六歩 △投了", 1, 1},
        {"▲７六歩 △３四歩 ▲千日手", 0, 2},
        {"▲７六歩 △中断", 0, 1},
        {"▲７六歩 △３四歩 ▲持将棋", 0, 2},
        {"▲７六歩 △反則勝ち", 2, 1},
        {"▲７六歩 △切れ負け", 1, 1},
        {"▲７六歩 △詰み", 1, 1},
        {"▲７六歩 △３四歩\n▲投了\n△２六歩", 2, 2},  // nothing is taken behind the result
    };
    for (const Case& c : cases) {
        const std::vector<Game> games = ReadLenient(Sjis(std::string(kKi2Header) + c.moves + "\n"));
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].result, c.result) << c.moves;
        EXPECT_EQ(games[0].moves.size(), c.stored) << c.moves;
    }
    // The result written as a move decides; a まで line behind it changes nothing, also where it disagrees.
    EXPECT_EQ(ReadLenient(Sjis(std::string(kKi2Header) + "▲７六歩 △投了\nまで1手で後手の勝ち\n"))[0].result, 1);
    EXPECT_EQ(ReadLenient(Sjis(std::string(kKi2Header) + "▲７六歩 △中断\nまで1手で先手の勝ち\n"))[0].result, 0);
}

TEST(LenientReader, WhereTheMovesEnd) {
    struct Case {
        const char* what;
        std::string body;
        Moves moves;
    } cases[] = {
        {"a variation", "▲７六歩 △３四歩\n変化：2手\n△８四歩 ▲２六歩\n", {"7g7f", "3c3d"}},
        {"a result line", "▲７六歩 △３四歩\nまで2手で中断\n▲２六歩\n", {"7g7f", "3c3d"}},
        {"the end of the file", "▲７六歩 △３四歩", {"7g7f", "3c3d"}},
        {"a mark with no move", "▲７六歩 △３四歩 ▲\n", {"7g7f", "3c3d"}},
    };
    for (const Case& c : cases) {
        const std::vector<Game> games = ReadLenient(Sjis(std::string(kKi2Header) + c.body));
        ASSERT_EQ(games.size(), 1u) << c.what;
        EXPECT_EQ(games[0].moves, c.moves) << c.what;
    }
}

// A line longer than 64 KiB arrives in pieces of 64 KiB, each read as a line of its own, however the bytes
// are fed: a move line behind 65,536 bytes of another line is taken, one behind 65,535 bytes is not.
TEST(LenientReader, LongLinesArriveInPieces) {
    struct Case {
        std::size_t before;  // bytes of 'x' in front of the move, on its line
        Moves moves;
    } cases[] = {{65536, {"7g7f", "3c3d"}}, {65535, {}}, {2 * 65536, {"7g7f", "3c3d"}}};
    for (const Case& c : cases)
        for (std::size_t chunk : {0u, 1000u, 65536u}) {
            const std::string text = Sjis(kKi2Header) + std::string(c.before, 'x') + Sjis("▲７六歩 △３四歩\n");
            const std::vector<Game> games = ReadLenient(text, chunk);
            ASSERT_EQ(games.size(), 1u);
            EXPECT_EQ(games[0].moves, c.moves) << c.before << " in chunks of " << chunk;
        }
}

// Each game's header starts the next game; each is handed over with its own header and moves.
TEST(LenientReader, SeveralGamesAFile) {
    const std::string text = std::string(kKi2Header) + "▲７六歩 △３四歩\nまで2手で後手の勝ち\n\n" +
                             "開始日時：2010/01/02\n先手：丙\n後手：丁\n▲２六歩\n" +
                             "先手：戊\n後手：己\n▲５六歩 △５四歩 ▲投了\n";
    for (std::size_t chunk : {0u, 1u, 7u}) {
        const std::vector<Game> games = ReadLenient(Sjis(text), chunk);
        ASSERT_EQ(games.size(), 3u);
        EXPECT_EQ(games[0].moves, (Moves{"7g7f", "3c3d"}));
        EXPECT_EQ(games[0].result, 2);
        EXPECT_EQ(games[1].first, Sjis("丙"));
        EXPECT_EQ(games[1].year, 2010);
        EXPECT_EQ(games[1].moves, (Moves{"2g2f"}));
        EXPECT_EQ(games[1].result, 0);
        EXPECT_EQ(games[2].first, Sjis("戊"));
        EXPECT_EQ(games[2].year, 2010);  // no date line: the game before's
        EXPECT_EQ(games[2].moves, (Moves{"5g5f", "5c5d"}));
        EXPECT_EQ(games[2].result, 2);
    }
}

TEST(LenientReader, HandicapGamesAreNotWritten) {
    const std::string text = "手合割：香落ち\n" + std::string(kKi2Header) + "△３四歩 ▲７六歩\n" +
                             "開始日時：2010/01/02\n手合割：平手\n先手：丙\n後手：丁\n▲２六歩\n";
    const std::vector<Game> games = ReadLenient(Sjis(text));
    ASSERT_EQ(games.size(), 2u);
    EXPECT_FALSE(games[0].written);
    EXPECT_EQ(games[0].report.notes, GameNote::Handicap);
    EXPECT_TRUE(games[0].moves.empty());
    EXPECT_TRUE(games[1].written);
    EXPECT_EQ(games[1].report.notes, GameNotes{});
    EXPECT_EQ(games[1].moves, (Moves{"2g2f"}));
}

// UTF-8 with and without a byte-order mark and UTF-16 with one read as the Shift-JIS text does, in
// pieces of any size; ☗ ☖ are the marks, a character Shift-JIS lacks is 〓 and counted.
TEST(LenientReader, Encodings) {
    const std::string text =
        std::string(kKi2Header) + "☗７六歩 ☖３四歩 ☗２六歩 ☖８四歩 ☗２五歩 ☖８五歩 ☗７八金 ☖３二金\n";
    const std::string forms[] = {text, "\xEF\xBB\xBF" + text, "\xFF\xFE" + Utf16(text, false),
                                 "\xFE\xFF" + Utf16(text, true)};
    for (const std::string& bytes : forms) {
        for (std::size_t chunk : {0u, 1u, 3u, 1000u}) {
            int unmapped = -1;
            const std::vector<Game> games = ReadLenient(bytes, chunk, &unmapped);
            ASSERT_EQ(games.size(), 1u) << chunk;
            EXPECT_EQ(games[0].moves, kOpening);
            EXPECT_EQ(games[0].first, Sjis("甲"));
            EXPECT_EQ(unmapped, 0);
        }
    }
    int unmapped = 0;
    const std::string lacking = "先手：𠮷田🀄\n後手：乙\n▲７六歩\n";
    for (const std::string& bytes : {lacking, "\xFF\xFE" + Utf16(lacking, false)}) {
        const std::vector<Game> games = ReadLenient(bytes, 0, &unmapped);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].first, Sjis("〓田〓"));
        EXPECT_EQ(unmapped, 2);
    }
    // A file cut inside its last character: that character is one 〓.
    for (std::size_t chunk : {0u, 1u}) {
        const std::vector<Game> cut = ReadLenient("先手：甲\n後手：乙" + std::string("\xE7\x94"), chunk, &unmapped);
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_EQ(cut[0].second, Sjis("乙〓"));
        EXPECT_EQ(unmapped, 1);
    }
    // Bytes that are no UTF-8 in a UTF-8 file: each one 〓.
    const std::vector<Game> bad = ReadLenient(
        "\xEF\xBB\xBF"
        "先手：A\xFF\xFE"
        "B\n後手：乙\n▲７六歩\n",
        0, &unmapped);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].first, Sjis("A〓〓B"));
    EXPECT_EQ(unmapped, 2);
}

// Characters that need more than a table look-up, each fed whole and in pieces that cut its bytes: the
// stand-ins, characters of code page 932's own ranges, characters and sequences without a Shift-JIS form
// (each 〓 and counted), byte-order marks, and sequences cut inside or at the end of the text.
TEST(ShiftJisConverter, TrickyCharacters) {
    using namespace std::string_literals;
    const std::string geta = "\x81\xAC";
    const auto le = [](std::u16string_view units) {
        std::string bytes;
        for (char16_t u : units) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        return bytes;
    };
    struct Case {
        const char* what;
        TextEncoding from;
        std::string bytes, sjis;
        int unmapped;
    } cases[] = {
        {"stand-ins", TextEncoding::Utf8, "☗☖〜‖−¢£¬—",
         "\x81\xA3\x81\xA2\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C", 0},
        {"NEC and IBM rows, half-width kana", TextEncoding::Utf8, "①ｶ髙﨑・〓",
         "\x87\x40\xB6\xFB\xFC\xFA\xB1\x81\x45\x81\xAC", 0},
        {"ASCII of every kind, past a word", TextEncoding::Utf8, "\\~ \t0123456789abcdef\x7F田",
         "\\~ \t0123456789abcdef\x7F\x93\x63", 0},
        {"no form in code page 932", TextEncoding::Utf8, "é€\xEF\xBF\xBD", geta + geta + geta, 3},
        {"four bytes", TextEncoding::Utf8, "𠮷田🀄", geta + "\x93\x63" + geta, 2},
        {"a surrogate in UTF-8", TextEncoding::Utf8,
         "A\xED\xA0\x80"
         "B",
         "A" + geta + geta + geta + "B", 3},
        {"U+D7FF, the last before the surrogates", TextEncoding::Utf8, "\xED\x9F\xBF", geta, 1},
        {"overlong forms", TextEncoding::Utf8, "\xC0\x80\xE0\x80\x80", geta + geta + geta + geta + geta, 5},
        {"beyond U+10FFFF", TextEncoding::Utf8, "\xF4\x90\x80\x80", geta + geta + geta + geta, 4},
        {"stray continuation bytes", TextEncoding::Utf8,
         "\x80\xBF"
         "a",
         geta + geta + "a", 2},
        {"a mark first is dropped, later kept", TextEncoding::Utf8, "\xEF\xBB\xBFx\xEF\xBB\xBFy", "x" + geta + "y", 1},
        {"cut inside the text", TextEncoding::Utf8, "A\xE7\x94\nB", "A" + geta + geta + "\nB", 2},
        {"cut at the end", TextEncoding::Utf8, "乙\xF0\x9F\x80", "\x89\xB3" + geta, 1},
        {"UTF-16 pairs and lone halves", TextEncoding::Utf16Le,
         "\xFF\xFE" + le(u"A\xD800"
                         u"B\xDC00"
                         u"C\xD83D\xDE00"
                         u"\x7530"),
         "A" + geta + "B" + geta + "C" + geta + "\x93\x63", 3},
        {"UTF-16 cut in a pair and in a unit", TextEncoding::Utf16Le, le(u"\x7530\xD800") + "A",
         "\x93\x63" + geta + geta, 2},
        {"UTF-16 big-endian", TextEncoding::Utf16Be,
         "\xFE\xFF\x75\x30\xDC\x00\x00"
         "A"s,
         "\x93\x63" + geta + "A", 1},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(chunk));
            ShiftJisConverter converter(c.from);
            std::string out;
            const std::size_t step = chunk ? chunk : c.bytes.size();
            for (std::size_t at = 0; at < c.bytes.size(); at += step)
                converter.Convert(std::string_view(c.bytes).substr(at, step), out);
            converter.Finish(out);
            EXPECT_EQ(out, c.sjis);
            EXPECT_EQ(converter.Unmapped(), c.unmapped);
        }
    }
    // Threads that convert at once each come to the same bytes.
    std::vector<std::string> outs(4);
    std::vector<std::thread> threads;
    for (std::string& out : outs) {
        threads.emplace_back([&out, &cases] {
            for (int round = 0; round < 50; ++round)
                for (const Case& c : cases) {
                    ShiftJisConverter converter(c.from);
                    converter.Convert(c.bytes, out);
                    converter.Finish(out);
                }
        });
    }
    for (std::thread& t : threads) t.join();
    std::string expected;
    for (int round = 0; round < 50; ++round)
        for (const Case& c : cases) expected += c.sjis;
    for (const std::string& out : outs) EXPECT_EQ(out, expected);
}

TEST(GuessEncoding, FromTheFirstBytes) {
    const std::string utf8 = "先手：甲\n";
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        bool bom;
    } cases[] = {
        {Sjis(utf8), TextEncoding::ShiftJis, false},
        {"plain ASCII\n", TextEncoding::ShiftJis, false},
        {utf8, TextEncoding::Utf8, false},
        // A character cut at the end, be it of the bytes looked at or of the file, is no fault; one cut
        // inside them is, and so is a lead byte that no bytes could complete (E0 80).
        {utf8 + "\xE7\x94", TextEncoding::Utf8, false},
        {utf8 + "\xF0\x9F\x80", TextEncoding::Utf8, false},
        {utf8 + "\xE7\x94" + "\n", TextEncoding::ShiftJis, false},
        {utf8 + "\xE0\x80", TextEncoding::ShiftJis, false},
        {"ASCII and a lead byte \xE7", TextEncoding::ShiftJis, false},  // no character beyond ASCII
        {"caf\xC3\xA9 \xF0\x9F\x80\x84", TextEncoding::Utf8, false},
        {utf8 + "\xED\xA0\x80", TextEncoding::ShiftJis, false},  // a surrogate
        {utf8 + "\xC0\x80", TextEncoding::ShiftJis, false},      // an overlong NUL
        {"\xEF\xBB\xBF", TextEncoding::Utf8Bom, true},
        {"\xFF\xFE" + Utf16(utf8, false), TextEncoding::Utf16Le, true},
        {"\xFE\xFF" + Utf16(utf8, true), TextEncoding::Utf16Be, true},
        {Utf16("先手：甲\n▲７六歩    △３四歩\n", false), TextEncoding::Utf16Le, false},
        {Utf16("先手：甲\n▲７六歩    △３四歩\n", true), TextEncoding::Utf16Be, false},
    };
    for (const Case& c : cases) {
        const EncodingGuess g = GuessEncoding(c.bytes);
        EXPECT_EQ(g.encoding, c.encoding) << c.bytes;
        EXPECT_EQ(g.bom, c.bom) << c.bytes;
        // The lenient reader tells UTF-8 by converting the bytes: the same answer.
        if (MarkedEncoding(c.bytes)) continue;
        ShiftJisConverter converter(TextEncoding::Utf8);
        std::string out;
        const bool readAsUtf8 = converter.ConvertUtf8(c.bytes, out) && converter.BeyondAscii();
        EXPECT_EQ(readAsUtf8, c.encoding == TextEncoding::Utf8) << c.bytes;
    }
}

}  // namespace
}  // namespace kumiban
