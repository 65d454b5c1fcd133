// The run report: what the KI2 reader notes beside what it reads, why a matched name gave no game, and
// that asking for a report changes no byte of the output.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/batch_run.h"
#include "convert/ki2_reader.h"
#include "convert/run_report.h"
#include "tests/move_fixture.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/child_process.h"
#endif

namespace kumiban {
namespace {

namespace fs = std::filesystem;
using test::Sjis;
using test::Utf16;

using test::kKi2Header;
const std::string kSix = std::string(test::kSixMoves) + "\n";

struct Read {
    ReaderState end;
    GameReport report;
    GameState state;
};

// Reads one file's text (UTF-8, made Shift-JIS) into notes that take its game as game `number`.
ReaderState ReadInto(ReportNotes& notes, std::string_view utf8, GameState& state, int number = 1) {
    struct Games final : GameSink {
        ReportNotes& notes;
        int number;
        Games(ReportNotes& n, int k) : notes(n), number(k) {}
        void Take(const GameEnd& game) override { notes.EndGame(game, number); }
    } games(notes, number);
    Ki2Reader reader(state, {.games = &games, .notes = &notes});
    reader.Feed(Sjis(utf8));
    return reader.Finish();
}

Read ReadWithReport(std::string_view utf8) {
    Read r;
    RunReport run;
    ReportNotes notes(run, ReportFiles::Every);
    notes.StartFile("");
    r.end = ReadInto(notes, utf8, r.state);
    notes.EndFile();
    if (!run.files[0].games.empty()) r.report = run.files[0].games[0];
    return r;
}

struct Lost {
    LostRule rule;
    int after, lines, moves;
    bool operator==(const Lost&) const = default;
};

std::vector<Lost> LostOf(const GameReport& report) {
    std::vector<Lost> lost;
    for (const LostMoves& l : report.lost) lost.push_back({l.rule, l.after, l.lines, l.moves});
    return lost;
}

// Each reading rule that drops moves is counted, and nothing the reader stores changes.
TEST(ReportLostMoves, EachRuleWithHowMany) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Lost> lost;
        int moves;
    } cases[] = {
        {"clean", std::string(kKi2Header) + kSix + "▲７八金    △３二金\nまで8手で先手の勝ち\n", {}, 8},
        {"eight on a line",
         std::string(kKi2Header) + "▲７六歩 △３四歩 ▲２六歩 △８四歩 ▲２五歩 △８五歩 ▲７八金 △３二金\n",
         {{LostRule::PastSixth, 6, 1, 2}},
         6},
        {"past the sixth on two lines",
         std::string(kKi2Header) + "▲７六歩 △３四歩 ▲２六歩 △８四歩 ▲２五歩 △８五歩 ▲７八金\n"
                                   "▲３二金 △６九玉 ▲４一玉 △５八金 ▲５二金 △６八銀 ▲６二銀 △４八銀\n",
         {{LostRule::PastSixth, 6, 2, 3}},
         12},
        {"one move a line",
         std::string(kKi2Header) + "▲７六歩\n△３四歩\n▲２六歩\n△８四歩\n",
         {{LostRule::AfterShortLine, 1, 3, 3}},
         1},
        {"6, 4, 6",
         std::string(kKi2Header) + kSix + "▲７八金    △３二金    ▲２四歩    △同　歩\n" + kSix,
         {{LostRule::AfterShortLine, 10, 1, 6}},
         10},
        {"a line beginning with △",
         std::string(kKi2Header) + kSix + "△７八金    ▲３二金\n▲７八金\n",
         {{LostRule::GoteLine, 6, 1, 2}},
         7},
        // The third move looks for ▲ and passes the △ over; the fourth finds no △.
        {"out of turn",
         std::string(kKi2Header) + "▲７六歩    △３四歩    △２六歩    ▲８四歩\n",
         {{LostRule::OutOfTurn, 3, 1, 1}},
         3},
        {"out of turn on a full line",
         std::string(kKi2Header) + "▲７六歩 ▲２六歩 △３四歩 ▲２五歩 △８四歩 ▲２四歩 △８五歩 ▲７八金\n",
         {{LostRule::OutOfTurn, 6, 1, 1}, {LostRule::PastSixth, 6, 1, 1}},
         6},
        {"two games, the first short",
         std::string(kKi2Header) + "▲７六歩    △３四歩\nまで2手で中断\n" + kKi2Header + kSix,
         {{LostRule::AfterShortLine, 2, 1, 6}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = ReadWithReport(c.text);
        EXPECT_EQ(LostOf(r.report), c.lost);
        EXPECT_EQ(r.report.moves, c.moves);
        GameState plain;
        ReadKi2Bytes(Sjis(c.text), plain);
        EXPECT_EQ(plain.moveBlock, r.state.moveBlock);
        EXPECT_EQ(plain.header.result, r.state.header.result);
    }
}

// Drops on squares 1, 2, ...: a game of any length.
std::string DropGame(int moves) {
    const char* files[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
    const char* ranks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    std::string text = kKi2Header;
    for (int i = 0; i < moves; ++i) {
        const int square = i % 81;
        text += std::string(i % 6 ? "    " : "") + (i % 2 ? "△" : "▲") + files[square % 9] + ranks[square / 9] + "歩打";
        if (i % 6 == 5 || i == moves - 1) text += "\n";
    }
    return text;
}

TEST(ReportLostMoves, PastThe256th) {
    struct Case {
        int moves;
        std::vector<Lost> lost;
    } cases[] = {
        {256, {}},
        {258, {{LostRule::Past256, 256, 1, 2}}},  // the 256th move is the fourth of its line
        {300, {{LostRule::Past256, 256, 8, 44}}},
    };
    for (const Case& c : cases) {
        const Read r = ReadWithReport(DropGame(c.moves));
        EXPECT_EQ(LostOf(r.report), c.lost) << c.moves;
        EXPECT_EQ(r.report.moves, 256);
        EXPECT_EQ(r.report.Cut(), c.moves > 256);
    }
}

TEST(ReportGameNotes, WholeGames) {
    struct Case {
        const char* what;
        std::string text;
        GameNotes notes;
    } cases[] = {
        {"even game", "手合割：平手　　\n" + std::string(kKi2Header) + kSix, {}},
        {"handicap", "手合割：香落ち\n" + std::string(kKi2Header) + kSix, GameNote::Handicap},
        {"handicap between the names", "先手：甲\n手合割：二枚落ち\n後手：乙\n" + std::string(kSix),
         GameNote::Handicap},
        {"a handicap line after the moves began is not the game's",
         std::string(kKi2Header) + kSix + "手合割：角落ち\n",
         {}},
        {"no 後手 line", "先手：甲\n▲７六歩\n", GameNote::SecondLineMissing},
        {"no move", std::string(kKi2Header) + "まで0手で中断\n", GameNote::NoMoves},
        {"empty handicap value", "手合割：\n" + std::string(kKi2Header) + kSix, {}},
        {"two games", std::string(kKi2Header) + kSix + "まで6手で中断\n" + kKi2Header + kSix, GameNote::MoreGames},
        {"two games, the first short", std::string(kKi2Header) + "▲７六歩\n" + kKi2Header + kSix, GameNote::MoreGames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = ReadWithReport(c.text);
        EXPECT_EQ(r.report.notes, c.notes);
        EXPECT_EQ(r.report.InDoubt(), !c.notes.Without(GameNote::NoMoves).Empty());
    }
}

struct Note {
    int ply;
    std::string text;
    MoveDoubts doubts;
    bool operator==(const Note&) const = default;
};

std::vector<Note> NotesOf(const GameReport& report) {
    std::vector<Note> notes;
    for (const MoveNote& m : report.moveNotes) notes.push_back({m.ply, m.text, m.doubts});
    return notes;
}

// How ParseMove ended a move reaches the report with the move's number and text; a move as written
// leaves no note.
TEST(ReportMoveNotes, MovesInDoubt) {
    // 4八 and 6八 can both go to 5七; the bishop on 2六 pins 4八 to the king, which the search finds first.
    const std::string pin =
        "▲７六歩    △３四歩    ▲２二角成    △同　銀    ▲４八銀    △８四歩\n"
        "▲６八銀    △８五歩    ▲３六歩    △２六角打    ▲５六歩    △６二銀\n"
        "▲５七銀\n";
    struct Case {
        const char* what;
        std::string moves;
        std::vector<Note> notes;
        std::string last;  // the last stored move
    } cases[] = {
        {"a gold that cannot go there, none in hand",
         "▲２六金    △３四歩\n",
         {{1, "▲２六金", MoveDoubt::DropNotHeld}},
         "3c3d"},
        {"a bishop dropped from an empty hand",
         "▲７六歩    △５五角打\n",
         {{2, "△５五角打", MoveDoubt::DropNotHeld}},
         "B*5e"},
        {"no horse", "▲５五馬    △３四歩\n", {{1, "▲５五馬", MoveDoubt::Unresolved}}, "3c3d"},
        {"a pinned silver", pin, {{13, "▲５七銀", MoveDoubt::MendedSource}}, "6h5g"},
        {"as written", "▲７六歩    △３四歩    ▲２二角成    △同　銀\n", {}, "3a2b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = ReadWithReport(kKi2Header + c.moves);
        EXPECT_EQ(NotesOf(r.report), c.notes);
        EXPECT_EQ(test::StoredMoves(r.state.moveBlock, r.report.moves).back(), c.last);
        EXPECT_EQ(r.report.InDoubt(), !c.notes.empty() && !c.notes[0].doubts.Any(kMendedDoubts));
        EXPECT_EQ(r.report.Mended(), !c.notes.empty() && c.notes[0].doubts.Any(kMendedDoubts));
    }
    // The line the dialog and the summary's reader see.
    RunReport report;
    ReportNotes notes(report, ReportFiles::Noted);
    notes.StartFile("a.ki2");
    GameState state;
    ReadInto(notes, kKi2Header + cases[0].moves, state, 4);
    notes.EndFile();
    EXPECT_EQ(ReportDetails(report, Language::English),
              "a.ki2: game 4: move 1 ▲２六金: stored as a drop of a kind the mover held none of\n");
    EXPECT_EQ(ReportSummary(report, Language::English), "1 of 1 game holds moves in doubt.");
}

// ---- The batch run's report

using Folder = test::RunFolder;
constexpr RunOptions kEvery{.reportFiles = ReportFiles::Every};

#ifndef _WIN32
struct Seen {
    std::string name;
    std::string skip;
    std::vector<int> games;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> SeenOf(const RunReport& report) {
    std::vector<Seen> seen;
    for (const FileReport& f : report.files) {
        Seen s{f.name, std::string(SkipCode(f)), {}};
        for (const GameReport& g : f.games) s.games.push_back(g.number);
        seen.push_back(s);
    }
    return seen;
}

// Every matched name, in listing order: the game it became or why it gave none.
TEST(RunReport, EveryNameAndWhatBecameOfIt) {
    Folder f;
    const std::string game = std::string(kKi2Header) + kSix;
    f.Write("a.ki2", Sjis(game));
    fs::create_directory(f.dir / "b.ki2");
    ASSERT_EQ(::mkfifo((f.dir / "c.ki2").c_str(), 0600), 0);
    f.Write("d.ki2", Sjis("開始日時：2001/2/3\n対局者：甲\n"));
    f.Write("e.ki2", game);                             // UTF-8
    f.Write("f.ki2", "\xEF\xBB\xBF" + game);            // UTF-8 with a byte-order mark
    f.Write("g.ki2", "\xFF\xFE" + Utf16(game, false));  // UTF-16
    f.Write("h.ki2", Utf16(game, true));                // UTF-16 without a byte-order mark
    f.Write("i.ki2", Sjis(game));
    f.Write("j.ki2", Sjis(game));
    const int held = ::open((f.dir / "j.ki2").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    f.Write("k.ki2", "");
    f.Write("l.ki2", game + "\xE7\x94");  // UTF-8 cut inside its last character

    RunReport report, noted, counts;
    const RunOutcome out = f.Run(&report, kEvery);
    f.Run(&noted, {.reportFiles = ReportFiles::Noted});
    f.Run(&counts, {.reportFiles = ReportFiles::None});
    ::close(held);
    ASSERT_EQ(out.count, 2);
    const std::vector<Seen> expected = {
        {"a.ki2", "", {1}},     {"b.ki2", "not-regular", {}}, {"c.ki2", "not-regular", {}}, {"d.ki2", "no-game", {}},
        {"e.ki2", "utf-8", {}}, {"f.ki2", "utf-8", {}},       {"g.ki2", "utf-16", {}},      {"h.ki2", "utf-16", {}},
        {"i.ki2", "", {2}},     {"j.ki2", "held", {}},        {"k.ki2", "no-game", {}},     {"l.ki2", "utf-8", {}},
    };
    EXPECT_EQ(SeenOf(report), expected);
    EXPECT_EQ(report.filesMatched, 12);
    EXPECT_EQ(report.filesWithoutGame, 10);
    EXPECT_EQ(report.gamesWritten, 2);
    EXPECT_EQ(report.gamesInDoubt, 0);
    EXPECT_EQ(report.filesOtherFormat, 5);  // e, f, g, h, l
    EXPECT_EQ(ReportSummary(report, Language::English),
              "10 of 12 files gave no game; 5 files look like KIF, CSA or KI2 in UTF-8 or UTF-16, which --lenient "
              "(ほかの書式の棋譜も読む) reads.");

    // Kept when Noted, only the names with something to say; the counts are the same.
    EXPECT_EQ(noted.files.size(), 10u);
    EXPECT_EQ(noted.filesMatched, 12);
    EXPECT_EQ(ReportDetails(noted, Language::English).substr(0, 42), "b.ki2: no game: not a regular file\nc.ki2: ");
    EXPECT_TRUE(counts.files.empty());
    EXPECT_EQ(counts.filesWithoutGame, 10);
    EXPECT_EQ(ReportSummary(counts, Language::English), ReportSummary(report, Language::English));
}

// Root reads any file whatever its mode, so the run goes in a child that has given up root.
TEST(RunReport, NoPermission) {
    Folder f;
    fs::permissions(f.dir.path(), fs::perms::all);
    f.Write("a.ki2", Sjis(std::string(kKi2Header) + kSix));
    f.Write("b.ki2", Sjis(std::string(kKi2Header) + kSix));
    fs::permissions(f.dir.path() / "a.ki2", fs::perms::none);
    const test::ChildEnd run = test::RunInChild([&]() -> std::string {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "cannot leave root";
        RunReport report;
        f.Run(&report, kEvery);
        std::string seen;
        for (const FileReport& file : report.files) seen += file.name + ":" + std::string(SkipCode(file)) + " ";
        return seen;
    });
    if (run.text == "cannot leave root") GTEST_SKIP() << "no user id to drop to";
    EXPECT_EQ(run.text, "a.ki2:no-permission b.ki2: ");
}

#endif  // FIFOs, flock and a child that gives up root are POSIX's

// Where only noted files are kept, a file keeps its games with something to say alone; what the dialog and
// the summary show is the same as from every game.
TEST(RunReport, NotedFilesKeepTheirNotedGames) {
    Folder f;
    f.Write("a.ki2", Sjis(std::string(kKi2Header) + kSix + kKi2Header + "▲２六金\n" + kKi2Header + kSix));
    RunReport every, noted;
    ASSERT_EQ(f.Run(&every, {.lenient = true, .reportFiles = ReportFiles::Every}).count, 3);
    ASSERT_EQ(f.Run(&noted, {.lenient = true, .reportFiles = ReportFiles::Noted}).count, 3);
    ASSERT_EQ(every.files.size(), 1u);
    ASSERT_EQ(noted.files.size(), 1u);
    EXPECT_EQ(every.files[0].games.size(), 3u);
    ASSERT_EQ(noted.files[0].games.size(), 1u);
    EXPECT_EQ(noted.files[0].games[0].number, 2);
    EXPECT_EQ(ReportDetails(noted, Language::English), ReportDetails(every, Language::English));
    EXPECT_EQ(ReportSummary(noted, Language::English), ReportSummary(every, Language::English));
}

// A report is only looked at: the files are the same byte for byte with and without one, strict and
// lenient, for the sample games and for the files of every kind above.
TEST(RunReport, ChangesNoByte) {
    Folder f;
    for (const auto& e : fs::directory_iterator(test::SamplesDir() + "/ki2"))
        f.Write(e.path().filename().string(), test::ReadFile(e.path().string()));
    f.Write("zz1.ki2", Sjis("先手：甲\n▲７六歩\n"));
    f.Write("zz2.ki2", Sjis(std::string(kKi2Header) + "▲７六歩\n△３四歩\n"));
    f.Write("zz3.ki2", Sjis("手合割：香落ち\n" + std::string(kKi2Header) + kSix));
    for (bool lenient : {false, true}) {
        SCOPED_TRACE(lenient ? "lenient" : "strict");
        ASSERT_TRUE(f.Run(nullptr, {.lenient = lenient}).converted());
        const std::string plain = f.Outputs();
        RunReport report;
        ASSERT_TRUE(f.Run(&report, {.lenient = lenient, .reportFiles = ReportFiles::Every}).converted());
        EXPECT_EQ(f.Outputs(), plain);
    }
}

// The 28 sample games: the two moves of real28 behind its 256th (a game cut at the limit of the format, no
// game in doubt); the dates of real23 (its date line stands behind 先手, where the strict reading does not
// look), of real25 (2017-03-22T01:00:00.000Z: only the year reads as %d/%d/%d) and of real28 (no date
// line) are carried.
TEST(RunReport, SampleGames) {
    GameState state;
    test::TempDir dir;
    RunReport report;
    ASSERT_EQ(RunBatchConversionWith(test::SamplesDir() + "/ki2/real*.ki2", dir / "all.mix", state, {}, &report).count,
              28);
    EXPECT_EQ(report.filesMatched, 28);
    EXPECT_EQ(report.gamesWritten, 28);
    EXPECT_EQ(report.gamesInDoubt, 0);
    EXPECT_EQ(report.gamesCut, 1);
    ASSERT_EQ(report.files.size(), 3u);
    EXPECT_EQ(report.files[0].name, "real23.ki2");
    EXPECT_EQ(report.files[1].name, "real25.ki2");
    EXPECT_EQ(report.files[2].name, "real28.ki2");
    for (int i : {0, 1}) {
        ASSERT_EQ(report.files[i].games.size(), 1u);
        EXPECT_EQ(report.files[i].games[0].carried, HeaderField::Date);
    }
    ASSERT_EQ(report.files[2].games.size(), 1u);
    EXPECT_EQ(LostOf(report.files[2].games[0]), (std::vector<Lost>{{LostRule::Past256, 256, 1, 2}}));
    EXPECT_EQ(report.files[2].games[0].carried, HeaderField::Date);
    EXPECT_EQ(ReportSummary(report, Language::English), "1 game was cut at the 256 moves a game can hold.");
    EXPECT_EQ(ReportDetails(report, Language::English),
              "real23.ki2: game 23: the date not in its record: as an earlier game or the default left it\n"
              "real25.ki2: game 25: the date not in its record: as an earlier game or the default left it\n"
              "real28.ki2: game 28: cut at the 256 moves a game can hold: 2 moves from move 257 on not stored\n"
              "real28.ki2: game 28: the date not in its record: as an earlier game or the default left it\n");
}

}  // namespace
}  // namespace kumiban
