/*
 * Checks how short slot names are cut from keys, and how the index maps picture identities to
 * slots of a fixed store. Slots go out in ring order: a new identity takes the slot at the
 * cursor's head, pushing out whatever was there, and the head then moves on by one and wraps. The
 * cursor lives outside the index and is passed to each claim, so the tests watch both. The fixed
 * examples pin down single rules, and the last test mixes all operations at random against a
 * simple model.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/cache_index.h"
#include "core/paths.h"
#include "core/record.h"

namespace {

// ---------------------------------------------------------------------------
// Slot names

TEST(SlotName, FirstEightCharactersAndZeroBytesAfter) {
    struct Case {
        const char* key;
        // Bytes not listed are zero, so "SUN" expects three letters and six zero bytes, while
        // "IMG_20260101" is cut to "IMG_2026" and a zero.
        const char name[9];
    } cases[] = {
        {"SUN", {'S', 'U', 'N'}},
        {"PICTURES", {'P', 'I', 'C', 'T', 'U', 'R', 'E', 'S', 0}},
        {"IMG_20260101", {'I', 'M', 'G', '_', '2', '0', '2', '6', 0}},
        {"", {}},
    };
    for (const Case& testCase : cases) {
        char name[glim::kSlotKeySize];
        // The filler makes a byte that slotNameOf leaves unwritten show up as a mismatch.
        std::memset(name, 0x5A, sizeof name);
        glim::slotNameOf(testCase.key, name);
        // Compares the whole buffer, since a string comparison would stop at the first zero and
        // miss what follows it.
        EXPECT_EQ(std::memcmp(name, testCase.name, sizeof name), 0) << testCase.key;
    }
}

// ---------------------------------------------------------------------------
// The index

// Index memory of exactly the size asked for, so the sanitizer sees any
// word touched past it.
struct Index {
    // The trailing parentheses zero the words, so the index starts out on cleared memory.
    explicit Index(std::uint32_t slots)
        : memory(new std::uint32_t[glim::CacheIndex::bytesFor(slots) / sizeof(std::uint32_t)]()),
          index(memory.get(), slots) {}
    // Must stay declared before index: members are built in this order, and index is given the
    // pointer held here.
    std::unique_ptr<std::uint32_t[]> memory;
    glim::CacheIndex index;
    glim::CacheCursor cursor{0, 0};

    int add(const char* identity) { return index.claim(identity, cursor).slot; }
};

TEST(CacheIndex, BytesAreWordsAndAtMostOneTwentiethOfTheStore) {
    EXPECT_EQ(glim::CacheIndex::bytesFor(0), 0u);
    EXPECT_EQ(glim::CacheIndex::bytesFor(glim::CacheIndex::kMaxSlots + 1), 0u);
    for (std::uint32_t slots = 1; slots <= 65535; ++slots) {
        std::size_t bytes = glim::CacheIndex::bytesFor(slots);
        ASSERT_EQ(bytes % sizeof(std::uint32_t), 0u) << slots;
        // Multiplying instead of dividing keeps the bound exact, with no remainder lost to
        // rounding.
        ASSERT_LE(bytes * 20, std::size_t{slots} * glim::kSlotSize) << slots;
    }
}

TEST(CacheIndex, ThreeSlotsFillInTurnThenTheOldestGoes) {
    Index table(3);
    EXPECT_EQ(table.add("SUN"), 0);
    EXPECT_EQ(table.add("MOON"), 1);
    EXPECT_EQ(table.add("STAR"), 2);
    EXPECT_EQ(table.cursor.used, 3u);
    EXPECT_EQ(table.cursor.head, 0u);

    // Three adds have wrapped the head back to 0, so the fourth identity takes slot 0 from SUN,
    // while used stays at 3 because the store is already full.
    glim::CacheIndex::Claim sky = table.index.claim("SKY", table.cursor);
    EXPECT_EQ(sky.slot, 0);
    EXPECT_TRUE(sky.fresh);
    EXPECT_EQ(table.index.find("SUN"), -1);
    EXPECT_EQ(table.index.find("MOON"), 1);
    EXPECT_EQ(table.index.find("SKY"), 0);
    EXPECT_EQ(table.cursor.used, 3u);
    EXPECT_EQ(table.cursor.head, 1u);
}

TEST(CacheIndex, KnownIdentityKeepsItsSlotAndMovesNothing) {
    Index table(3);
    table.add("SUN");
    table.add("MOON");
    table.add("STAR");
    table.add("SKY");
    // The head is at 1, MOON's own slot. Claiming MOON again neither moves the head nor renews its
    // place, so replacement goes by order of arrival and not by last use.
    glim::CacheIndex::Claim moon = table.index.claim("MOON", table.cursor);
    EXPECT_EQ(moon.slot, 1);
    EXPECT_FALSE(moon.fresh);
    EXPECT_EQ(table.cursor.head, 1u);
    EXPECT_EQ(table.add("SEA"), 1);  // the next new one replaces MOON all the same
    EXPECT_EQ(table.index.find("MOON"), -1);
}

TEST(CacheIndex, RemovedIdentityIsGoneAndComesBackAtTheHead) {
    Index table(3);
    table.add("SUN");
    table.add("MOON");
    EXPECT_EQ(table.index.remove("SUN"), 0);
    EXPECT_EQ(table.index.find("SUN"), -1);
    EXPECT_EQ(table.index.remove("SUN"), -1);
    // Removal leaves the cursor alone: used still counts the freed slot 0, and the head stays at
    // 2, which is why SUN comes back in slot 2 and not in its old one.
    EXPECT_EQ(table.cursor.used, 2u);
    EXPECT_EQ(table.cursor.head, 2u);
    EXPECT_EQ(table.add("SUN"), 2);
    EXPECT_EQ(table.index.find("MOON"), 1);
}

TEST(CacheIndex, RemovingAnUnknownIdentityChangesNothing) {
    Index table(4);
    table.add("SUN");
    // Copies every word of the index, so that a stray write by a failed removal is noticed even
    // where no lookup would reveal it. Dividing by 4 turns bytes into words.
    std::vector<std::uint32_t> before(table.memory.get(), table.memory.get() + glim::CacheIndex::bytesFor(4) / 4);
    EXPECT_EQ(table.index.remove("MOON"), -1);
    EXPECT_EQ(table.index.remove(""), -1);
    std::vector<std::uint32_t> after(table.memory.get(), table.memory.get() + glim::CacheIndex::bytesFor(4) / 4);
    EXPECT_EQ(before, after);
    EXPECT_EQ(table.index.find("SUN"), 0);
}

TEST(CacheIndex, ForgottenSlotLeadsNowhere) {
    Index table(2);
    table.add("SUN");
    table.add("MOON");
    table.index.forget(0);
    EXPECT_EQ(table.index.find("SUN"), -1);
    EXPECT_EQ(table.index.find("MOON"), 1);
    table.index.forget(0);  // again, and out of range: nothing to drop
    table.index.forget(2);
    EXPECT_EQ(table.index.find("MOON"), 1);
    // Slot 0 is given because two adds in a two-slot store wrapped the head to 0, not because the
    // slot was forgotten.
    EXPECT_EQ(table.add("SUN"), 0);
}

TEST(CacheIndex, OneSlotIsReplacedByEveryNewIdentity) {
    Index table(1);
    for (const char* identity : {"SUN", "MOON", "STAR"}) {
        EXPECT_EQ(table.add(identity), 0);
        EXPECT_EQ(table.cursor.used, 1u);
        EXPECT_EQ(table.cursor.head, 0u);
        EXPECT_EQ(table.index.find(identity), 0);
    }
    EXPECT_EQ(table.index.find("SUN"), -1);
    EXPECT_EQ(table.index.find("MOON"), -1);
}

TEST(CacheIndex, EmptyOrOverlongIdentityIsNotKept) {
    Index table(2);
    // With its terminating zero this is one byte longer than a path buffer. Such an identity must
    // be refused before the cursor moves, or a slot would be spent on nothing.
    std::string overlong(glim::kPathBuffer, 'X');
    for (const std::string& identity : {std::string(), overlong}) {
        glim::CacheIndex::Claim claim = table.index.claim(identity.c_str(), table.cursor);
        EXPECT_EQ(claim.slot, -1);
        EXPECT_EQ(table.cursor.used, 0u);
        EXPECT_EQ(table.cursor.head, 0u);
        EXPECT_EQ(table.index.find(identity.c_str()), -1);
    }
}

// Long runs of adds, re-adds, removals and forgotten slots against a plain
// model of the same rules, in stores small and large, with many identities
// sharing buckets.
TEST(CacheIndex, AgreesWithAPlainModelOverLongRuns) {
    for (std::uint32_t slots : {1u, 2u, 3u, 7u, 16u, 300u, 4096u}) {
        Index table(slots);
        // The model maps identity to slot and holder maps slot to identity, with an empty string
        // for a vacant slot. Each change below must update both, or they stop being inverses.
        std::map<std::string, std::uint32_t> model;
        std::vector<std::string> holder(slots);
        glim::CacheCursor cursor{0, 0};
        // Seeding with the slot count makes each run repeatable, so a failing step can be reached
        // again.
        std::mt19937 random(slots);
        // More names than slots, for example 8 for one slot and 14 for three, so that claims keep
        // meeting both known and new identities.
        std::uint32_t names = slots * 3 + 5;
        for (int step = 0; step < 40000; ++step) {
            std::string identity = "C:\\PICS\\IMG_" + std::to_string(random() % names);
            // Of ten equally likely values, six claim, two remove, one forgets a slot and one only
            // looks up.
            unsigned action = random() % 10;
            if (action < 6) {
                glim::CacheIndex::Claim claim = table.index.claim(identity.c_str(), table.cursor);
                auto known = model.find(identity);
                if (known != model.end()) {
                    ASSERT_EQ(claim.slot, static_cast<int>(known->second));
                    ASSERT_FALSE(claim.fresh);
                } else {
                    ASSERT_EQ(claim.slot, static_cast<int>(cursor.head));
                    ASSERT_TRUE(claim.fresh);
                    // The old holder leaves the model before its name is overwritten on the next
                    // line. The slot may be vacant after a removal or a forget, and then nothing
                    // is erased.
                    if (!holder[cursor.head].empty()) model.erase(holder[cursor.head]);
                    holder[cursor.head] = identity;
                    model[identity] = cursor.head;
                    if (cursor.used < slots) ++cursor.used;
                    cursor.head = (cursor.head + 1) % slots;
                }
            } else if (action < 8) {
                auto known = model.find(identity);
                int expected = known == model.end() ? -1 : static_cast<int>(known->second);
                ASSERT_EQ(table.index.remove(identity.c_str()), expected);
                if (known != model.end()) {
                    // Clearing comes first because it reads the slot through known, which the
                    // erase makes invalid.
                    holder[known->second].clear();
                    model.erase(known);
                }
            } else if (action < 9) {
                // The slot is drawn from the whole store, so it may be vacant or never filled, and
                // forgetting it must then change nothing.
                std::uint32_t slot = random() % slots;
                table.index.forget(slot);
                if (!holder[slot].empty()) model.erase(holder[slot]);
                holder[slot].clear();
            } else {
                auto known = model.find(identity);
                ASSERT_EQ(table.index.find(identity.c_str()),
                          known == model.end() ? -1 : static_cast<int>(known->second));
            }
            // Checked after every kind of step: only a claim of a new identity may have moved the
            // cursor.
            ASSERT_EQ(table.cursor.used, cursor.used);
            ASSERT_EQ(table.cursor.head, cursor.head);
        }
        // A last sweep over every possible name also catches identities that were pushed out or
        // removed but can still be found.
        for (std::uint32_t name = 0; name < names; ++name) {
            std::string identity = "C:\\PICS\\IMG_" + std::to_string(name);
            auto known = model.find(identity);
            ASSERT_EQ(table.index.find(identity.c_str()), known == model.end() ? -1 : static_cast<int>(known->second))
                << slots << " " << identity;
        }
    }
}

}  // namespace
