// Where a pattern's folder ends, and which output names could not have their move file beside them, by
// both kinds of path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/path_rules.h"
#include "tests/support.h"

namespace kumiban {
namespace {

using test::Sjis;

TEST(PathRules, PosixPrefix) {
    struct Case {
        std::string pattern, prefix;
    } cases[] = {
        {"dir/sub/*.ki2", "dir/sub/"}, {"*.ki2", ""},       {"/abs/*.ki2", "/abs/"}, {"/*.ki2", "/"}, {"dir/", "dir/"},
        {"a\\b\\*.ki2", ""},           {"表/*.ki2", "表/"}, {"C:*.ki2", ""},         {"./x", "./"},
    };
    for (const Case& c : cases) EXPECT_EQ(posix_paths::GetDirectoryPrefix(c.pattern), c.prefix) << c.pattern;
}

TEST(PathRules, WindowsPrefix) {
    struct Case {
        std::string pattern, prefix;
    } cases[] = {
        {Sjis("C:\\棋譜\\*.ki2"), Sjis("C:\\棋譜\\")},
        {"*.ki2", ""},
        {"C:*.ki2", ""},        // a drive alone is no directory
        {"a/b/*.ki2", "a/b/"},  // '/' separates as the backslash does
        {"C:/kifu/*.ki2", "C:/kifu/"},
        {Sjis("表\\*.ki2"), Sjis("表\\")},
        {Sjis("C:\\表示*.ki2"), "C:\\"},  // 表 ends in 0x5C, which is no separator there
        {Sjis("ソフト\\ソ"), Sjis("ソフト\\")},
        {"a\\b\x80\\c", "a\\"},  // a byte that starts no character ends the walk
        {"a\\b\x7F\\c", "a\\"},
        {std::string(258, 'a') + "\\x", std::string(258, 'a') + "\\"},  // the 259th byte is still read
        {std::string(259, 'a') + "\\x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(windows_paths::GetDirectoryPrefix(c.pattern), c.prefix) << c.pattern;
}

TEST(PathRules, SeparatorInTheLastTwoBytes) {
    struct Case {
        std::string path;
        bool posix, windows;
    } cases[] = {
        {"games.mix", false, false},   {"games/x", true, true}, {"games/ab/", true, true},
        {"games/abc", false, false},   {"g\\x", false, true},   {"g\\ab\\", false, true},
        {Sjis("g\\表"), false, false},  // 表's second byte is 0x5C, no separator
        {"x", false, false},           {"/", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(posix_paths::SeparatorInLastTwoBytes(c.path), c.posix) << c.path;
        EXPECT_EQ(windows_paths::SeparatorInLastTwoBytes(c.path), c.windows) << c.path;
    }
}

// Long names as the Windows enumeration matches them, with its rules for dots (a short name never
// comes into it: b.ki2u does not match *.ki2 however its 8.3 name ends).
TEST(PathRules, WindowsLongNameMatches) {
    struct Case {
        std::u16string pattern;
        std::vector<std::u16string> match, miss;
    } cases[] = {
        {u"*.KI2", {u"A.KI2", u"A.B.KI2", u".KI2"}, {u"B.KI2U", u"KI2", u"A.KI2.X"}},
        {u"*", {u"A", u"A.B", u".X"}, {}},
        {u"*.*", {u"README", u"A.B"}, {}},
        {u"*.", {u"README"}, {u"A.B"}},
        {u"A?", {u"A", u"AB"}, {u"ABC", u"B"}},
        {u"A?.KI2", {u"A.KI2", u"AB.KI2"}, {u"ABC.KI2"}},
        {u"X.*", {u"X", u"X.Y", u"X.Y.Z"}, {u"XY"}},
        {u"*B*", {u"ABC", u"B", u"A.B"}, {u"AC"}},
        {u"GAME*.MIX", {u"GAME.MIX", u"GAMES LONG NAME.MIX"}, {u"GAME~2ES.MIXX"}},
    };
    for (const Case& c : cases) {
        for (const std::u16string& name : c.match)
            EXPECT_TRUE(windows_paths::LongNameMatches(c.pattern, name))
                << std::string(c.pattern.begin(), c.pattern.end()) << " " << std::string(name.begin(), name.end());
        for (const std::u16string& name : c.miss)
            EXPECT_FALSE(windows_paths::LongNameMatches(c.pattern, name))
                << std::string(c.pattern.begin(), c.pattern.end()) << " " << std::string(name.begin(), name.end());
    }
}

}  // namespace
}  // namespace kumiban
