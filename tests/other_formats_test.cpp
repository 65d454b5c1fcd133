// Whole runs over folders of records as users collect them: each file read by its content, whatever its
// name; what a strict run says of the files it does not read; what the report says of the parts a game
// does not keep and of the fields it carried; and a game without moves, which is written with an empty
// block in both readings.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/batch_run.h"
#include "convert/report_json.h"
#include "tests/move_fixture.h"

namespace kumiban {
namespace {

using test::Sjis;
using test::StoredMoves;
using Moves = std::vector<std::string>;

constexpr const char* kKif =
    "開始日時：2024/01/02\n手合割：平手\n先手：甲\n後手：乙\n手数----指手---------消費時間--\n"
    "   1 ７六歩(77)\n   2 ３四歩(33)\n   3 投了\nまで2手で後手の勝ち\n";
constexpr const char* kKi2 = "開始日時：2024/01/03\n先手：丙\n後手：丁\n▲２六歩    △８四歩\nまで2手で中断\n";

// Runs on a game state dated 1999-09-09, every file kept in the report.
struct Folder : test::RunFolder {
    RunOutcome Run(RunReport& report, bool lenient, std::string_view pattern = "*") const {
        GameState state;
        state.header.year = 1999, state.header.month = 9, state.header.day = 9;
        return RunFolder::Run(&report, {.lenient = lenient, .reportFiles = ReportFiles::Every}, pattern, state);
    }
    // The report's JSON, each file named without its folder.
    static std::string Json(RunReport report) {
        report.folder.clear();
        return ReportJsonLines(report);
    }
};

// The lenient reading takes each file by what it holds: KIF named .ki2, KI2 named .kif, in any encoding.
TEST(OtherFormats, EachFileByItsContent) {
    Folder f;
    f.Write("a.ki2", Sjis(kKif));
    f.Write("b.kif", Sjis(kKi2));
    f.Write("c.txt", "\xEF\xBB\xBF" + std::string(kKif));
    f.Write("d", std::string(kKif));
    RunReport report;
    ASSERT_EQ(f.Run(report, true).count, 4);
    const std::string list = f.List(), moves = f.Moves();
    const struct {
        const char* first;
        unsigned day, result;
        Moves moves;
    } expected[] = {{"甲", 2, 2, {"7g7f", "3c3d"}},
                    {"丙", 3, 0, {"2g2f", "8c8d"}},
                    {"甲", 2, 2, {"7g7f", "3c3d"}},
                    {"甲", 2, 2, {"7g7f", "3c3d"}}};
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        const GameEntry e = test::EntryOf(list, g);
        EXPECT_EQ(e.firstName, Sjis(expected[g].first));
        EXPECT_EQ(e.day, expected[g].day);
        EXPECT_EQ(e.result, expected[g].result);
        EXPECT_EQ(StoredMoves(test::BlockOf(moves, g)), expected[g].moves);
    }
    EXPECT_EQ(
        f.Json(report),
        "{\"file\":\"a.ki2\",\"format\":\"kif\",\"games\":[{\"game\":1,\"moves\":2}]}\n"
        "{\"file\":\"b.kif\",\"games\":[{\"game\":2,\"moves\":2}]}\n"
        "{\"file\":\"c.txt\",\"encoding\":\"utf-8-bom\",\"format\":\"kif\",\"games\":[{\"game\":3,\"moves\":2}]}\n"
        "{\"file\":\"d\",\"encoding\":\"utf-8\",\"format\":\"kif\",\"games\":[{\"game\":4,\"moves\":2}]}\n");
    EXPECT_FALSE(report.Noted());
}

// A strict run reads KIF as KI2 (its header, and no move) and says which files the lenient reading takes.
TEST(OtherFormats, AStrictRunSaysWhatTheLenientReadingTakes) {
    Folder f;
    f.Write("a.ki2", Sjis(kKi2));
    f.Write("b.kif", Sjis(kKif));
    f.Write("c.kifu", kKif);
    f.Write("d.ki2", kKi2);
    f.Write("e.ki2", "\xFF\xFE" + test::Utf16(kKi2, false));
    RunReport report;
    const RunOutcome run = f.Run(report, false);
    ASSERT_EQ(run.count, 2);
    EXPECT_EQ(report.filesOtherFormat, 4);
    // The KIF file in Shift-JIS is a game of the strict reading without moves: an empty block, not the
    // moves of the game before it.
    const std::string moves = f.Moves();
    EXPECT_EQ(moves[512], '\0');
    EXPECT_EQ(StoredMoves(test::BlockOf(moves, 1)), Moves{});
    EXPECT_EQ(
        f.Json(report),
        "{\"file\":\"a.ki2\",\"games\":[{\"game\":1,\"moves\":2}]}\n"
        "{\"file\":\"b.kif\",\"looks_like\":\"kif\",\"games\":[{\"game\":2,\"moves\":0,\"notes\":[\"no-moves\"]}]}\n"
        "{\"file\":\"c.kifu\",\"skipped\":\"utf-8\",\"reason\":\"looks like UTF-8, not Shift-JIS (the lenient "
        "reading takes it)\",\"looks_like\":\"kif\"}\n"
        "{\"file\":\"d.ki2\",\"skipped\":\"utf-8\",\"reason\":\"looks like UTF-8, not Shift-JIS (the lenient "
        "reading takes it)\"}\n"
        "{\"file\":\"e.ki2\",\"skipped\":\"utf-16\",\"reason\":\"looks like UTF-16, not Shift-JIS (the lenient "
        "reading takes it with a byte-order mark)\"}\n");
    EXPECT_EQ(ReportSummary(report, Language::English),
              "3 of 5 files gave no game; 1 game has no moves; 4 files look like KIF, CSA or KI2 in "
              "UTF-8 or UTF-16, which --lenient (ほかの書式の棋譜も読む) reads.");
    const std::string details = ReportDetails(report, Language::English);
    for (const char* line :
         {"b.kif: looks like KIF, which the lenient reading takes (--lenient, ほかの書式の棋譜も読む)\n",
          "c.kifu: looks like KIF in UTF-8, which the lenient reading takes",
          "d.ki2: no game: looks like UTF-8, not Shift-JIS (the lenient reading takes it)\n",
          "e.ki2: no game: looks like UTF-16, not Shift-JIS (the lenient reading takes it with a "
          "byte-order mark)\n"})
        EXPECT_NE(details.find(line), std::string::npos) << line;
    for (const char* line : {"d.ki2: looks like KI2", "e.ki2: looks like KI2"})  // said once, in the line above
        EXPECT_EQ(details.find(line), std::string::npos) << line;

    // The lenient run of the same files reads them all and says nothing of the kind.
    RunReport lenient;
    ASSERT_EQ(f.Run(lenient, true).count, 5);
    EXPECT_EQ(lenient.filesOtherFormat, 0);
    EXPECT_EQ(ReportSummary(lenient, Language::English), "");
}

// The parts of a record a game does not keep, the fields it carried, and the games not written, in the
// report and its summary.
TEST(OtherFormats, WhatTheReportSaysOfEachGame) {
    Folder f;
    f.Write("a.kif",
            Sjis("先手：甲\n後手：乙\n1 ７六歩(77) ( 0:03/00:00:03)\n*好手\n2 ３四歩(33)+\n変化：2手\n2 ８四歩(83)\n"));
    f.Write("b.kif", Sjis("手合割：香落ち\n下手：甲\n上手：乙\n1 ３四歩(33)\n"));
    f.Write("c.kif",
            Sjis("手合割：角落ち\n先手：甲\n後手：乙\n1 ３四歩(33)\n手合割：平手\n先手：丙\n後手：丁\n1 ７六歩(77)\n"));
    RunReport report;
    ASSERT_EQ(f.Run(report, true).count, 2);
    EXPECT_EQ(
        f.Json(report),
        "{\"file\":\"a.kif\",\"format\":\"kif\",\"games\":[{\"game\":1,\"moves\":2,\"carried\":[\"date\"],"
        "\"not_stored\":[\"side-lines\",\"comments\",\"times\"]}]}\n"
        "{\"file\":\"b.kif\",\"skipped\":\"handicap\",\"reason\":\"only games that do not start from the standard "
        "position (a handicap, a board diagram, pieces in hand), which the format has no place for\","
        "\"format\":\"kif\",\"games\":[{\"game\":null,\"skipped\":\"handicap\",\"moves\":0,\"notes\":[\"handicap\"],"
        "\"carried\":[\"date\"]}]}\n"
        "{\"file\":\"c.kif\",\"format\":\"kif\",\"games\":[{\"game\":null,\"skipped\":\"handicap\",\"moves\":0,"
        "\"notes\":[\"handicap\"],\"carried\":[\"date\"]},{\"game\":2,\"moves\":1,\"carried\":[\"date\"]}]}\n");
    EXPECT_EQ(report.gamesNotStored, 1);
    EXPECT_EQ(report.gamesInDoubt, 0);
    EXPECT_EQ(ReportSummary(report, Language::English),
              "1 of 3 files gave no game; 2 games were not written; 1 game holds side lines, comments or times, which "
              "are not stored.");
    EXPECT_TRUE(
        ReportDetails(report, Language::English)
            .starts_with("a.kif: game 1: read past, not stored: side lines (変化), comments, times (消費時間)\n"
                         "a.kif: game 1: the date not in its record: as an earlier game or the default left it\n"));
}

// A game that stores no move is written with its end marker at slot 0, the rest of the block as the
// game before left it, in both readings; the strict reading names the date, the second player and the
// result that it carried.
TEST(OtherFormats, AGameWithoutMovesAfterALongGame) {
    for (bool lenient : {false, true}) {
        SCOPED_TRACE(lenient ? "lenient" : "strict");
        Folder f;
        f.Write("a.ki2", test::ReadFile(test::SamplesDir() + "/ki2/real01.ki2"));
        f.Write("b.ki2", Sjis("先手：甲\n後手：乙\nまで0手で中断\n"));
        f.Write("c.ki2", Sjis("先手：丙\n"));
        RunReport report;
        ASSERT_EQ(f.Run(report, lenient).count, 3);
        const std::string moves = f.Moves();
        EXPECT_EQ(StoredMoves(test::BlockOf(moves, 0)).size(), 232u);
        for (int g : {1, 2}) {
            EXPECT_EQ(moves[512 * g], '\0') << g;
            EXPECT_EQ(moves.substr(512 * g + 1, 511), moves.substr(1, 511)) << g;
        }
        ASSERT_EQ(report.files.size(), 3u);
        EXPECT_EQ(report.files[1].games[0].notes, GameNote::NoMoves);
        EXPECT_EQ(report.files[1].games[0].carried, HeaderField::Date);
        const HeaderFields carried =
            lenient ? HeaderFields{HeaderField::Date}
                    : HeaderFields{HeaderField::Date, HeaderField::SecondName, HeaderField::Result};
        EXPECT_EQ(report.files[2].games[0].carried, carried);
        EXPECT_EQ(test::EntryOf(f.List(), 2).secondName, lenient ? "" : Sjis("乙"));
    }
}

}  // namespace
}  // namespace kumiban
