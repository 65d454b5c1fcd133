// The KIF reader, through the lenient reading: each form that the common programs write, a small record
// a form; the results written as moves and in まで lines; what is read past and noted; several games a
// file; the starting positions that are not written; sources played as written; the dates.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/lenient_fixture.h"
#include "tests/move_fixture.h"

namespace kumiban {
namespace {

using test::Replace;
using test::Sjis;
using test::StoredMoves;
using test::Utf16;
using Moves = std::vector<std::string>;

using Game = test::ReadGame;
using Reading = test::LenientReading;

Reading Read(std::string_view bytes, GameState state = {}) { return test::ReadLeniently(bytes, state); }

std::vector<Game> ReadKif(std::string_view utf8) { return Read(Sjis(utf8)).games; }

// The record that every form below writes: 同, a promotion, a drop, and the second player resigning.
const Moves kPlayed = {"7g7f", "3c3d", "8h2b+", "3a2b", "B*4e"};
constexpr const char* kMoves =
    "   1 ７六歩(77)\n   2 ３四歩(33)\n   3 ２二角成(88)\n   4 同　銀(31)\n   5 ４五角打\n   6 投了\n"
    "まで5手で先手の勝ち\n";
constexpr const char* kExported =
    "開始日時：2024/01/02\n手合割：平手\n先手：甲\n後手：乙\n手数----指手---------消費時間--\n";

std::string Utf16WithMark(const std::string& utf8, bool bigEndian) {
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf16(utf8, bigEndian);
}

TEST(KifReader, FormsOfARecord) {
    struct Case {
        const char* what;
        std::string bytes;
        UnstoredParts unstored = {};
    } cases[] = {
        {"as export --to kif writes it", Sjis(std::string(kExported) + kMoves)},
        {"as a game program writes it, with times",
         Sjis("# ---- 棋譜ファイル ----\n開始日時：2024/01/02(火) 10:00:00\n終了日時：2024/01/02(火) 11:30:00\n"
              "棋戦：練習対局\n戦型：角換わり\n持ち時間：各1時間\n場所：東京\n手合割：平手　　\n先手：甲\n後手：乙\n"
              "手数----指手---------消費時間--\n"
              "   1 ７六歩(77)   ( 0:00/00:00:00)\n   2 ３四歩(33)   ( 0:05/00:00:05)\n"
              "   3 ２二角成(88) ( 0:10/00:00:10)\n   4 同　銀(31)   ( 0:02/00:00:07)\n"
              "   5 ４五角打     ( 1:02/00:01:12)\n   6 投了         ( 0:03/00:00:10)\nまで5手で先手の勝ち\n"),
         Unstored::Times},
        {"no table line, no spaces before the moves, 同 without a space",
         Sjis("先手：甲\n後手：乙\n開始日時：2024/01/02\n1 ７六歩(77)\n2 ３四歩(33)\n3 ２二角成(88)\n4 同銀(31)\n"
              "5 ４五角打\n6 投了\n")},
        {"padded values, half-width colons, 下手 and 上手",
         Sjis("開始日時:2024/01/02 10:00\n手合割　：　平手　\n下手：　甲　　\n上手 :乙\n" + std::string(kMoves))},
        {"marks, half-width digits, 王, modifiers written beside the source",
         Sjis(std::string(kExported) +
              "1 ▲76歩(77)\n2 △３四歩(33)\n3 ▲２二角成(88)\n4 △同　銀上(31)\n5 ▲４五角打\n6 △投了\n")},
        {"full-width move numbers, a full-width space or a tab behind them",
         Sjis(std::string(kExported) +
              "１ ７六歩(77)\n２　３四歩(33)\n  ３\t２二角成(88)\n４ 同　銀(31)\n５ ４五角打\n６ 投了\n")},
        {"sources left out: the moves are found from their notation",
         Sjis(std::string(kExported) + "1 ７六歩\n2 ３四歩\n3 ２二角成\n4 同　銀\n5 ４五角打\n6 投了\n")},
        {"CR LF", Sjis(Replace(std::string(kExported) + kMoves, "\n", "\r\n"))},
        {"UTF-8", std::string(kExported) + kMoves},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + std::string(kExported) + kMoves},
        {"UTF-16 LE", Utf16WithMark(std::string(kExported) + kMoves, false)},
        {"UTF-16 BE, CR LF", Utf16WithMark(Replace(std::string(kExported) + kMoves, "\n", "\r\n"), true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = Read(c.bytes);
        EXPECT_EQ(r.format, RecordFormat::Kif);
        ASSERT_EQ(r.games.size(), 1u);
        const Game& g = r.games[0];
        EXPECT_EQ(g.moves, kPlayed);
        EXPECT_EQ(g.first, Sjis("甲"));
        EXPECT_EQ(g.second, Sjis("乙"));
        EXPECT_EQ(g.year * 10000 + g.month * 100 + g.day, 20240102);
        EXPECT_EQ(g.result, 1);
        EXPECT_TRUE(g.written);
        EXPECT_FALSE(g.report.InDoubt() || g.report.Mended());
        EXPECT_EQ(g.report.unstored, c.unstored);
        EXPECT_FALSE(g.report.carried);
    }
}

// Each result written as a move, seen from the side to move; a まで line where none is.
TEST(KifReader, ResultsOfTheRecordsEnd) {
    struct Case {
        std::string end;  // behind "1 ７六歩(77)"
        int result;
        std::size_t stored = 1;
    } cases[] = {
        {"2 投了", 1},
        {"2 ３四歩(33)\n3 詰み", 2, 2},
        {"2 切れ負け", 1},
        {"2 ３四歩(33)\n3 反則負け", 2, 2},
        {"2 不戦敗", 1},
        {"2 反則勝ち", 2},
        {"2 ３四歩(33)\n3 入玉勝ち", 1, 2},
        {"2 不戦勝", 2},
        {"2 ３四歩(33)\n3 宣言勝ち", 1, 2},
        {"2 時間切れ", 1},
        {"2 千日手", 0},
        {"2 持将棋", 0},
        {"2 中断", 0},
        {"2 不詰", 0},
        {"2 封じ手\n3 ２六歩(27)", 0},  // a word of no result: the moves end there
        {"まで2手で後手の勝ち", 2},
        {"まで1手で先手の反則勝ち", 1},
        {"まで1手で時間切れにより先手の勝ち", 1},
        {"まで1手で先手の入玉勝ち", 1},
        {"まで1手で後手の反則負け", 1},
        {"まで1手で千日手", 0},
        {"まで1手で中断", 0},
        {"2 投了\nまで1手で後手の勝ち", 1},  // the result written as a move decides
        {"2 中断\nまで1手で先手の勝ち", 0},
        {"2 投了\n3 ２六歩(27)", 1},  // nothing is taken behind it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const std::vector<Game> games = ReadKif("先手：甲\n後手：乙\n1 ７六歩(77)\n" + c.end + "\n");
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].result, c.result);
        EXPECT_EQ(games[0].moves.size(), c.stored);
    }
}

// Comments, bookmarks, side lines and times are read past, each noted; the side lines' moves are not taken.
TEST(KifReader, WhatIsReadPast) {
    struct Case {
        const char* what;
        std::string body;
        UnstoredParts unstored;
    } cases[] = {
        {"comments and a bookmark",
         "*対局前のコメント\n1 ７六歩(77)\n*一手目のコメント\n**解析 評価値 +50\n2 ３四歩(33)\n&しおり\n3 ２六歩(27)\n",
         Unstored::Comments},
        {"side lines",
         "1 ７六歩(77)\n2 ３四歩(33)   ( 0:00/00:00:00)+\n3 ２六歩(27)\nまで3手で中断\n\n変化：2手\n2 ８四歩(83)\n"
         "3 ２六歩(27)\n\n変化：3手\n3 ６六歩(67)\n",
         Unstored::SideLines},
        {"a + alone", "1 ７六歩(77)\n2 ３四歩(33)+\n3 ２六歩(27)\n", Unstored::SideLines},
        {"a side line behind a game with no end, its 変化 indented",
         "1 ７六歩(77)\n2 ３四歩(33)+\n3 ２六歩(27)\n　変化:2手\n2 ８四歩(83)\n3 ２五歩(26)\n", Unstored::SideLines},
        {"times", "1 ７六歩(77) ( 0:01/00:00:01)\n2 ３四歩(33) ( 0:00/00:00:00)\n3 ２六歩(27)\n", Unstored::Times},
        {"all times zero", "1 ７六歩(77) ( 0:00/00:00:00)\n2 ３四歩(33) (00:00/00:00:00)\n3 ２六歩(27)\n", {}},
        {"everything",
         "1 ７六歩(77) ( 0:01/00:00:01)\n*いい手\n2 ３四歩(33)+\n3 ２六歩(27)\n変化：2手\n2 ８四歩(83)\n",
         {Unstored::Comments, Unstored::SideLines, Unstored::Times}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Game> games = ReadKif("先手：甲\n後手：乙\n" + c.body);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].moves, (Moves{"7g7f", "3c3d", "2g2f"}));
        EXPECT_EQ(games[0].report.unstored, c.unstored);
        EXPECT_FALSE(games[0].report.InDoubt());
    }
}

// A header line after a game's moves starts the next game; each game is its own, with the names it
// gives (empty where it gives none) and the date it gives (else the one before, noted carried).
TEST(KifReader, SeveralGamesAFile) {
    const std::string text =
        "1 ７六歩(77)\n2 ３四歩(33)\nまで2手で後手の勝ち\n"                     // no header at all
        "開始日時：2020/05/06\n先手：甲\n後手：乙\n1 ２六歩(27)\n2 投了\n"      // then a whole game
        "\n先手：丙\n1 ５六歩(57)\n変化：1手\n1 ７六歩(77)\n"                   // no 後手, no date; a side line
        "先手：丁\n後手：戊\n手数----指手---------消費時間--\nまで0手で中断\n"  // no move
        "手合割：平手\n先手：己\n後手：庚\n1 ７六歩(77)\n";
    GameState state;
    state.header.year = 1999, state.header.month = 9, state.header.day = 9;
    const std::vector<Game> games = Read(Sjis(text), state).games;
    ASSERT_EQ(games.size(), 5u);
    const struct {
        std::string first, second;
        int32_t year, result;
        Moves moves;
        HeaderFields carried;
    } expected[] = {
        {"", "", 1999, 2, {"7g7f", "3c3d"}, HeaderField::Date}, {"甲", "乙", 2020, 1, {"2g2f"}, {}},
        {"丙", "", 2020, 0, {"5g5f"}, HeaderField::Date},       {"丁", "戊", 2020, 0, {}, HeaderField::Date},
        {"己", "庚", 2020, 0, {"7g7f"}, HeaderField::Date},
    };
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(games[i].first, Sjis(expected[i].first));
        EXPECT_EQ(games[i].second, Sjis(expected[i].second));
        EXPECT_EQ(games[i].year, expected[i].year);
        EXPECT_EQ(games[i].result, expected[i].result);
        EXPECT_EQ(games[i].moves, expected[i].moves);
        EXPECT_EQ(games[i].report.carried, expected[i].carried);
        EXPECT_TRUE(games[i].written);
    }
    EXPECT_EQ(games[2].report.unstored, Unstored::SideLines);
    // The game without a move: noted, and its block ends at slot 0 with the rest as the game before left it.
    EXPECT_EQ(games[3].report.notes, GameNote::NoMoves);
    EXPECT_EQ(games[3].block[0], 0);
    EXPECT_TRUE(std::equal(games[3].block.begin() + 1, games[3].block.end(), games[2].block.begin() + 1));
}

// A game from another position than the standard start is not written and its moves are not played; a
// board diagram of the standard start with the first player to move is an even game.
TEST(KifReader, StartingPositions) {
    const std::string standard =
        "後手の持駒：なし\n  ９ ８ ７ ６ ５ ４ ３ ２ １\n+---------------------------+\n"
        "|v香v桂v銀v金v玉v金v銀v桂v香|一\n| ・v飛 ・ ・ ・ ・ ・v角 ・|二\n|v歩v歩v歩v歩v歩v歩v歩v歩v歩|三\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\n| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\n"
        "| 歩 歩 歩 歩 歩 歩 歩 歩 歩|七\n| ・ 角 ・ ・ ・ ・ ・ 飛 ・|八\n| 香 桂 銀 金 王 金 銀 桂 香|九\n"
        "+---------------------------+\n先手の持駒：なし\n";
    struct Case {
        const char* what;
        std::string header;
        bool written;
    } cases[] = {
        {"平手", "手合割：平手\n", true},
        {"no 手合割", "", true},
        {"香落ち", "手合割：香落ち\n", false},
        {"その他", "手合割：その他\n", false},
        {"その他 with the standard start drawn", "手合割：その他　\n" + standard + "先手番\n", true},
        {"the file numbers over the diagram in half-width digits",
         Replace(standard, "  ９ ８ ７ ６ ５ ４ ３ ２ １", "  9 8 7 6 5 4 3 2 1"), true},
        {"その他 with a lance off", "手合割：その他\n" + Replace(standard, "|v香v桂", "| ・v桂"), false},
        {"香落ち with the standard start drawn", "手合割：香落ち\n" + standard, false},
        {"the standard start drawn", standard + "先手番\n", true},
        {"the standard start, the second player to move", standard + "後手番\n", false},
        {"a lance off", Replace(standard, "|v香v桂", "| ・v桂"), false},
        {"a pawn in hand", Replace(standard, "先手の持駒：なし", "先手の持駒：歩"), false},
        {"a pawn in hand, written 持ち駒", Replace(standard, "先手の持駒：なし", "先手の持ち駒：歩"), false},
        {"a row left out", Replace(standard, "| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\n", ""), false},
        {"a row that does not read", Replace(standard, "|v歩v歩v歩v歩v歩v歩v歩v歩v歩|三", "|v歩v歩v歩|三"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = Read(Sjis(c.header + "先手：甲\n後手：乙\n1 ７六歩(77)\n2 ３四歩(33)\n"
                                               "先手：丙\n後手：丁\n1 ２六歩(27)\n"));  // the next game reads as always
        ASSERT_EQ(r.games.size(), 2u);
        EXPECT_EQ(r.games[0].written, c.written);
        EXPECT_EQ(r.games[0].report.notes.Has(GameNote::Handicap), !c.written);
        EXPECT_EQ(r.games[0].moves.size(), c.written ? 2u : 0u);
        EXPECT_TRUE(r.games[1].written);
        EXPECT_EQ(r.games[1].moves, Moves{"2g2f"});
    }
}

// A move is played from its written source as its piece name says, also where the board does not bear it
// out (noted, as dump --check would find it); every name of a piece, 成, 不成 and 打.
TEST(KifReader, MovesPlayedAsWritten) {
    struct Case {
        const char* move;  // the first player's first move
        Cell lands;        // on ５五 afterwards
        bool asWritten;
    } cases[] = {
        {"５五玉(59)", King, true},
        {"５五王(59)", King, true},
        {"５五歩(59)", Pawn, false},
        {"５五香(59)", Lance, false},
        {"５五桂(59)", Knight, false},
        {"５五銀(59)", Silver, false},
        {"５五金(59)", Gold, false},
        {"５五角(59)", Bishop, false},
        {"５五飛(59)", Rook, false},
        {"５五と(59)", Tokin, false},
        {"５五成香(59)", PromotedLance, false},
        {"５五杏(59)", PromotedLance, false},
        {"５五成桂(59)", PromotedKnight, false},
        {"５五圭(59)", PromotedKnight, false},
        {"５五成銀(59)", PromotedSilver, false},
        {"５五全(59)", PromotedSilver, false},
        {"５五馬(59)", Horse, false},
        {"５五龍(59)", Dragon, false},
        {"５五竜(59)", Dragon, false},
        {"５五銀成(59)", PromotedSilver, false},
        {"５五銀不成(59)", Silver, false},
        {"５五角打", Bishop, false},  // a drop of a kind the first player holds none of
        {"５五歩(55)", Pawn, false},  // from an empty square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        const Reading r = Read(Sjis(std::string("先手：甲\n後手：乙\n1 ") + c.move + "\n"));
        ASSERT_EQ(r.games.size(), 1u);
        ASSERT_EQ(r.games[0].moves.size(), 1u);
        EXPECT_EQ(r.board[SquareIndex(5, 5)], c.lands);
        ASSERT_EQ(r.games[0].report.moveNotes.size(), c.asWritten ? 0u : 1u);
        if (!c.asWritten) {
            EXPECT_EQ(r.games[0].report.moveNotes[0].doubts, MoveDoubt::NotAsWritten);
            EXPECT_EQ(r.games[0].report.moveNotes[0].text, std::string("▲") + c.move);
        }
    }
}

// 開始日時 (or 対局日) in the forms record writers use; one that names no day keeps what it cannot read.
TEST(KifReader, Dates) {
    struct Case {
        std::string lines;
        int32_t year, month, day;
        bool carried = false;
    } cases[] = {
        {"開始日時：2024/01/02", 2024, 1, 2},
        {"開始日時：2024/1/2(火) 10:00:00", 2024, 1, 2},
        {"開始日時：2024-01-02", 2024, 1, 2},
        {"開始日時：2024-01-02T01:00:00.000Z", 2024, 1, 2},
        {"開始日時：2024.01.02", 2024, 1, 2},
        {"開始日時：2024年1月2日", 2024, 1, 2},
        {"開始日時：２０２４／０１／０２（火）", 2024, 1, 2},
        {"開始日時：２０２４年１月２日", 2024, 1, 2},
        {"開始日時：　2024/01/02", 2024, 1, 2},
        {"開始日時：平成15年1月2日", 2003, 1, 2},
        {"開始日時：令和元年5月1日", 2019, 5, 1},
        {"開始日時：昭和64年1月7日", 1989, 1, 7},
        {"開始日時：2024/02/29", 2024, 2, 29},
        {"開始日時：2023/02/29", 2023, 2, 29},          // no such day: read as %d/%d/%d reads it
        {"開始日時：2024年13月1日", 2024, 9, 9, true},  // only the year reads
        {"開始日時：不明", 1999, 9, 9, true},
        {"開始日時：", 1999, 9, 9, true},
        {"対局日：2024/01/02", 2024, 1, 2},
        {"対局日：2001/01/01\n開始日時：2024/01/02", 2024, 1, 2},
        {"開始日時：2024/01/02\n対局日：2001/01/01", 2024, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        GameState state;
        state.header.year = 1999, state.header.month = 9, state.header.day = 9;
        const std::vector<Game> games = Read(Sjis(c.lines + "\n先手：甲\n後手：乙\n1 ７六歩(77)\n"), state).games;
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].year, c.year);
        EXPECT_EQ(games[0].month, c.month);
        EXPECT_EQ(games[0].day, c.day);
        EXPECT_EQ(games[0].report.carried, c.carried ? HeaderFields(HeaderField::Date) : HeaderFields());
    }
}

// The first 256 moves are stored, the others counted as lost; a result written behind them is seen from
// the side its number gives.
TEST(KifReader, PastThe256thMove) {
    static const char* kWalk[] = {"５八玉(59)", "５二玉(51)", "５九玉(58)", "５一玉(52)"};
    std::string text = "先手：甲\n後手：乙\n";
    for (int i = 0; i < 301; ++i) text += std::to_string(i + 1) + " " + kWalk[i % 4] + "\n";
    text += "302 投了\n";
    const std::vector<Game> games = ReadKif(text);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].moves.size(), 256u);
    EXPECT_EQ(games[0].result, 1);  // the second player resigned at move 302
    ASSERT_EQ(games[0].report.lost.size(), 1u);
    EXPECT_EQ(games[0].report.lost[0].rule, LostRule::Past256);
    EXPECT_EQ(games[0].report.lost[0].moves, 45);
}

// The format is told by the first lines, whatever the file is named.
TEST(RecordFormat, ToldByTheFirstLines) {
    struct Case {
        const char* what;
        std::string text;
        RecordFormat format;
    } cases[] = {
        {"KIF", std::string(kExported) + kMoves, RecordFormat::Kif},
        {"KIF without its table line", "先手：甲\n後手：乙\n   1 ７六歩(77)\n", RecordFormat::Kif},
        {"KIF with full-width move numbers", "先手：甲\n後手：乙\n１ ７六歩(77)\n", RecordFormat::Kif},
        {"KIF that begins with a result", "先手：甲\n後手：乙\n   1 投了\n", RecordFormat::Kif},
        {"KIF with a version line", "#KIF version=2.0 encoding=UTF-8\n", RecordFormat::Kif},
        {"KI2", "先手：甲\n後手：乙\n▲７六歩    △３四歩\nまで2手で中断\n", RecordFormat::Ki2},
        {"KI2 with a numbered line behind its moves", "先手：甲\n▲７六歩\n1 ７六歩\n", RecordFormat::Ki2},
        {"a header alone", "開始日時：2024/01/02\n先手：甲\n後手：乙\n", RecordFormat::Ki2},
        {"a numbered line of another kind", "1 番目の棋譜\n", RecordFormat::Ki2},
        {"nothing", "", RecordFormat::Ki2},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordFormatOf(Sjis(c.text)), c.format) << c.what;
}

}  // namespace
}  // namespace kumiban
