// The names of exported files and the text pieces of the records: zero padding, the fields of a name
// pattern, characters that file names cannot hold, and the Shift-JIS form of every fixed word.
#include <gtest/gtest.h>

#include "export/names.h"
#include "export/text.h"
#include "tests/support.h"

namespace kumiban {
namespace {

// A name as it goes into a path: UTF-8 on POSIX, Shift-JIS (the ANSI code page) on Windows.
std::string InPath(std::string_view utf8) {
#ifdef _WIN32
    return test::Sjis(utf8);
#else
    return std::string(utf8);
#endif
}

TEST(ExportNames, NumbersPaddedToTheCountWithAtLeastSixDigits) {
    struct Case {
        std::int64_t number, count;
        const char* text;
    };
    const Case cases[] = {{1, 1, "000001"},
                          {123, 999999, "000123"},
                          {7, 1000000, "0000007"},
                          {1000000, 1000000, "1000000"},
                          {42, 12345678, "00000042"}};
    for (const Case& c : cases) EXPECT_EQ(GameNumberText(c.number, c.count), c.text) << c.count;
}

TEST(ExportNames, PatternsAndTheirFields) {
    GameEntry entry{test::Sjis("羽生善治"), test::Sjis("森内:俊之*"), 2007, 3, 9, 1};
    struct Case {
        const char* pattern;
        const char* name;
    };
    const Case cases[] = {
        {"{n}", "000012"},
        {"{n}-{first}-{second}-{date}", "000012-羽生善治-森内_俊之_-2007-03-09"},
        {"game {n} ({date})", "game 000012 (2007-03-09)"},
        {".{first}", "_羽生善治"},
        {"{second}{second}", "森内_俊之_森内_俊之_"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto pattern = NamePattern::Parse(c.pattern, error);
        ASSERT_TRUE(pattern) << c.pattern << ": " << error;
        EXPECT_EQ(pattern->NameOf(12, 28, entry), InPath(c.name)) << c.pattern;
        EXPECT_EQ(pattern->Numbered(), std::string_view(c.pattern).find("{n}") != std::string_view::npos);
    }
    GameEntry unnamed{"", "", 0, 0, 0, 0};
    std::string error;
    EXPECT_EQ(NamePattern::Parse("{first}", error)->NameOf(1, 1, unnamed), "_") << "an empty name";
    for (const char* bad : {"", "{", "}", "{n", "{N}", "a/b", "a\\b", "{first}{nope}"})
        EXPECT_FALSE(NamePattern::Parse(bad, error)) << bad;
}

// The pattern's own text follows the rules of the fields: what a file name cannot hold on either system,
// and control characters, become "_", one for one; a character whose trail byte is "\\", "{" or "|" in
// Shift-JIS is a character, not a separator, a field or a bar.
TEST(ExportNames, PatternTextFollowsTheRulesOfTheFields) {
    const GameEntry entry{test::Sjis("羽生"), test::Sjis("森内"), 2007, 3, 9, 1};
    struct Case {
        const char* pattern;  // UTF-8
        const char* name;
    };
    const Case cases[] = {
        {"a:b*c?<|>\"{n}", "a_b_c_____000012"},
        {"tab\there", "tab_here"},
        {"\x1B[31m{first}", "_[31m羽生"},
        {"cr\rlf\n{n}", "cr_lf_000012"},
        {"del\x7F\x01", "del__"},
        {"{n} 棋譜 (対局)", "000012 棋譜 (対局)"},
        {"ソ表{n}", "ソ表000012"},  // 0x83 0x5C, 0x95 0x5C
        {"＋{n}－", "＋000012－"},  // 0x81 0x7B, 0x81 0x7C
        {".hidden{n}", "_hidden000012"},
        {"{date}.", "2007-03-09."},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto pattern = NamePattern::Parse(InPath(c.pattern), error);
        ASSERT_TRUE(pattern) << c.pattern << ": " << error;
        EXPECT_EQ(pattern->NameOf(12, 28, entry), InPath(c.name)) << c.pattern;
    }
    std::string error;
    EXPECT_FALSE(NamePattern::Parse("{n}{x\x1B}", error));
    EXPECT_EQ(error,
              "the name pattern holds an unknown field at '{x\\x1B}'; the fields are {n}, {first}, {second} "
              "and {date}")
        << "the pattern is shown as paths are";
}

TEST(ExportNames, UnsafeCharactersReplacedOneForOne) {
    EXPECT_EQ(NameForPath("a/b\\c:d*e?f\"g<h>i|j\x01k\x7Fl"), "a_b_c_d_e_f_g_h_i_j_k_l");
    // 表 (0x95 0x5C) ends in the byte of "\": a character, not a separator.
    EXPECT_EQ(NameForPath(test::Sjis("表示")), InPath("表示"));
#ifdef _WIN32
    EXPECT_EQ(NameForPath("\x82"), "_") << "half a character";
#else
    EXPECT_EQ(NameForPath("\x82"), "\xEF\xBF\xBD") << "a byte that does not decode";
#endif
}

TEST(ExportText, FixedWordsInShiftJis) {
    const MoveWords& sjis = MoveWordsIn(Encoding::Sjis);
    const MoveWords& utf8 = MoveWordsIn(Encoding::Utf8);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(sjis.file[i].view(), test::Sjis(utf8.file[i].view()));
        EXPECT_EQ(sjis.rank[i].view(), test::Sjis(utf8.rank[i].view()));
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(sjis.piece[i].view(), test::Sjis(utf8.piece[i].view())) << i;
    for (const char* word : {"開始日時：", "手合割：平手", "先手：", "後手：", "手数----指手---------消費時間--",
                             "投了", "まで手で先手の勝ち後手の勝ち", "同　打成不成▲△右左直上引寄"})
        EXPECT_EQ(Encode(word, Encoding::Sjis), test::Sjis(word)) << word;
}

TEST(ExportText, NamesAsText) {
    struct Case {
        std::string sjis;
        const char* sjisText;
        const char* utf8Text;
        bool replaced;
    };
    const Case cases[] = {
        {test::Sjis("木村　一基"), nullptr, "木村　一基", false},
        {"Bonanza 6", "Bonanza 6", "Bonanza 6", false},
        {"ab\n", "ab?", "ab\xEF\xBF\xBD", true},
        {test::Sjis("あ") + "\x82", nullptr, "あ\xEF\xBF\xBD", true},
        {"\x80\xA0\xFD", "???", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true},
    };
    for (const Case& c : cases) {
        const NameText s = NameIn(c.sjis, Encoding::Sjis), u = NameIn(c.sjis, Encoding::Utf8);
        EXPECT_EQ(s.text, c.sjisText   ? std::string(c.sjisText)
                          : c.replaced ? test::Sjis("あ") + "?"
                                       : c.sjis)
            << c.utf8Text;
        EXPECT_EQ(u.text, c.utf8Text);
        EXPECT_EQ(s.replaced, c.replaced) << c.utf8Text;
        EXPECT_EQ(u.replaced, c.replaced) << c.utf8Text;
    }
}

}  // namespace
}  // namespace kumiban
