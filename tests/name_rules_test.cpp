// The wildcard matcher and the listing order, on names of every kind of byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/name_rules.h"

namespace kumiban {
namespace {

TEST(WildcardMatch, Cases) {
    struct Case {
        const char* pattern;
        std::string name;
        bool match;
    } cases[] = {
        {"*.ki2", "a.ki2", true},
        {"*.ki2", "A.KI2", true},
        {"*.KI2", "game.ki2", true},
        {"*.ki2", ".ki2", true},
        {"*.ki2", "a.ki2x", false},
        {"*.ki2", "a.ki", false},
        {"*", "anything", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"a*b", "ab", true},
        {"*a", "bba", true},
        {"*a*a", "abca", true},
        {"?.ki2", "a.ki2", true},
        {"?.ki2", ".ki2", false},
        {"??.ki2", "a.ki2", false},
        {"?.ki2", "表.ki2", true},
        {"??.ki2", "表.ki2", false},
        {"?.ki2", "\xFF.ki2", true},
        {"?.ki2", "\xE8\xA1.ki2", false},
        {"??.ki2", "\xE8\xA1.ki2", true},  // not UTF-8: one byte each
        {"*?", "表", true},
        {"?", "\xF0\x9F\x98\x80", true},
        {"*??", "表", false},
        {"*\xA8", "\xE8\xA1\xA8", false},  // a star takes whole characters
        {"**a***b*", "xaxbx", true},
        {"a**", "a", true},
        {"***", "", true},
        {"\xC3\x84.ki2", "\xC3\xA4.ki2", false},  // only ASCII letters ignore case
        {"", "a", false},
        {"abc", "abd", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// Patterns that make a backtracking matcher take time exponential or quadratic in them still give the
// right answer (their time is seen in the name-rules benchmark).
TEST(WildcardMatch, PatternsOfManyStarsAndCharacters) {
    const std::string name(200, 'a');
    std::string manyStars(100000, '*');
    std::string stairs;  // *a*a*a...*b
    for (int i = 0; i < 100; ++i) stairs += "*a";
    struct Case {
        std::string pattern, name;
        bool match;
    } cases[] = {
        {manyStars, name, true},
        {manyStars + "b", name, false},
        {manyStars + "a" + manyStars, name, true},
        {stairs + "*b", name, false},
        {stairs + "*", name, true},
        {stairs + "*", std::string(99, 'a'), false},
        {std::string(200, '?'), name, true},
        {std::string(201, '?'), name, false},
        {"*" + std::string(100, 'a') + "b*", name, false},
        {std::string(600, 'a'), std::string(600, 'a'), false},  // longer than any name
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern.size() << " " << c.pattern.substr(0, 40);
}

TEST(ListedBefore, CapitalsFirstThenBytes) {
    const std::vector<std::string> order = {"A.ki2", "a.ki2",  "ab.ki2", "B.ki2", "b.ki2",
                                            "Z.ki2", "z_.ki2", "[.ki2",  "_.ki2", "表.ki2"};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        EXPECT_TRUE(ListedBefore(order[i], order[i + 1])) << order[i] << " " << order[i + 1];
        EXPECT_FALSE(ListedBefore(order[i + 1], order[i])) << order[i + 1] << " " << order[i];
    }
    EXPECT_FALSE(ListedBefore("a.ki2", "a.ki2"));
    EXPECT_TRUE(ListedBefore("a", "a.ki2"));
    EXPECT_TRUE(ListedBefore("xA", "xa"));  // equal bytes before the first difference are passed over
}

}  // namespace
}  // namespace kumiban
