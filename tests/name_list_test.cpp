// NameList against a plain sort: every set of names comes back in listing order (or in the order it was
// added), with its kinds, whether it fills no chunk, one, or many, and whatever bytes and lengths the
// names have.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "convert/name_list.h"
#include "convert/name_rules.h"
#include "tests/support.h"

namespace kumiban {
namespace {

constexpr std::size_t C = NameList::kChunkNames;
using Names = std::vector<std::string>;

EntryKind KindFor(std::size_t i) { return static_cast<EntryKind>(i % 3); }

std::string Numbered(std::string_view stem, std::size_t i, std::string_view ext = ".ki2") {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07zu", i);
    return std::string(stem) + digits + std::string(ext);
}

// Adds the names in the given order, each with a kind of its own, and checks what a cursor gives.
void ExpectListedOrder(const Names& names, NameList::Order order = NameList::Order::Listing) {
    NameList list(order);
    std::map<std::string, EntryKind> kinds;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list.Add(names[i], KindFor(i));
        kinds[names[i]] = KindFor(i);
    }
    list.Finish();
    ASSERT_EQ(list.size(), names.size());

    Names expected = names;
    if (order == NameList::Order::Listing) std::sort(expected.begin(), expected.end(), ListedBefore);
    NameList::Cursor cursor(list);
    std::string_view name;
    EntryKind kind;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(cursor.Next(name, kind)) << "ended after " << i << " of " << expected.size();
        ASSERT_EQ(name, expected[i]) << "at " << i;
        ASSERT_EQ(kind, kinds[expected[i]]) << expected[i];
    }
    EXPECT_FALSE(cursor.Next(name, kind));
    EXPECT_FALSE(cursor.Next(name, kind));
}

Names Sequence(std::size_t n) {
    Names names;
    for (std::size_t i = 0; i < n; ++i) names.push_back(Numbered("g", i));
    std::reverse(names.begin(), names.end());
    return names;
}

// Names that differ only in the case of their letters, one in each run, so that the merge has to
// break the ties by their bytes.
Names CaseVariantsAcrossRuns() {
    const Names variants = {"abc.KI2", "ABC.ki2", "Abc.ki2", "aBc.Ki2", "ABC.KI2", "abc.ki2"};
    Names names;
    for (std::size_t run = 0; run < variants.size(); ++run) {
        names.push_back(variants[run]);
        for (std::size_t i = 1; i < C; ++i) names.push_back(Numbered(run % 2 ? "x" : "A", run * C + i));
    }
    return names;
}

Names PrefixesOfOthers() {
    return {"a", "ab", "abc", "abc.ki2", "abc.ki", "abc.k", "ABC", "Ab", "b", "a.ki2", "a.ki", "aa", "A", "B"};
}

Names NonUtf8() {
    return {"\xff",
            "\xfe\xff",
            "\x80.ki2",
            "\xe3\x81.ki2",
            "\xe3\x81\x82.ki2",
            "_a",
            "a_",
            "[",
            "Z",
            "z",
            "`",
            "{",
            "a\xff",
            "A\xff",
            "\x7f",
            "\x01",
            "\xc3\xa9t\xc3\xa9.ki2",
            "\xc3\xa9T\xc3\xa9.ki2"};
}

// Names of 255 bytes that differ near the start, in the middle and at the end, and names whose part
// that differs from the one before is about 63 bytes long (where the coding of its length changes).
Names LongNames() {
    Names names;
    for (std::size_t i = 0; i < 600; ++i) {
        std::string name(NameList::kMaxName, static_cast<char>('a' + i % 26));
        const std::string tag = Numbered("", i, "");
        name.replace(i % 3 == 0 ? 0 : i % 3 == 1 ? 120 : name.size() - tag.size(), tag.size(), tag);
        names.push_back(name);
    }
    for (std::size_t middle = 60; middle <= 66; ++middle)
        names.push_back(std::string(1, 'm').append(middle, static_cast<char>('a' + middle - 60)).append(".ki2"));
    names.push_back(std::string(NameList::kMaxName, 'Z'));
    names.push_back(std::string(NameList::kMaxName - 1, 'Z'));
    return names;
}

// Short names over a few letters, so that neighbours share long prefixes and suffixes in every way.
Names RandomNames(std::size_t n) {
    std::mt19937 random(20261218);
    const std::string alphabet = "aAbB_.\xff\x81";
    std::set<std::string> names;
    while (names.size() < n) {
        std::string name(1 + random() % 12, ' ');
        for (char& c : name) c = alphabet[random() % alphabet.size()];
        names.insert(name);
    }
    Names shuffled(names.begin(), names.end());
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    return shuffled;
}

TEST(NameList, GivesEverySetOfNamesInListingOrder) {
    const std::pair<const char*, Names> cases[] = {
        {"empty", {}},
        {"one", {"g0000001.ki2"}},
        {"exactly one chunk", Sequence(C)},
        {"one chunk and one name", Sequence(C + 1)},
        {"several runs", Sequence(3 * C + 17)},
        {"case variants across runs", CaseVariantsAcrossRuns()},
        {"prefixes of others", PrefixesOfOthers()},
        {"bytes that are not UTF-8", NonUtf8()},
        {"long names", LongNames()},
        {"random", RandomNames(50000)},
    };
    for (const auto& [what, names] : cases) {
        SCOPED_TRACE(what);
        ExpectListedOrder(names);
        ExpectListedOrder(names, NameList::Order::AsAdded);
    }
}

TEST(NameList, CursorsWalkTheListIndependently) {
    NameList list;
    const Names names = Sequence(2 * C + 5);
    for (const std::string& name : names) list.Add(name);
    list.Finish();
    NameList::Cursor first(list), second(list);
    std::string_view a, b;
    EntryKind kind;
    ASSERT_TRUE(first.Next(a, kind));
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(second.Next(b, kind));
        EXPECT_EQ(b, names[names.size() - 1 - i]);
    }
    EXPECT_EQ(a, names.back());
    ASSERT_TRUE(first.Next(a, kind));
    EXPECT_EQ(a, names[names.size() - 2]);
}

}  // namespace
}  // namespace kumiban
