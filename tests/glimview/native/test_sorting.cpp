// The grid's orders and finding a name as it is typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sorting.h"

using namespace glimview;

// Pins down the order of the grid's entries and the search by typed letters. Names are compared by
// naturalCompare, whose sign gives the order; sortsBefore ranks whole entries by a chosen key, and
// findTyped walks a list of names from a given position. Each test builds its own data, and
// expected orders are written out in full, so a changed tie-break shows up as a moved name.
TEST(Sorting, NamesInNaturalOrderWithoutRegardToCaseAndTheBytesLast) {
    // Each before the next.
    const std::vector<std::string> ordered = {
        "Apple.jpg", "apple.jpg",   // equal as read: bytes, capital first
        "p1.jpg",    "p02.jpg",     "p2.jpg",   "P10.jpg",  "p10.jpg", "p010b.jpg",
        "p99999999999999999999998.jpg", "p99999999999999999999999.jpg", "q.jpg", "\xC3\x89t\xC3\xA9.jpg",
    };
    // Both directions are checked, since a comparison that answers "before" either way round would
    // break std::sort. The two 23-digit numbers do not fit in 64 bits, so digit runs cannot be
    // compared by converting them to such an integer.
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_LT(naturalCompare(ordered[i], ordered[i + 1]), 0) << ordered[i] << " / " << ordered[i + 1];
        EXPECT_GT(naturalCompare(ordered[i + 1], ordered[i]), 0) << ordered[i + 1] << " / " << ordered[i];
    }
    EXPECT_EQ(naturalCompare("p2.jpg", "p2.jpg"), 0);
    EXPECT_LT(naturalCompare("p", "p1"), 0);
    EXPECT_LT(naturalCompare("", "a"), 0);

    // The same order from any starting order: nothing is left to chance.
    std::vector<std::string> shuffled = ordered;
    // The fixed seed makes a failing round come back on the next run of the same build.
    std::mt19937 random(20260101);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        // std::sort may swap names that compare equal, so the order repeats only if different
        // names never tie.
        std::sort(shuffled.begin(), shuffled.end(),
                  [](const std::string& a, const std::string& b) { return naturalCompare(a, b) < 0; });
        EXPECT_EQ(shuffled, ordered);
    }
}

TEST(Sorting, FoldersFirstThenByTheKeyThenByName) {
    struct Item {
        std::string name;
        bool folder;
        std::uint64_t size, written;
    };
    // zeta comes before alpha here and is also the newer, so folders are seen to go by name even
    // under Date. Equal sizes and dates among the files bring in the name as tie-break.
    const std::vector<Item> items = {{"b.png", false, 300, 20}, {"a.jpg", false, 100, 30}, {"zeta", true, 0, 99},
                                     {"c.jpg", false, 300, 10}, {"alpha", true, 0, 1},     {"d.gif", false, 50, 30}};
    auto sorted = [&](SortKey key) {
        std::vector<Item> copy = items;
        std::stable_sort(copy.begin(), copy.end(), [&](const Item& a, const Item& b) {
            return sortsBefore(key, {a.name, a.folder, a.size, a.written}, {b.name, b.folder, b.size, b.written});
        });
        std::vector<std::string> names;
        for (const Item& item : copy) names.push_back(item.name);
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(sorted(SortKey::Name), (Names{"alpha", "zeta", "a.jpg", "b.png", "c.jpg", "d.gif"}));
    // Newest first: a.jpg and d.gif share 30 and go by name, then 20, then 10.
    EXPECT_EQ(sorted(SortKey::Date), (Names{"alpha", "zeta", "a.jpg", "d.gif", "b.png", "c.jpg"}));
    EXPECT_EQ(sorted(SortKey::Size), (Names{"alpha", "zeta", "b.png", "c.jpg", "a.jpg", "d.gif"}));
    EXPECT_EQ(sorted(SortKey::Type), (Names{"alpha", "zeta", "d.gif", "a.jpg", "c.jpg", "b.png"}));
    for (SortKey key : {SortKey::Name, SortKey::Date, SortKey::Size, SortKey::Type})
        EXPECT_EQ(sortKeyNamed(sortKeyName(key)), key);
    // An unknown name falls back to sorting by name.
    EXPECT_EQ(sortKeyNamed("colour"), SortKey::Name);
}

TEST(Sorting, TypedLettersFindTheNextNameThatStartsWithThem) {
    const std::vector<std::string> names = {"alpha", "Beach.jpg", "beach2.jpg", "Cat.png", "\xD0\xA4oto.jpg"};
    struct Case {
        int from;
        const char* typed;
        int found;
    } cases[] = {{0, "b", 1}, {2, "b", 2}, {3, "b", 1},      {0, "BEACH2", 2}, {0, "c", 3},
                 {0, "x", -1}, {0, "", -1}, {9, "a", 0},    {0, "\xD0\xA4", 4}, {0, "alphabet", -1}};
    // The search includes the starting position ("b" from 2 finds 2) and wraps past the end ("b"
    // from 3 finds 1). A start outside the list, such as 9, still searches from the top, and empty
    // text finds nothing.
    for (const Case& c : cases) EXPECT_EQ(findTyped(names, c.from, c.typed), c.found) << c.typed << " from " << c.from;
}
