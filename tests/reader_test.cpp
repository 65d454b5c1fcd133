// The KI2 reader: names, dates, result lines, line pieces, move lines and the move block they fill.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "convert/ki2_reader.h"
#include "convert/text.h"
#include "tests/move_fixture.h"

namespace kumiban {
namespace {

using test::Sjis;
using test::StoredMoves;
using Moves = std::vector<std::string>;

std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) text += std::string(line) + "\n";
    return Sjis(text);
}

const char* const kHeader[] = {"開始日時：2007/12/24 10:00:00", "先手：羽生善治", "後手：森内俊之"};
using test::kSixMoves;
using test::kSixPlayed;

// A game: the header lines, then the given lines.
std::string Game(std::initializer_list<std::string_view> body, std::string_view eol = "\n") {
    std::string text;
    for (const char* line : kHeader) text += std::string(line) + std::string(eol);
    for (std::string_view line : body) text += std::string(line) + std::string(eol);
    return Sjis(text);
}

TEST(CopyPlayerName, TakesAtMostTwelveBytesOfWholeCharacters) {
    struct Case {
        std::string text;  // Shift-JIS
        std::string name;  // what the holder reads up to its NUL
    } cases[] = {
        {Sjis("羽生善治名人戦"), Sjis("羽生善治名人")},  // six two-byte characters: all 12 bytes
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJKL"},
        {"ABCDEFGHIJK" + Sjis("羽"), "ABCDEFGHIJK"},  // no half character at byte 12
        {"ABCDEFGHIJ" + Sjis("羽"), "ABCDEFGHIJ" + Sjis("羽")},
        {Sjis("森内\t俊之"), Sjis("森内")},
        {"\n", ""},
        {"", ""},
        {Sjis("　 森内"), Sjis("　 森内")},  // leading spaces are part of the name
        {"AB\xB1\xB2", "AB\xB1\xB2"},        // half-width katakana: one byte each
        {"AB\x93", "AB"},                    // a lead byte at the text's end
        {"AB\x7F"
         "CD",
         "AB"},
        {"AB\x80"
         "CD",
         "AB"},
        {"AB\xA0"
         "CD",
         "AB"},
        {"AB\xFD"
         "CD",
         "AB"},
        {std::string("AB\0CD", 5), "AB"},
    };
    for (const Case& c : cases) {
        char holder[16];
        std::memset(holder, 'x', sizeof holder);
        CopyPlayerName(c.text, holder);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(holder, c.name.size()), c.name);
        EXPECT_EQ(holder[c.name.size()], '\0');
        for (std::size_t i = c.name.size() + 1; i < 16; ++i) EXPECT_EQ(holder[i], 'x') << "byte " << i;
    }
}

TEST(ScanDate, FieldsItCannotReadKeepTheirValues) {
    struct Case {
        const char* text;
        int32_t year, month, day;
    } cases[] = {
        {"2007/12/24 10:00:00", 2007, 12, 24},
        {"2007/12", 2007, 12, 3},
        {"2007/12/", 2007, 12, 3},
        {"2007", 2007, 2, 3},
        {" 2007/ 12/\t24", 2007, 12, 24},  // white space before a number is skipped
        {"2007 /12/24", 2007, 2, 3},       // but not before a '/'
        {"-5/+6/007", -5, 6, 7},
        {"x2007/12/24", 1, 2, 3},
        {"", 1, 2, 3},
        {"+/12/24", 1, 2, 3},
        {"2147483647/-2147483648/0", INT32_MAX, INT32_MIN, 0},
        {"2147483648/12/24", 1, 2, 3},  // too large for 32 bits: this field and the later ones stay
        {"2007/99999999999999999999/24", 2007, 2, 3},
        {"2007/12/-2147483649", 2007, 12, 3},
        {"2007/12/24/25", 2007, 12, 24},
    };
    for (const Case& c : cases) {
        GameHeader h;
        h.year = 1, h.month = 2, h.day = 3;
        ScanDate(c.text, h);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(h.year, c.year);
        EXPECT_EQ(h.month, c.month);
        EXPECT_EQ(h.day, c.day);
    }
    GameHeader h;
    h.year = 1, h.month = 2, h.day = 3;
    ScanDate(Sjis("2007年12月24日"), h);
    EXPECT_EQ(h.year, 2007);
    EXPECT_EQ(h.month, 2);
}

TEST(FindTextFrom, OffsetOfTheFirstMatchAtOrAfterStart) {
    struct Case {
        std::string text;
        std::size_t start;
        std::string pattern;
        std::size_t at;
    } cases[] = {
        {"abcabc", 1, "abc", 3},
        {"abcabc", 3, "abc", 3},
        {"abcabc", 4, "abc", 0},
        {"abcabc", 0, "abc", 0},
        {"abcab", 1, "abc", 0},
        {"abc", 3, "c", 0},
        {"abc", 9, "c", 0},
        {"xxaab", 2, "ab", 3},
        // Byte offsets, not characters: a match may start on a second byte.
        {"\x82\xA0\x82\xA0", 1, "\xA0\x82", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindTextFrom(c.text, c.start, c.pattern), c.at) << c.text << " " << c.start;
}

// Pieces of at most 255 bytes, each up to and including a line feed; the piece's text ends at its first
// NUL. How the bytes arrive does not change the pieces.
TEST(LinePieces, SplitsLikeTheLineBuffer) {
    const std::string bytes =
        std::string(299, 'A') + "\n" + "short\r\n" + std::string(255, 'x') + "\n" + std::string("ab\0cd\n", 6) + "tail";
    const std::vector<std::string> expected = {
        std::string(255, 'A'), std::string(44, 'A') + "\n", "short\r\n", std::string(255, 'x'), "\n", "ab", "tail"};
    for (std::size_t chunk : {1u, 7u, 254u, 255u, 256u, 100000u}) {
        LinePieces pieces;
        std::vector<std::string> got;
        auto onLine = [&](std::string_view line) { got.emplace_back(line); };
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            pieces.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at), onLine);
        pieces.Finish(onLine);
        EXPECT_EQ(got, expected) << "chunks of " << chunk;
    }
}

TEST(ReadKi2, HeaderMovesAndResult) {
    GameState state;
    EXPECT_EQ(ReadKi2Bytes(Game({kSixMoves, "▲７八金    △３二金", "まで8手で先手の勝ち"}), state),
              ReaderState::MovesEnded);
    EXPECT_EQ(state.header.year, 2007);
    EXPECT_EQ(state.header.month, 12);
    EXPECT_EQ(state.header.day, 24);
    EXPECT_EQ(state.header.result, GameResult::FirstWon);
    EXPECT_EQ(std::string(state.header.firstName), Sjis("羽生善治"));
    EXPECT_EQ(std::string(state.header.secondName), Sjis("森内俊之"));
    Moves played = kSixPlayed;
    played.insert(played.end(), {"6i7h", "4a3b"});
    EXPECT_EQ(StoredMoves(state.moveBlock, 8), played);
    EXPECT_EQ(state.moveBlock[16], 0);

    GameState six;
    EXPECT_EQ(ReadKi2Bytes(Game({kSixMoves, "まで6手で中断"}), six), ReaderState::TakingMoves);
    EXPECT_EQ(StoredMoves(six.moveBlock, 6), kSixPlayed);
    EXPECT_EQ(six.moveBlock[12], 0);
}

TEST(ReadKi2, ResultLines) {
    struct Case {
        std::vector<std::string> lines;
        GameResult result;
    } cases[] = {
        {{"まで100手で千日手"}, GameResult::None},
        {{"まで64手で中断"}, GameResult::None},
        {{"まで76手で後手の勝ち"}, GameResult::SecondWon},
        {{"まで8手で先手の勝ち"}, GameResult::FirstWon},
        {{"まで先手の勝ち、後手の勝ち"}, GameResult::FirstWon},
        {{"まで後手の勝ち、先手の勝ち"}, GameResult::FirstWon},                   // 先手の勝ち is looked for first
        {{"投了で先手の勝ち"}, GameResult::None},                                 // not a まで line
        {{"＊まで8手で先手の勝ち"}, GameResult::None},                            // まで, but not at the start
        {{"まで76手で後手の勝ち", "まで8手で先手の勝ち"}, GameResult::FirstWon},  // a later winner overrides
        {{"まで76手で後手の勝ち", "まで64手で中断"}, GameResult::SecondWon},
        {{"▲７六歩", "△３四歩", "まで1手で後手の勝ち"}, GameResult::SecondWon},  // after the moves ended (state 3)
    };
    for (const Case& c : cases) {
        std::string text;
        for (const char* line : kHeader) text += std::string(line) + "\n";
        text += std::string(kSixMoves) + "\n";
        for (const std::string& line : c.lines) text += line + "\n";
        GameState state;
        state.header.result = GameResult::SecondWon;  // the previous game's
        ReadKi2Bytes(Sjis(text), state);
        EXPECT_EQ(state.header.result, c.result) << c.lines.back();
    }
    // Before 後手 a result line changes nothing: the 後手 line sets the result to 0.
    GameState state;
    state.header.result = GameResult::SecondWon;
    ReadKi2Bytes(Lines({"まで8手で先手の勝ち", "先手：A", "まで8手で先手の勝ち", "後手：B", "▲７六歩"}), state);
    EXPECT_EQ(state.header.result, GameResult::None);
}

TEST(ReadKi2, WhatEachStateListensTo) {
    GameState state;
    state.header.day = 9;
    // Only year and month: the day stays. A second date line after 先手 changes nothing.
    ReadKi2Bytes(Lines({"開始日時：2001/2", "先手：A", "開始日時：2009/10/11", "後手：B", "▲７六歩"}), state);
    EXPECT_EQ(state.header.year, 2001);
    EXPECT_EQ(state.header.month, 2);
    EXPECT_EQ(state.header.day, 9);

    // 先手 without 後手: read (1), only the first name and the date change; no move is stored, so the block
    // gets its end marker at slot 0.
    GameState one;
    std::strcpy(one.header.secondName, "old");
    one.header.result = GameResult::SecondWon;
    one.moveBlock[0] = 77;
    one.moveBlock[1] = 78;
    EXPECT_EQ(ReadKi2Bytes(Lines({"開始日時：2001/2/3", "先手：A", "▲７六歩", "まで1手で先手の勝ち"}), one),
              ReaderState::AfterFirst);
    EXPECT_STREQ(one.header.firstName, "A");
    EXPECT_STREQ(one.header.secondName, "old");
    EXPECT_EQ(one.header.result, GameResult::SecondWon);
    EXPECT_EQ(one.moveBlock[0], 0);
    EXPECT_EQ(one.moveBlock[1], 78);
    EXPECT_EQ(one.header.day, 3);

    // No 先手 line: not read, but a date line has changed the date all the same.
    GameState none;
    EXPECT_EQ(ReadKi2Bytes(Lines({"開始日時：2001/2/3", "対局者：A", "後手：B", "▲７六歩"}), none),
              ReaderState::BeforeFirst);
    EXPECT_EQ(none.header.year, 2001);

    // 先手 followed directly by the line's end gives an empty name.
    GameState empty;
    std::strcpy(empty.header.firstName, "ABCDEFGHIJ");
    ReadKi2Bytes(Lines({"先手：", "後手：B"}), empty);
    EXPECT_EQ(std::string(empty.header.firstName, 11), std::string("\0BCDEFGHIJ\0", 11));
}

TEST(ReadKi2, MoveLines) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Moves played;
        ReaderState state = ReaderState::MovesEnded;
    } cases[] = {
        // A line of fewer than six moves ends the taking of moves.
        {
            "6, 4, 6",
            {kSixMoves, "▲７八金    △３二金    ▲２四歩    △同　歩", kSixMoves},
            {"7g7f", "3c3d", "2g2f", "8c8d", "2f2e", "8d8e", "6i7h", "4a3b", "2e2d", "2c2d"},
        },
        // The moves behind the sixth are lost; the next line goes on from the next index.
        {
            "more than six",
            {std::string(kSixMoves) + "    ▲７八金    △３二金", "▲６九玉"},
            {"7g7f", "3c3d", "2g2f", "8c8d", "2f2e", "8d8e", "5i6i"},
        },
        // A line beginning with △ is no move line.
        {"gote line", {kSixMoves, "△７八金", "▲７八金"}, {"7g7f", "3c3d", "2g2f", "8c8d", "2f2e", "8d8e", "6i7h"}},
        // Each mark is looked for from the move before: a △ where ▲ is due is passed over, and a missing
        // mark ends the line.
        {"marks", {"▲７六歩    △３四歩    △２六歩    ▲８四歩"}, {"7g7f", "3c3d", "P*8d"}},
        // Two games in a file: the second game's moves go on on the first game's board.
        {
            "two games",
            {kSixMoves, "まで6手で中断", "", "開始日時：2010/1/1", "先手：C", "後手：D", "▲７八金    △３二金"},
            {"7g7f", "3c3d", "2g2f", "8c8d", "2f2e", "8d8e", "6i7h", "4a3b"},
        },
        {
            "two games, short first",
            {"▲７六歩    △３四歩", "まで2手で中断", "先手：C", "後手：D", kSixMoves},
            {"7g7f", "3c3d"},
        },
        // A physical line longer than 255 bytes is read in pieces; a piece that begins with ▲ is a move line.
        {"long line",
         {kSixMoves, std::string(255, '*') + "▲７八金"},
         {"7g7f", "3c3d", "2g2f", "8c8d", "2f2e", "8d8e", "6i7h"}},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const char* line : kHeader) text += std::string(line) + "\n";
        for (const std::string& line : c.lines) text += line + "\n";
        GameState state;
        state.moveBlock.fill(0xEE);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadKi2Bytes(Sjis(text), state), c.state);
        EXPECT_EQ(StoredMoves(state.moveBlock, static_cast<int>(c.played.size())), c.played);
        EXPECT_EQ(state.moveBlock[2 * c.played.size()], 0);
        EXPECT_EQ(state.moveBlock[2 * c.played.size() + 1], 0xEE);
    }
}

TEST(ReadKi2, TwoGamesInAFileKeepTheFirstHeaderAndTheLastWinner) {
    GameState state;
    ReadKi2Bytes(Game({kSixMoves, "まで6手で後手の勝ち", "開始日時：2010/1/1", "先手：C", "後手：D", "▲７八金",
                       "まで1手で先手の勝ち"}),
                 state);
    EXPECT_EQ(state.header.year, 2007);
    EXPECT_EQ(std::string(state.header.firstName), Sjis("羽生善治"));
    EXPECT_EQ(std::string(state.header.secondName), Sjis("森内俊之"));
    EXPECT_EQ(state.header.result, GameResult::FirstWon);
}

// Moves i = 0, 1, ... of a long game: drops on squares 1, 2, ..., 81, 1, ...
std::string DropGame(int moves) {
    std::string text;
    for (const char* line : kHeader) text += std::string(line) + "\n";
    const char* files[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
    const char* ranks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    for (int i = 0; i < moves; ++i) {
        const int square = i % 81;
        text += std::string(i % 6 ? "    " : "") + (i % 2 ? "△" : "▲") + files[square % 9] + ranks[square / 9] + "歩打";
        if (i % 6 == 5 || i == moves - 1) text += "\n";
    }
    return Sjis(text);
}

TEST(ReadKi2, AtMost256MovesAreStored) {
    for (int moves : {255, 256, 300}) {
        GameState state;
        state.moveBlock.fill(0xEE);
        EXPECT_EQ(ReadKi2Bytes(DropGame(moves), state), ReaderState::MovesEnded);
        const int stored = std::min(moves, 256);
        for (int i = 0; i < stored; ++i) {
            ASSERT_EQ(state.moveBlock[2 * i], i % 81 + 1) << moves << " moves, move " << i;
            ASSERT_EQ(state.moveBlock[2 * i + 1], 128 + 1);
        }
        if (stored < 256) {
            EXPECT_EQ(state.moveBlock[510], 0);
            EXPECT_EQ(state.moveBlock[511], 0xEE);
        }
    }
}

// A game writes its moves and the end marker; every other byte keeps what an earlier game left.
TEST(ReadKi2, MoveBlockKeepsWhatEarlierGamesLeft) {
    GameState state;
    ReadKi2Bytes(Game({kSixMoves, "▲７八金    △３二金    ▲６九玉    △４一玉"}), state);
    const MoveBlock ten = state.moveBlock;
    ASSERT_EQ(ten[20], 0);
    ReadKi2Bytes(Game({"▲５六歩    △５四歩    ▲５八飛"}), state);
    EXPECT_EQ(StoredMoves(state.moveBlock, 3), (Moves{"5g5f", "5c5d", "2h5h"}));
    EXPECT_EQ(state.moveBlock[6], 0);
    for (int i = 7; i < 512; ++i) EXPECT_EQ(state.moveBlock[i], ten[i]) << "byte " << i;

    // A game without a move writes only the end marker at slot 0: it never holds another game's moves.
    for (const std::string& file : {Game({"まで0手で中断"}), Sjis("先手：A\n▲７六歩\n")}) {
        state.moveBlock = ten;
        EXPECT_NE(ReadKi2Bytes(file, state), ReaderState::BeforeFirst);
        EXPECT_EQ(state.moveBlock[0], 0);
        for (int i = 1; i < 512; ++i) EXPECT_EQ(state.moveBlock[i], ten[i]) << "byte " << i;
    }
    // A file that gives no game leaves the block alone.
    state.moveBlock = ten;
    EXPECT_EQ(ReadKi2Bytes(Sjis("開始日時：2001/2/3\n"), state), ReaderState::BeforeFirst);
    EXPECT_EQ(state.moveBlock, ten);
}

// A line's text ends at its line feed or its first NUL: what an earlier, longer line held never counts,
// and the same file reads the same with LF and with CRLF line ends.
TEST(ReadKi2, NothingBehindTheEndOfALineMatches) {
    // ７ alone: file 7, the rank of the last move (５), no piece name (code 0): the king branch takes the
    // first empty square it examines, ６四. Bytes of the longer line before must not be read as a rank
    // or a piece, whatever ends the line.
    const std::string files[] = {Game({kSixMoves, "▲７"}), Game({kSixMoves, "▲７"}, "\r\n"),
                                 Game({kSixMoves}) + Sjis("▲７")};
    for (const std::string& file : files) {
        GameState state;
        EXPECT_EQ(ReadKi2Bytes(file, state), ReaderState::MovesEnded);
        Moves played = kSixPlayed;
        played.push_back("6d7e");
        EXPECT_EQ(StoredMoves(state.moveBlock, 7), played);
    }

    GameState state;
    std::string text = Game({});
    text += Sjis("▲７六歩    △３四歩") + std::string("\0", 1) + Sjis("    ▲２六歩    △８四歩\n");
    text += Sjis("まで") + std::string("\0", 1) + Sjis("先手の勝ち\n");
    EXPECT_EQ(ReadKi2Bytes(text, state), ReaderState::MovesEnded);
    EXPECT_EQ(StoredMoves(state.moveBlock, 2), (Moves{"7g7f", "3c3d"}));
    EXPECT_EQ(state.moveBlock[4], 0);
    EXPECT_EQ(state.header.result, GameResult::None);

    // A name whose last byte is a lead byte at the end of the file, after a longer line.
    GameState half;
    ReadKi2Bytes(Sjis("開始日時：2007/12/24 10:00:00\n先手：AB") + "\x93", half);
    EXPECT_EQ(std::string(half.header.firstName, 3), std::string("AB\0", 3));
}

}  // namespace
}  // namespace kumiban
