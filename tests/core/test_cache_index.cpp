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
// Entry identities

struct IdentityCase {
    const char* path;
    const char* identity;  // NULL: the path gives none
};

const IdentityCase kIdentityCases[] = {
    {"C:\\PICS\\SUN.BMP", "C:\\PICS\\SUN"},
    {"C:\\PICS\\SUN.GLM", "C:\\PICS\\SUN"},
    {"c:\\pics\\Sun.gif", "C:\\PICS\\SUN"},
    {"C:/PICS/SUN.GLM", "C:\\PICS\\SUN"},
    {"C:\\PICS\\SUN", "C:\\PICS\\SUN"},
    {"D:\\OTHER\\SUN.BMP", "D:\\OTHER\\SUN"},
    {"C:\\TRIP1\\IMG_20260101.GLM", "C:\\TRIP1\\IMG_20260101"},
    {"C:\\MY.DIR\\PICTURE", "C:\\MY.DIR\\PICTURE"},
    {"C:\\MY.DIR\\PICTURE.GLM", "C:\\MY.DIR\\PICTURE"},
    {"C:\\PICS\\SUN.TAR.GZ", "C:\\PICS\\SUN.TAR"},
    {"C:\\PICS\\SUN.", "C:\\PICS\\SUN"},
    {"C:\\PICS\\.BMP", "C:\\PICS\\"},
    {"C:\\PICS\\", "C:\\PICS\\"},
    {"C:\\PICS\\.", "C:\\PICS\\."},
    {"C:\\PICS\\..", "C:\\PICS\\.."},
    {"C:.BMP", "C:"},
    {"\\\\server\\share\\Sun.bmp", "\\\\SERVER\\SHARE\\SUN"},
    {"C:\\PICS\\*.BMP", "C:\\PICS\\*"},
    // Only a to z change case: accented letters keep theirs.
    {"C:\\PICS\\\xe9t\xe9.bmp", "C:\\PICS\\\xe9T\xe9"},
    {"C:\\PICS\\\xc9T\xc9.BMP", "C:\\PICS\\\xc9T\xc9"},
    {"", nullptr},
    {".BMP", nullptr},
    // Devices are no picture's files: every folder's NUL.GLM is \\.\NUL.
    {"\\\\.\\NUL", nullptr},
    {"\\\\?\\C:\\PICS\\SUN.BMP", nullptr},
    {"//./CON", nullptr},
};

std::string identityOf(const std::string& path, bool* made = nullptr) {
    auto out = std::make_unique<char[]>(glim::kPathBuffer);
    bool ok = glim::entryIdentityOf(path.c_str(), *reinterpret_cast<char(*)[glim::kPathBuffer]>(out.get()));
    if (made) *made = ok;
    return out.get();
}

TEST(EntryIdentity, OfEveryCase) {
    for (const IdentityCase& c : kIdentityCases) {
        bool made = false;
        std::string identity = identityOf(c.path, &made);
        if (c.identity) {
            EXPECT_TRUE(made) << c.path;
            EXPECT_EQ(identity, c.identity) << c.path;
        } else {
            EXPECT_FALSE(made) << c.path;
            EXPECT_EQ(identity, "") << c.path;
        }
    }
}

// The extension that goes is the one the path splitting finds.
// In a double-byte code page the byte after a lead byte may be any of a to
// z: a path the system has upper-cased is taken as it stands, so that two
// characters never meet as one.
TEST(EntryIdentity, PathFoldedByTheSystemKeepsItsBytes) {
    char lower[glim::kPathBuffer], upper[glim::kPathBuffer];
    ASSERT_TRUE(glim::entryIdentityOf("C:\\\x83\x61.JPG", lower, true));
    ASSERT_TRUE(glim::entryIdentityOf("C:\\\x83\x41.JPG", upper, true));
    EXPECT_STREQ(lower, "C:\\\x83\x61");
    EXPECT_STRNE(lower, upper);
    ASSERT_TRUE(glim::entryIdentityOf("c:/pics/sun.jpg", lower, true));
    EXPECT_STREQ(lower, "c:\\pics\\sun") << "separators are still made one";
}

TEST(EntryIdentity, DropsTheExtensionThatTheSplittingFinds) {
    for (const IdentityCase& c : kIdentityCases) {
        if (!c.identity) continue;
        char ext[glim::kExtBuffer];
        glim::fnsplitEx(c.path, nullptr, nullptr, nullptr, ext);
        std::string expected(c.path, std::strlen(c.path) - std::strlen(ext));
        for (char& ch : expected) {
            if (ch == '/') ch = '\\';
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        }
        EXPECT_EQ(identityOf(c.path), expected) << c.path;
    }
}

TEST(EntryIdentity, PathOfMoreThan259CharactersGivesNone) {
    std::string longest = "C:\\" + std::string(glim::kMaxPath - 7, 'P') + ".GLM";
    ASSERT_EQ(longest.size(), glim::kMaxPath);
    EXPECT_EQ(identityOf(longest), longest.substr(0, longest.size() - 4));

    bool made = true;
    EXPECT_EQ(identityOf(longest + "X", &made), "");
    EXPECT_FALSE(made);
}

// ---------------------------------------------------------------------------
// Slot names

TEST(SlotName, FirstEightCharactersAndZeroBytesAfter) {
    struct Case {
        const char* key;
        const char name[9];
    } cases[] = {
        {"SUN", {'S', 'U', 'N'}},
        {"PICTURES", {'P', 'I', 'C', 'T', 'U', 'R', 'E', 'S', 0}},
        {"IMG_20260101", {'I', 'M', 'G', '_', '2', '0', '2', '6', 0}},
        {"", {}},
    };
    for (const Case& c : cases) {
        char name[glim::kSlotKeySize];
        std::memset(name, 0x5A, sizeof name);
        glim::slotNameOf(c.key, name);
        EXPECT_EQ(std::memcmp(name, c.name, sizeof name), 0) << c.key;
    }
}

// ---------------------------------------------------------------------------
// The index

// Index memory of exactly the size asked for, so the sanitizer sees any
// word touched past it.
struct Index {
    explicit Index(std::uint32_t slots)
        : memory(new std::uint32_t[glim::CacheIndex::bytesFor(slots) / sizeof(std::uint32_t)]()),
          index(memory.get(), slots) {}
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
        ASSERT_LE(bytes * 20, std::size_t{slots} * glim::kSlotSize) << slots;
    }
}

TEST(CacheIndex, ThreeSlotsFillInTurnThenTheOldestGoes) {
    Index t(3);
    EXPECT_EQ(t.add("SUN"), 0);
    EXPECT_EQ(t.add("MOON"), 1);
    EXPECT_EQ(t.add("STAR"), 2);
    EXPECT_EQ(t.cursor.used, 3u);
    EXPECT_EQ(t.cursor.head, 0u);

    glim::CacheIndex::Claim sky = t.index.claim("SKY", t.cursor);
    EXPECT_EQ(sky.slot, 0);
    EXPECT_TRUE(sky.fresh);
    EXPECT_EQ(t.index.find("SUN"), -1);
    EXPECT_EQ(t.index.find("MOON"), 1);
    EXPECT_EQ(t.index.find("SKY"), 0);
    EXPECT_EQ(t.cursor.used, 3u);
    EXPECT_EQ(t.cursor.head, 1u);
}

TEST(CacheIndex, KnownIdentityKeepsItsSlotAndMovesNothing) {
    Index t(3);
    t.add("SUN");
    t.add("MOON");
    t.add("STAR");
    t.add("SKY");
    glim::CacheIndex::Claim moon = t.index.claim("MOON", t.cursor);
    EXPECT_EQ(moon.slot, 1);
    EXPECT_FALSE(moon.fresh);
    EXPECT_EQ(t.cursor.head, 1u);
    EXPECT_EQ(t.add("SEA"), 1);  // the next new one replaces MOON all the same
    EXPECT_EQ(t.index.find("MOON"), -1);
}

TEST(CacheIndex, RemovedIdentityIsGoneAndComesBackAtTheHead) {
    Index t(3);
    t.add("SUN");
    t.add("MOON");
    EXPECT_EQ(t.index.remove("SUN"), 0);
    EXPECT_EQ(t.index.find("SUN"), -1);
    EXPECT_EQ(t.index.remove("SUN"), -1);
    EXPECT_EQ(t.cursor.used, 2u);
    EXPECT_EQ(t.cursor.head, 2u);
    EXPECT_EQ(t.add("SUN"), 2);
    EXPECT_EQ(t.index.find("MOON"), 1);
}

TEST(CacheIndex, RemovingAnUnknownIdentityChangesNothing) {
    Index t(4);
    t.add("SUN");
    std::vector<std::uint32_t> before(t.memory.get(), t.memory.get() + glim::CacheIndex::bytesFor(4) / 4);
    EXPECT_EQ(t.index.remove("MOON"), -1);
    EXPECT_EQ(t.index.remove(""), -1);
    std::vector<std::uint32_t> after(t.memory.get(), t.memory.get() + glim::CacheIndex::bytesFor(4) / 4);
    EXPECT_EQ(before, after);
    EXPECT_EQ(t.index.find("SUN"), 0);
}

TEST(CacheIndex, ForgottenSlotLeadsNowhere) {
    Index t(2);
    t.add("SUN");
    t.add("MOON");
    t.index.forget(0);
    EXPECT_EQ(t.index.find("SUN"), -1);
    EXPECT_EQ(t.index.find("MOON"), 1);
    t.index.forget(0);  // again, and out of range: nothing to drop
    t.index.forget(2);
    EXPECT_EQ(t.index.find("MOON"), 1);
    EXPECT_EQ(t.add("SUN"), 0);
}

TEST(CacheIndex, OneSlotIsReplacedByEveryNewIdentity) {
    Index t(1);
    for (const char* identity : {"SUN", "MOON", "STAR"}) {
        EXPECT_EQ(t.add(identity), 0);
        EXPECT_EQ(t.cursor.used, 1u);
        EXPECT_EQ(t.cursor.head, 0u);
        EXPECT_EQ(t.index.find(identity), 0);
    }
    EXPECT_EQ(t.index.find("SUN"), -1);
    EXPECT_EQ(t.index.find("MOON"), -1);
}

TEST(CacheIndex, EmptyOrOverlongIdentityIsNotKept) {
    Index t(2);
    std::string overlong(glim::kPathBuffer, 'X');
    for (const std::string& identity : {std::string(), overlong}) {
        glim::CacheIndex::Claim claim = t.index.claim(identity.c_str(), t.cursor);
        EXPECT_EQ(claim.slot, -1);
        EXPECT_EQ(t.cursor.used, 0u);
        EXPECT_EQ(t.cursor.head, 0u);
        EXPECT_EQ(t.index.find(identity.c_str()), -1);
    }
}

// Long runs of adds, re-adds, removals and forgotten slots against a plain
// model of the same rules, in stores small and large, with many identities
// sharing buckets.
TEST(CacheIndex, AgreesWithAPlainModelOverLongRuns) {
    for (std::uint32_t slots : {1u, 2u, 3u, 7u, 16u, 300u, 4096u}) {
        Index t(slots);
        std::map<std::string, std::uint32_t> model;
        std::vector<std::string> holder(slots);
        glim::CacheCursor cursor{0, 0};
        std::mt19937 random(slots);
        std::uint32_t names = slots * 3 + 5;
        for (int step = 0; step < 40000; ++step) {
            std::string identity = "C:\\PICS\\IMG_" + std::to_string(random() % names);
            unsigned action = random() % 10;
            if (action < 6) {
                glim::CacheIndex::Claim claim = t.index.claim(identity.c_str(), t.cursor);
                auto known = model.find(identity);
                if (known != model.end()) {
                    ASSERT_EQ(claim.slot, static_cast<int>(known->second));
                    ASSERT_FALSE(claim.fresh);
                } else {
                    ASSERT_EQ(claim.slot, static_cast<int>(cursor.head));
                    ASSERT_TRUE(claim.fresh);
                    if (!holder[cursor.head].empty()) model.erase(holder[cursor.head]);
                    holder[cursor.head] = identity;
                    model[identity] = cursor.head;
                    if (cursor.used < slots) ++cursor.used;
                    cursor.head = (cursor.head + 1) % slots;
                }
            } else if (action < 8) {
                auto known = model.find(identity);
                int expected = known == model.end() ? -1 : static_cast<int>(known->second);
                ASSERT_EQ(t.index.remove(identity.c_str()), expected);
                if (known != model.end()) {
                    holder[known->second].clear();
                    model.erase(known);
                }
            } else if (action < 9) {
                std::uint32_t slot = random() % slots;
                t.index.forget(slot);
                if (!holder[slot].empty()) model.erase(holder[slot]);
                holder[slot].clear();
            } else {
                auto known = model.find(identity);
                ASSERT_EQ(t.index.find(identity.c_str()), known == model.end() ? -1 : static_cast<int>(known->second));
            }
            ASSERT_EQ(t.cursor.used, cursor.used);
            ASSERT_EQ(t.cursor.head, cursor.head);
        }
        for (std::uint32_t name = 0; name < names; ++name) {
            std::string identity = "C:\\PICS\\IMG_" + std::to_string(name);
            auto known = model.find(identity);
            ASSERT_EQ(t.index.find(identity.c_str()), known == model.end() ? -1 : static_cast<int>(known->second))
                << slots << " " << identity;
        }
    }
}

}  // namespace
