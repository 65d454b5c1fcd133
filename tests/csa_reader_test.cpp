// The CSA reader under the lenient reading: each form of a record that servers and programs write, small
// records by table; the results of the special moves; the starting positions the format of the game list
// has no place for; several games a file; moves as written and the notes on them; which files are taken
// for CSA.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "convert/csa_reader.h"
#include "tests/lenient_fixture.h"

namespace kumiban {
namespace {

using test::Replace;
using test::Sjis;
using test::StoredMoves;
using Moves = std::vector<std::string>;

using Game = test::ReadGame;

// Reads the bytes through the lenient reading, whole or in pieces of `chunk` bytes, on a state whose
// names and date a game before left.
std::vector<Game> Read(std::string_view bytes, std::size_t chunk = 0) {
    GameState state;
    std::strcpy(state.header.firstName, "before");
    std::strcpy(state.header.secondName, "before");
    state.header.year = 1999, state.header.month = 9, state.header.day = 9;
    return test::ReadLeniently(bytes, state, chunk).games;
}

const Moves& kOpening = test::kEightPlayed;
constexpr const char* kCsaOpening[] = {"+7776FU", "-3334FU", "+2726FU", "-8384FU",
                                       "+2625FU", "-8485FU", "+6978KI", "-4132KI"};

// The moves of kOpening, `perLine` a line, with a time behind each where `time` is given (",T12" behind
// the move, "\nT12" on a line of its own).
std::string OpeningMoves(int perLine = 1, const std::string& time = "", const std::string& lineEnd = "\n") {
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += kCsaOpening[i] + time;
        text += (i + 1) % perLine == 0 ? lineEnd : ",";
    }
    return text;
}

constexpr const char* kRows =
    "P1-KY-KE-GI-KI-OU-KI-GI-KE-KY\n"
    "P2 * -HI *  *  *  *  * -KA * \n"
    "P3-FU-FU-FU-FU-FU-FU-FU-FU-FU\n"
    "P4 *  *  *  *  *  *  *  *  * \n"
    "P5 *  *  *  *  *  *  *  *  * \n"
    "P6 *  *  *  *  *  *  *  *  * \n"
    "P7+FU+FU+FU+FU+FU+FU+FU+FU+FU\n"
    "P8 * +KA *  *  *  *  * +HI * \n"
    "P9+KY+KE+GI+KI+OU+KI+GI+KE+KY\n";

std::string Rows() { return kRows; }

// ---- The forms of one record -------------------------------------------------------------------------

// Every form gives the same game: 甲 and 乙, 2007/12/24, the opening's eight moves, the first player to
// move resigning.
TEST(CsaReader, FormsOfARecord) {
    const std::string header = "N+甲\nN-乙\n$START_TIME:2007/12/24 10:00:00\n";
    const std::string plain = "V2.2\n" + header + "PI\n+\n" + OpeningMoves() + "%TORYO\n";
    const auto sjis = [](const std::string& t) { return Sjis(t); };
    const auto utf8 = [](const std::string& t) { return t; };
    const UnstoredParts none, times = Unstored::Times, comments = Unstored::Comments;
    struct Case {
        const char* what;
        std::string text;  // UTF-8
        std::function<std::string(const std::string&)> encode;
        UnstoredParts unstored;
    } cases[] = {
        {"V2.2, one move a line", plain, sjis, none},
        {"V2", Replace(plain, "V2.2", "V2"), sjis, none},
        {"V2.1", Replace(plain, "V2.2", "V2.1"), sjis, none},
        {"V3.0 in UTF-8", "'CSA encoding=UTF-8\n" + Replace(plain, "V2.2", "V3.0"), utf8, none},
        {"V3.0 in Shift-JIS", "'CSA encoding=SHIFT_JIS\n" + Replace(plain, "V2.2", "V3.0"), sjis, none},
        {"no version", Replace(plain, "V2.2\n", ""), sjis, none},
        {"the date as servers write it", Replace(plain, "2007/12/24 10:00:00", "2007-12-24T10:00:00+09:00"), sjis,
         none},
        {"the date alone", Replace(plain, " 10:00:00", ""), sjis, none},
        {"the date in a comment before the record",
         "'開始日時：2007/12/24 10:00\nV2.2\nN+甲\nN-乙\nPI\n+\n" + OpeningMoves() + "%TORYO\n", sjis, none},
        {"the date in a comment inside it", "N+甲\nN-乙\n'対局日：2007/12/24\nPI\n+\n" + OpeningMoves() + "%TORYO\n",
         sjis, none},
        {"$START_TIME over a comment's date", "'開始日時：2001/01/01\n" + plain + "'対局日：2002/02/02\n", sjis, none},
        {"header fields",
         "V2.2\n" + header +
             "$EVENT:第1局\n$SITE:東京\n$TIME_LIMIT:01:00+30\n$OPENING:相居飛車\n$END_TIME:2007/12/25\n" + "PI\n+\n" +
             OpeningMoves() + "%TORYO\n",
         sjis, none},
        {"names after the position", "V2.2\nPI\n" + header + "+\n" + OpeningMoves() + "%TORYO\n", sjis, none},
        {"times on lines of their own", "V2.2\n" + header + "PI\n+\n" + OpeningMoves(1, "\nT12") + "%TORYO\nT3\n", sjis,
         times},
        {"times behind the moves", "V2.2\n" + header + "PI\n+\n" + OpeningMoves(1, ",T12") + "%TORYO,T3\n", sjis,
         times},
        {"several moves a line", "V2.2\n" + header + "PI\n+\n" + OpeningMoves(3) + "\n%TORYO\n", sjis, none},
        {"several moves and times a line", "V2.2\n" + header + "PI\n+\n" + OpeningMoves(4, ",T0") + "%TORYO\n", sjis,
         times},
        {"the even position in rows", "V2.2\n" + header + Rows() + "P+\nP-\n+\n" + OpeningMoves() + "%TORYO\n", sjis,
         none},
        {"rows with their trailing spaces left out",
         "V2.2\n" + header + Replace(Rows(), " \n", "\n") + "+\n" + OpeningMoves() + "%TORYO\n", sjis, none},
        {"no position", "V2.2\n" + header + OpeningMoves() + "%TORYO\n", sjis, none},
        {"no version, the position in rows, moves without their side and with times behind them",
         header + Rows() + "+\n" + Replace(Replace(OpeningMoves(1, ",T3"), "+", ""), "-", "") + "%TORYO\n", utf8,
         times},
        {"comments, engine comments, a summary",
         "'棋譜ファイル\nV2.2\n" + header + "PI\n+\n'** 30 -3334FU\n" + OpeningMoves(1, "\n'*評価値 12") +
             "%TORYO\n'summary:toryo:甲 lose:乙 win\n'$END_TIME:2007/12/24 11:00:00\n",
         sjis, comments},
        {"spaces around the statements", "V2.2\n" + header + "PI  \n+\t\n" + OpeningMoves(2, " ", " \n") + " %TORYO \n",
         sjis, none},
        {"CR LF", Replace(plain, "\n", "\r\n"), sjis, none},
        {"UTF-8 without its encoding line", plain, utf8, none},
        {"UTF-8 with a byte-order mark", plain, [](const std::string& t) { return "\xEF\xBB\xBF" + t; }, none},
        {"UTF-16 with a byte-order mark", plain,
         [](const std::string& t) { return "\xFF\xFE" + test::Utf16(t, false); }, none},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {std::size_t{0}, std::size_t{5}}) {
            SCOPED_TRACE(std::string(c.what) + (chunk ? ", in pieces" : ""));
            const std::vector<Game> games = Read(c.encode(c.text), chunk);
            ASSERT_EQ(games.size(), 1u);
            const Game& g = games[0];
            EXPECT_EQ(g.first, Sjis("甲"));
            EXPECT_EQ(g.second, Sjis("乙"));
            EXPECT_EQ(g.year * 10000 + g.month * 100 + g.day, 20071224);
            EXPECT_EQ(g.moves, kOpening);
            EXPECT_EQ(g.result, 2);
            EXPECT_TRUE(g.written);
            EXPECT_EQ(g.report.unstored, c.unstored);
            EXPECT_FALSE(g.report.InDoubt());
        }
    }
}

// Names are cut as the game list cuts them, and a record without them is a game with empty names; a
// record without $START_TIME keeps the date the games before left.
TEST(CsaReader, NamesAndDate) {
    const std::vector<Game> cut = Read(Sjis("N+大山康晴十五世名人\nN-Bonanza 6.0 (x64)\n+7776FU\n"));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].first, Sjis("大山康晴十五"));
    EXPECT_EQ(cut[0].second, "Bonanza 6.0 ");
    const std::vector<Game> bare = Read("PI\n+\n+7776FU\n-3334FU\n");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].first, "");
    EXPECT_EQ(bare[0].second, "");
    EXPECT_EQ(bare[0].year * 10000 + bare[0].month * 100 + bare[0].day, 19990909);
    EXPECT_EQ(bare[0].moves, (Moves{"7g7f", "3c3d"}));
    EXPECT_EQ(bare[0].result, 0);
}

// A record that says it is UTF-8 and holds only ASCII in its first 64 KiB is read as UTF-8 behind them.
TEST(CsaReader, EncodingLineBeyondTheFirstBytes) {
    std::string text = "'CSA encoding=UTF-8\nV3.0\n";
    while (text.size() < (1 << 17)) text += "'" + std::string(99, 'x') + "\n";
    const std::vector<Game> games = Read(text + "N+甲\nN-乙\nPI\n+\n+7776FU\n");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].first, Sjis("甲"));
    EXPECT_EQ(games[0].second, Sjis("乙"));
}

// ---- The game's end ---------------------------------------------------------------------------------

// The result of each special move, with the first or the second player to move; a comment line that
// tells the result (a server's summary, a まで line) decides only where no special move did.
TEST(CsaReader, Results) {
    struct Case {
        const char* end;
        int afterEven, afterOdd;  // the result with the first / the second player to move
    } cases[] = {
        {"%TORYO", 2, 1},
        {"%TSUMI", 2, 1},
        {"%TIME_UP", 2, 1},
        {"%ILLEGAL_MOVE", 2, 1},
        {"%KACHI", 1, 2},
        {"%+ILLEGAL_ACTION", 2, 2},
        {"%-ILLEGAL_ACTION", 1, 1},
        {"%CHUDAN", 0, 0},
        {"%SENNICHITE", 0, 0},
        {"%JISHOGI", 0, 0},
        {"%HIKIWAKE", 0, 0},
        {"%FUZUMI", 0, 0},
        {"%MATTA", 0, 0},
        {"%ERROR", 0, 0},
        {"%MAX_MOVES", 0, 0},
        {"", 0, 0},
        {"'summary:toryo:甲 lose:乙 win", 2, 2},
        {"'summary:time up:甲 win:乙 lose", 1, 1},
        {"'summary:sennichite:甲 draw:乙 draw", 0, 0},
        {"'まで8手で先手の勝ち", 1, 1},
        {"'まで7手で後手の勝ち", 2, 2},
        {"%TORYO\n'summary:toryo:甲 win:乙 lose", 2, 1},
        {"%CHUDAN\n'まで8手で先手の勝ち", 0, 0},
        {"'まで8手で先手の勝ち\n%TORYO", 2, 1},
    };
    for (const Case& c : cases)
        for (int moves : {8, 7}) {
            SCOPED_TRACE(std::string(c.end) + " after " + std::to_string(moves) + " moves");
            std::string text = "V2.2\nN+甲\nN-乙\nPI\n+\n";
            for (int i = 0; i < moves; ++i) text += std::string(kCsaOpening[i]) + "\n";
            const std::vector<Game> games = Read(Sjis(text + c.end + "\n"));
            ASSERT_EQ(games.size(), 1u);
            EXPECT_EQ(games[0].result, moves == 8 ? c.afterEven : c.afterOdd);
            EXPECT_EQ(games[0].moves.size(), static_cast<std::size_t>(moves));
            EXPECT_TRUE(games[0].report.unstored.Empty());
        }
}

// Kings stepping to and fro: a game longer than the move block, moves behind the 256th counted, and the
// side to move at the end taken from every move, stored or not.
TEST(CsaReader, PastTheBlock) {
    constexpr const char* kSteps[] = {"+5948OU", "-5142OU", "+4859OU", "-4251OU"};
    for (int moves : {257, 258}) {
        for (int perLine : {1, 5}) {
            SCOPED_TRACE(std::to_string(moves) + " moves, " + std::to_string(perLine) + " a line");
            std::string text = "PI\n+\n";
            for (int i = 0; i < moves; ++i) text += std::string(kSteps[i % 4]) + ((i + 1) % perLine ? "," : "\n");
            const std::vector<Game> games = Read(text + "\n%TORYO\n");
            ASSERT_EQ(games.size(), 1u);
            EXPECT_EQ(games[0].moves.size(), 256u);
            EXPECT_EQ(games[0].result, moves % 2 ? 1 : 2);
            ASSERT_EQ(games[0].report.lost.size(), 1u);
            const LostMoves& lost = games[0].report.lost[0];
            EXPECT_EQ(lost.rule, LostRule::Past256);
            EXPECT_EQ(lost.after, 256);
            EXPECT_EQ(lost.moves, moves - 256);
            // The lines that held them: with five a line, the 256th move ends line 52 (moves 256..260).
            EXPECT_EQ(lost.lines, perLine == 1 ? moves - 256 : 1);
        }
    }
}

// ---- Starting positions -----------------------------------------------------------------------------

// A game that does not start from the even position with the first player to move is not written and is
// noted a handicap; its moves are not played, and the next game of the file is read as any other.
TEST(CsaReader, StartingPositions) {
    struct Case {
        const char* what;
        std::string position;
        bool even;
    } cases[] = {
        {"PI", "PI\n+\n", true},
        {"rows", Rows() + "+\n", true},
        {"rows, P+ and P- with nothing", Rows() + "P+\nP-\n+\n", true},
        {"PI, 00AL with every piece on the board", "PI\nP-00AL\n+\n", true},
        {"PI, a piece put where it stands", "PI\nP-11KY\n+\n", true},
        {"PI with the rook taken off", "PI82HI\n+\n", false},
        {"PI with six pieces taken off", "PI82HI22KA11KY91KY21KE81KE\n-\n", false},
        {"PI with unreadable text behind it", "PIxx\n+\n", false},
        {"a row without the rook", Replace(Rows(), "P8 * +KA *  *  *  *  * +HI", "P8 * +KA *  *  *  *  *  * ") + "+\n",
         false},
        {"a row with a piece of the other side", Replace(Rows(), "P7+FU+FU", "P7-FU+FU") + "+\n", false},
        {"a row with an unknown piece", Replace(Rows(), "P5 *  * ", "P5 * +XX") + "+\n", false},
        {"a pawn in hand", "PI\nP+00FU\n+\n", false},
        {"the rest in hand", "PI82HI\nP-00AL\n+\n", false},
        {"a piece placed", "PI\nP+55KA\n+\n", false},
        {"the second player to move", "PI\n-\n", false},
        {"rows, the second player to move", Rows() + "-\n", false},
        {"no position, the second player to move", "-\n", false},
        {"a position line of no kind", "PI\nPX\n+\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string first = "V2.2\nN+甲\nN-乙\n" + c.position + "+2726FU\n-3334FU\n%TORYO\n";
        const std::vector<Game> games = Read(Sjis(first + "/\nV2.2\nN+丙\nPI\n+\n+7776FU\n"));
        ASSERT_EQ(games.size(), 2u);
        EXPECT_EQ(games[0].written, c.even);
        EXPECT_EQ(games[0].report.notes.Has(GameNote::Handicap), !c.even);
        EXPECT_TRUE(games[0].report.moveNotes.empty());
        EXPECT_EQ(games[0].moves, (c.even ? Moves{"2g2f", "3c3d"} : Moves{}));
        EXPECT_TRUE(games[1].written);
        EXPECT_EQ(games[1].first, Sjis("丙"));
        EXPECT_EQ(games[1].moves, (Moves{"7g7f"}));
        EXPECT_TRUE(games[1].report.notes.Empty());
    }
}

// ---- Several games a file ---------------------------------------------------------------------------

TEST(CsaReader, SeveralGamesAFile) {
    struct Expected {
        std::string first, second;  // UTF-8
        int date, result;
        Moves moves;
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<Expected> games;
    } cases[] = {
        {"separated by /",
         "V2.2\nN+甲\nN-乙\n$START_TIME:2001/02/03\nPI\n+\n+7776FU\n%TORYO\n/\nN+丙\nPI\n+\n+2726FU\n-3334FU\n",
         {{"甲", "乙", 20010203, 1, {"7g7f"}}, {"丙", "", 20010203, 0, {"2g2f", "3c3d"}}}},
        {"a version behind the moves begins the next",
         "V2.2\nN+甲\nPI\n+\n+7776FU\nV2.2\nN+丙\n$START_TIME:2002/03/04\nPI\n+\n+2726FU\n",
         {{"甲", "", 19990909, 0, {"7g7f"}}, {"丙", "", 20020304, 0, {"2g2f"}}}},
        {"names behind a special move begin the next",
         "N+甲\nN-乙\n+7776FU\n%TORYO\n'summary:toryo:甲 win:乙 lose\nN+丙\nN-丁\n+2726FU\n%KACHI\n",
         {{"甲", "乙", 19990909, 1, {"7g7f"}}, {"丙", "丁", 19990909, 2, {"2g2f"}}}},
        {"a header field behind the moves does not",
         "N+甲\n+7776FU\n$END_TIME:2001/01/01\n-3334FU\n",
         {{"甲", "", 19990909, 0, {"7g7f", "3c3d"}}}},
        {"/ lines and comments at the end give no game",
         "N+甲\nPI\n+\n+7776FU\n/\n'a comment\n/\n\n",
         {{"甲", "", 19990909, 0, {"7g7f"}}}},
        {"a record without moves",
         "V2.2\nN+甲\nN-乙\nPI\n+\n/\nN+丙\nPI\n+\n+7776FU\n",
         {{"甲", "乙", 19990909, 0, {}}, {"丙", "", 19990909, 0, {"7g7f"}}}},
        {"a special move alone", "%CHUDAN\n", {{"", "", 19990909, 0, {}}}},
        {"comments alone", "'CSA encoding=UTF-8\n'a comment\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Game> games = Read(Sjis(c.text));
        ASSERT_EQ(games.size(), c.games.size());
        for (std::size_t i = 0; i < games.size(); ++i) {
            const Expected& e = c.games[i];
            EXPECT_EQ(games[i].first, Sjis(e.first)) << "game " << i;
            EXPECT_EQ(games[i].second, Sjis(e.second)) << "game " << i;
            EXPECT_EQ(games[i].year * 10000 + games[i].month * 100 + games[i].day, e.date) << "game " << i;
            EXPECT_EQ(games[i].result, e.result) << "game " << i;
            EXPECT_EQ(games[i].moves, e.moves) << "game " << i;
            EXPECT_EQ(games[i].report.notes.Has(GameNote::NoMoves), e.moves.empty()) << "game " << i;
        }
    }
}

// ---- Moves ------------------------------------------------------------------------------------------

// Each move is played from its source as written; the piece written after the move says whether it
// promotes. A move the board does not bear out is played as written and noted; one that names no
// square is unresolved.
TEST(CsaReader, Moves) {
    struct Case {
        const char* what;
        std::string moves;
        Moves usi;
        int notedPly;  // 0 for none
        MoveDoubts doubts;
        const char* noted;
    } cases[] = {
        {"a promotion, a capture and a drop",
         "+7776FU\n-3334FU\n+8822UM\n-3122GI\n+0045KA\n-0055KA\n",
         {"7g7f", "3c3d", "8h2b+", "3a2b", "B*4e", "B*5e"},
         0,
         {},
         ""},
        {"a promoted piece moving on",
         "+7776FU\n-3334FU\n+8822UM\n-4132KI\n+2212UM\n",
         {"7g7f", "3c3d", "8h2b+", "4a3b", "2b1b"},
         0,
         {},
         ""},
        {"a piece not promoting in the far camp", "+7776FU\n-3334FU\n+8833KA\n", {"7g7f", "3c3d", "8h3c"}, 0, {}, ""},
        {"an empty source", "+7876FU\n-3334FU\n", {"7h7f", "3c3d"}, 1, MoveDoubt::NotAsWritten, "▲7876FU"},
        {"the other side's piece", "+7776FU\n-7675FU\n", {"7g7f", "7f7e"}, 2, MoveDoubt::NotAsWritten, "△7675FU"},
        {"a drop of a piece not held", "+0055KA\n", {"B*5e"}, 1, MoveDoubt::NotAsWritten, "▲0055KA"},
        {"a gold written promoted", "+6958NK\n", {"6i5h"}, 1, MoveDoubt::NotAsWritten, "▲6958NK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Game> games = Read("PI\n+\n" + c.moves);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].moves, c.usi);
        if (c.notedPly == 0) {
            EXPECT_TRUE(games[0].report.moveNotes.empty());
            continue;
        }
        ASSERT_EQ(games[0].report.moveNotes.size(), 1u);
        EXPECT_EQ(games[0].report.moveNotes[0].ply, c.notedPly);
        EXPECT_EQ(games[0].report.moveNotes[0].doubts, c.doubts);
        EXPECT_EQ(games[0].report.moveNotes[0].text, c.noted);
    }
    // No square: a destination 00, a source with one 0, an unknown piece; each stored unresolved, the
    // game going on.
    for (const char* move : {"+7700FU", "+7076FU", "+7776XX"}) {
        SCOPED_TRACE(move);
        const std::vector<Game> games = Read(std::string("PI\n+\n") + move + "\n-3334FU\n");
        ASSERT_EQ(games.size(), 1u);
        ASSERT_EQ(games[0].moves.size(), 2u);
        EXPECT_EQ(games[0].moves[1], "3c3d");
        ASSERT_EQ(games[0].report.moveNotes.size(), 1u);
        EXPECT_TRUE(games[0].report.moveNotes[0].doubts.Has(MoveDoubt::Unresolved));
    }
}

// ---- Which files are CSA ----------------------------------------------------------------------------

TEST(CsaReader, LooksLikeCsa) {
    const struct {
        std::string head;
        bool csa;
    } cases[] = {
        {"V2.2\nN+a\n", true},
        {"V3.0\r\n", true},
        {"'CSA encoding=UTF-8\n", true},
        {"'CSA encoding=SHIFT_JIS", true},
        {"'comment\n\n  \nN+a\n", true},
        {"N-a\n", true},
        {"$EVENT:x\n", true},
        {"PI\n+\n", true},
        {"P1-KY-KE\n", true},
        {"P+00FU\n", true},
        {"+\n", true},
        {"+7776FU,T12,-3334FU\n", true},
        {"%TORYO\n", true},
        {"\xEF\xBB\xBFV2.2\n", true},
        {"", false},
        {"'only a comment\n", false},
        {"V\n", false},
        {"Version 2\n", false},
        {"Nagoya\n", false},
        {"P\n", false},
        {"PS\n", false},
        {"++\n", false},
        {"+77\n", false},
        {"-- KIF --\n", false},
        {"%\n", false},
        {"$\n", false},
        {"#KIF version=2.0 encoding=UTF-8\n", false},
        {Sjis("開始日時：2024/01/02\n"), false},
        {Sjis("先手：甲\n"), false},
        {Sjis("▲７六歩\n"), false},
        {Sjis("手数----指手---------消費時間--\n"), false},
        {Sjis("   1 ７六歩(77)\n"), false},
        {"*comment\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LooksLikeCsa(c.head), c.csa) << c.head;
}

}  // namespace
}  // namespace kumiban
