// The cache as a host meets it: which slot an entry takes, shown by the
// slot that GLIMDeleteCacheThumbnail reports; which paths share an entry;
// and what the cache does when memory or its lock is refused.
//
// Entries are made by writing into a directory that does not exist: the
// write fails, but its record is cached, so no file is ever involved and a
// read that returns 1 can only have come from the cache.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "faults.h"
#include "files.h"
#include "host.h"
#include "records.h"

namespace {

// The tests count on the working directory having no folder of this name; with one, the writes
// would succeed and leave files behind.
std::string entryPath(const std::string& name) { return "missing\\" + name + ".GLM"; }

std::string currentDirectory() {
    char directory[MAX_PATH];
    GetCurrentDirectoryA(sizeof directory, directory);
    return directory;
}

// The tests here share one loaded library, so its cache would carry over from one to the next.
// Closing down in TearDown also covers a test that an ASSERT ended early; after a test that closed
// down itself it is simply a second call.
class Cache : public ::testing::Test {
protected:
    void TearDown() override { sharedLibrary()->GLIMCloseDown(); }

    // Caches a record for path; the write itself cannot succeed.
    void cache(const std::string& path, int seed) {
        // The 0 expected here is the failed file write, not a failed caching. An ASSERT in a
        // helper leaves only the helper, so the calling test runs on after a failure.
        THUMBNAIL record = sampleRecord(seed);
        ASSERT_EQ(sharedLibrary()->GLIMWriteThumbnail(&record, path.c_str()), 0) << path;
    }
    // Answers the slot the entry held, or -1 when there was none. Asking for the slot this way
    // also removes the entry, so a second drop of the same path gives -1.
    int drop(const std::string& path) { return sharedLibrary()->GLIMDeleteCacheThumbnail(path.c_str()); }
    // 1 and the record when the cache holds one for path.
    int read(const std::string& path, THUMBNAIL* record) {
        // On a miss the library turns to the file. Since the entries' files do not exist, that
        // ends in 0 and leaves the record as it was.
        return sharedLibrary()->GLIMReadThumbnail(record, path.c_str());
    }
};

// ---------------------------------------------------------------------------
// Slots

struct Step {
    char action;       // 'W': write name's record; 'D': delete name, expecting slot
    const char* name;
    // For 'D' the default -1 stands for a key that is not cached; a 'W' step does not look at it.
    int slot = -1;
};

struct SlotScenario {
    const char* title;
    WORD slots;
    std::vector<Step> steps;
};

// The rows pin down one rule: a new key takes the slot at the head and moves the head on by one,
// wrapping after the last. A known key is rewritten in place, and neither that nor a delete moves
// the head. With 3 slots, SUN, MOON and STAR fill 0 to 2 and bring the head back to 0, so SKY goes
// to slot 0 even if MOON's slot 1 has just been blanked, and SEA follows into slot 1.
const SlotScenario kSlotScenarios[] = {
    {"SUN, MOON, STAR take slots 0 to 2", 3,
     {{'W', "SUN"}, {'W', "MOON"}, {'W', "STAR"}, {'D', "STAR", 2}, {'D', "MOON", 1}, {'D', "SUN", 0}}},
    {"SKY replaces SUN in slot 0", 3,
     {{'W', "SUN"}, {'W', "MOON"}, {'W', "STAR"}, {'W', "SKY"}, {'D', "SUN", -1}, {'D', "SKY", 0}, {'D', "MOON", 1}}},
    {"after SKY the head is slot 1", 3,
     {{'W', "SUN"}, {'W', "MOON"}, {'W', "STAR"}, {'W', "SKY"}, {'W', "SEA"}, {'D', "MOON", -1}, {'D', "SEA", 1}, {'D', "STAR", 2}}},
    {"MOON rewritten stays in slot 1 and still goes next", 3,
     {{'W', "SUN"}, {'W', "MOON"}, {'W', "STAR"}, {'W', "SKY"}, {'W', "MOON"}, {'D', "MOON", 1}}},
    {"a rewrite does not refresh MOON", 3,
     {{'W', "SUN"}, {'W', "MOON"}, {'W', "STAR"}, {'W', "SKY"}, {'W', "MOON"}, {'W', "SEA"}, {'D', "MOON", -1}, {'D', "SEA", 1}}},
    {"delete returns slot 0, a re-add goes to the head", 3,
     {{'W', "SUN"}, {'W', "MOON"}, {'D', "SUN", 0}, {'D', "SUN", -1}, {'W', "SUN"}, {'D', "SUN", 2}, {'D', "MOON", 1}}},
    {"a blanked slot is not preferred", 3,
     {{'W', "SUN"}, {'W', "MOON"}, {'W', "STAR"}, {'D', "MOON", 1}, {'W', "SKY"}, {'W', "SEA"}, {'D', "SEA", 1}, {'D', "SKY", 0}}},
    {"a key not in the cache", 3, {{'W', "SUN"}, {'D', "MOON", -1}, {'D', "SUN", 0}}},
    {"one slot: every new key replaces slot 0", 1,
     {{'W', "SUN"}, {'W', "MOON"}, {'D', "SUN", -1}, {'W', "STAR"}, {'D', "MOON", -1}, {'D', "STAR", 0}}},
    {"a key of exactly 8 characters", 2, {{'W', "SUN"}, {'W', "PICTURES"}, {'D', "PICTURES", 1}}},
};

TEST_F(Cache, SlotsFillInTurnAndTheOldestKeyGoes) {
    for (const SlotScenario& scenario : kSlotScenarios) {
        SCOPED_TRACE(scenario.title);
        ASSERT_EQ(sharedLibrary()->GLIMInitialize(scenario.slots, 0, nullptr), 1);
        for (const Step& step : scenario.steps) {
            if (step.action == 'W')
                cache(entryPath(step.name), step.name[0] + step.name[1]);
            else
                EXPECT_EQ(drop(entryPath(step.name)), step.slot) << "delete " << step.name;
        }
        // Makes the next scenario start with an empty store and the head at slot 0, which its
        // expected numbers assume.
        sharedLibrary()->GLIMCloseDown();
    }
}

TEST_F(Cache, ReadFindsEachKeyWithItsOwnRecordAndAnEvictedOneNot) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(3, 0, nullptr), 1);
    const char* keys[] = {"SUN", "MOON", "STAR", "SKY"};
    // The seed is the key's position, so a record read back tells which key it was written for.
    // The fourth key, SKY, has only three slots to go to and pushes out SUN.
    for (int i = 0; i < 4; ++i) cache(entryPath(keys[i]), i);
    // Seed 99 belongs to none of the keys, so a read that wrote into the record despite answering
    // 0 would show.
    THUMBNAIL record = sampleRecord(99), untouched = record;
    EXPECT_EQ(read(entryPath("SUN"), &record), 0);
    EXPECT_TRUE(sameRecord(record, untouched));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(read(entryPath(keys[i]), &record), 1) << keys[i];
        EXPECT_TRUE(sameRecord(record, sampleRecord(i))) << keys[i];
    }
}

TEST_F(Cache, RewrittenKeyHoldsTheNewRecord) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(3, 0, nullptr), 1);
    cache(entryPath("MOON"), 1);
    cache(entryPath("MOON"), 2);
    THUMBNAIL record;
    ASSERT_EQ(read(entryPath("MOON"), &record), 1);
    // Seed 1 here would mean that the rewrite had left the first record in place.
    EXPECT_TRUE(sameRecord(record, sampleRecord(2)));
}

// The store keeps its fixed shape: slot n at n x 9489 bytes, the record
// and then the first 8 characters of the name; a delete blanks the name only.
struct StoreWatch {
    // Every handle GlobalAlloc returned while the redirection was in force, in order, a null one
    // included.
    std::vector<HGLOBAL> blocks;
};
// A replacement for a system call gets no context argument of its own, so it finds its watch
// through this global, which must be set before the redirection.
StoreWatch* storeWatch;
decltype(&GlobalAlloc) realGlobalAlloc;

HGLOBAL WINAPI recordingGlobalAlloc(UINT flags, SIZE_T bytes) {
    HGLOBAL block = realGlobalAlloc(flags, bytes);
    storeWatch->blocks.push_back(block);
    return block;
}

TEST_F(Cache, SlotsHoldTheRecordAndAnEightCharacterName) {
    StoreWatch watch;
    storeWatch = &watch;
    // Outlives the inner block on purpose: the redirection is needed only to catch the handle
    // during GLIMInitialize, while the store itself is examined after the entries are made.
    HGLOBAL store;
    {
        faults::Facility facility(sharedLibrary().module());
        ASSERT_TRUE(facility.redirect("GlobalAlloc", recordingGlobalAlloc, realGlobalAlloc));
        ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
        // Exactly one allocation is expected, which is what makes blocks[0] surely the store.
        ASSERT_EQ(watch.blocks.size(), 1u);
        store = watch.blocks[0];
    }
    // The three names take slots 0, 1 and 2 with seeds equal to their slots. The first is then
    // deleted under another spelling, so slot 0 must keep its record but lose its name.
    cache("missing\\sun.bmp", 0);
    cache("missing\\PICTURES.GLM", 1);
    cache("missing\\IMG_20260101.GLM", 2);
    ASSERT_EQ(drop("MISSING\\SUN.GLM"), 0);

    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(store));
    ASSERT_NE(bytes, nullptr);
    // Each name field has 9 bytes, 9489 - 9480, filled up with zeros. PICTURES just fits with its
    // terminator, IMG_20260101 is cut to IMG_2026, and slots 0 and 3 are blank, one deleted and
    // one unused.
    const char names[4][9] = {{}, {'P', 'I', 'C', 'T', 'U', 'R', 'E', 'S'}, {'I', 'M', 'G', '_', '2', '0', '2', '6'}, {}};
    for (int slot = 0; slot < 4; ++slot) {
        // Slot 1 begins at byte 9489, slot 2 at 18978 and slot 3 at 28467.
        const BYTE* at = bytes + slot * 9489;
        if (slot < 3) {
            THUMBNAIL expected = sampleRecord(slot);
            EXPECT_EQ(std::memcmp(at, &expected, 9480), 0) << "record of slot " << slot;
        } else {
            EXPECT_TRUE(std::all_of(at, at + 9480, [](BYTE byte) { return byte == 0; })) << "slot 3 never used";
        }
        EXPECT_EQ(std::memcmp(at + 9480, names[slot], 9), 0) << "name of slot " << slot;
    }
    GlobalUnlock(store);
    // This test's own lock has just been given back, so a count left over would be one that the
    // library still holds.
    EXPECT_EQ(GlobalFlags(store) & GMEM_LOCKCOUNT, 0u);
}

// A host's record lies among its other data: a read fills exactly the 9480
// bytes of the record, whether the cache or the file answers it.
constexpr size_t kGuardBytes = 256;

// The value depends on the position, so a constant fill or a shifted copy is noticed. i * 13 alone
// repeats its low byte every 256 positions; i >> 8 sets the stretches apart: position 0 holds
// 0x5A, position 256 holds 0x5B.
BYTE guardPattern(size_t i) { return static_cast<BYTE>(0x5A ^ (i * 13) ^ (i >> 8)); }

// The first byte of buffer[begin, end) that no longer holds the pattern, or end.
size_t firstChangedByte(const std::vector<BYTE>& buffer, size_t begin, size_t end) {
    while (begin < end && buffer[begin] == guardPattern(begin)) ++begin;
    // An untouched range gives end, which is why the callers compare the result with the end they
    // passed.
    return begin;
}

TEST_F(Cache, ReadWritesTheRecordAndNothingBesideIt) {
    // Removes the file when an ASSERT leaves the test early as well. After the cache pass the file
    // is already gone, and the failed second delete does no harm.
    struct RemovedAtTheEnd {
        const char* path;
        ~RemovedAtTheEnd() { DeleteFileA(path); }
    } file{"GUARDED.GLM"};
    const THUMBNAIL onDisk = sampleRecord(7);
    // Written directly and not through the library, so the cache is still empty when the first
    // pass reads.
    writeFile(file.path, onDisk);
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    // The order matters: the pass answered from the file is what fills the cache for the second
    // one.
    for (bool fromCache : {false, true}) {
        SCOPED_TRACE(fromCache ? "answered from the cache" : "answered from the file");
        // The read from the file cached the record: with the file gone, this
        // read can only be answered from the cache.
        if (fromCache) {
            ASSERT_TRUE(DeleteFileA(file.path));
        }
        // Guard, record, guard: the record starts at byte 256, which also keeps it as well aligned
        // as the buffer itself.
        std::vector<BYTE> buffer(kGuardBytes + sizeof(THUMBNAIL) + kGuardBytes);
        for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = guardPattern(i);
        THUMBNAIL* record = reinterpret_cast<THUMBNAIL*>(buffer.data() + kGuardBytes);
        ASSERT_EQ(read(file.path, record), 1);
        EXPECT_TRUE(sameRecord(*record, onDisk));
        EXPECT_EQ(firstChangedByte(buffer, 0, kGuardBytes), kGuardBytes) << "a byte before the record was written";
        EXPECT_EQ(firstChangedByte(buffer, kGuardBytes + sizeof(THUMBNAIL), buffer.size()), buffer.size())
            << "a byte after the record was written";
    }
}

// ---------------------------------------------------------------------------
// Which paths share an entry

struct Spelling {
    // The entry is made under cached and looked up under other; meet says whether both must lead
    // to the same entry.
    std::string cached;
    std::string other;
    bool meet;
};

std::vector<Spelling> spellings() {
    std::string here = currentDirectory();
    // The two IMG_2026010x names agree in the 8 characters that a slot stores and still must stay
    // apart, so that stored name cannot serve as the key. SUN.TAR against SUN shows that only the
    // last extension is dropped. In the accented row T ends the \xe9 escape because it is no hex
    // digit; a letter such as E there would be read as part of it.
    return {
        {"missing\\SUN.GLM", "missing\\SUN.BMP", true},
        {"missing\\SUN.GLM", "missing\\SUN", true},
        {"missing\\SUN.GLM", "MISSING\\sun.glm", true},
        {"missing\\SUN.GLM", "missing/SUN.GLM", true},
        {"missing\\SUN.GLM", here + "\\missing\\SUN.GLM", true},
        {"missing\\SUN.GLM", "missing\\..\\missing\\.\\SUN.GLM", true},
        {"missing\\TRIP1\\IMG_0001.GLM", "missing\\TRIP2\\IMG_0001.GLM", false},
        {"Q:\\TRIP\\IMG_0001.GLM", "R:\\TRIP\\IMG_0001.GLM", false},
        {"missing\\IMG_20260101.GLM", "missing\\IMG_20260102.GLM", false},
        {"missing\\SUN.TAR.GLM", "missing\\SUN.GLM", false},
        // The file system folds accented capitals as well: one file, one entry.
        {"missing\\\xe9T\xe9.GLM", "missing\\\xc9T\xc9.GLM", true},
        {"missing\\SUN.GLM", "SUN.GLM", false},
    };
}

TEST_F(Cache, APictureItsThumbnailAndSpellingsOfOnePathShareOneEntry) {
    for (const Spelling& spelling : spellings()) {
        SCOPED_TRACE(spelling.cached + " against " + spelling.other);
        ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
        cache(spelling.cached, 5);
        THUMBNAIL record = sampleRecord(6), untouched = record;
        // Read before the drops, since a successful drop removes the entry.
        EXPECT_EQ(read(spelling.other, &record), spelling.meet ? 1 : 0);
        EXPECT_TRUE(sameRecord(record, spelling.meet ? sampleRecord(5) : untouched));
        // The two drops together show how many entries there are. If the spellings meet, the first
        // drop empties slot 0 and the second finds nothing; if not, the first finds nothing and
        // the entry is still in slot 0 for the second.
        EXPECT_EQ(drop(spelling.other), spelling.meet ? 0 : -1);
        EXPECT_EQ(drop(spelling.cached), spelling.meet ? -1 : 0);
        sharedLibrary()->GLIMCloseDown();
    }
}

TEST_F(Cache, EntryFollowsTheCurrentDirectoryOfEachCall) {
    std::string here = currentDirectory();
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    cache("missing\\SUN.GLM", 1);
    ASSERT_TRUE(SetCurrentDirectoryA(".."));
    // Kept in a variable so that the directory is put back before the result is checked; the other
    // tests rely on relative paths.
    int elsewhere = drop("missing\\SUN.GLM");
    SetCurrentDirectoryA(here.c_str());
    EXPECT_EQ(elsewhere, -1) << "another directory's SUN.GLM";
    // The miss from the other directory must not have removed anything, so the entry is still in
    // slot 0.
    EXPECT_EQ(drop("missing\\SUN.GLM"), 0);
}

// A path whose absolute form has 259 characters is cached; one more
// character and it is not.
TEST_F(Cache, PathMadeAbsoluteBeyond259CharactersIsNotCached) {
    std::string prefix = currentDirectory() + "\\missing\\";
    // The 5 characters are the shortest name, one letter and .GLM; without room for them the count
    // of letters below would fall to zero or wrap.
    ASSERT_LE(prefix.size() + 5, size_t{259}) << "the test folder's path leaves no room for a name";
    for (size_t length : {size_t{259}, size_t{260}, size_t{300}}) {
        SCOPED_TRACE(length);
        std::string path = "missing\\" + std::string(length - prefix.size() - 4, 'L') + ".GLM";
        ASSERT_EQ(prefix.size() + path.size() - 8, length);
        ASSERT_EQ(sharedLibrary()->GLIMInitialize(2, 0, nullptr), 1);
        cache(path, 3);
        THUMBNAIL record;
        EXPECT_EQ(read(path, &record), length <= 259 ? 1 : 0);
        EXPECT_EQ(drop(path), length <= 259 ? 0 : -1);
        cache(entryPath("SUN"), 4);  // the slot was not taken by the long path
        // A cached long path took slot 0 and moved the head on, so SUN lands in slot 1 although
        // slot 0 was freed by the drop. An uncached one leaves slot 0 to SUN.
        EXPECT_EQ(drop(entryPath("SUN")), length <= 259 ? 1 : 0);
        sharedLibrary()->GLIMCloseDown();
    }
}

// ---------------------------------------------------------------------------
// Without a store

TEST_F(Cache, WithoutAStoreNothingIsCached) {
    // Two ways to have no store: 0 slots, which GLIMInitialize still answers with 1, and a store
    // that was closed down again.
    for (WORD slots : {0, 3}) {
        SCOPED_TRACE(slots);
        ASSERT_EQ(sharedLibrary()->GLIMInitialize(slots, 0, nullptr), 1);
        if (slots) sharedLibrary()->GLIMCloseDown();  // closed down: no store either
        cache(entryPath("SUN"), 1);
        THUMBNAIL record = sampleRecord(2), untouched = record;
        EXPECT_EQ(read(entryPath("SUN"), &record), 0);
        EXPECT_TRUE(sameRecord(record, untouched));
        EXPECT_EQ(drop(entryPath("SUN")), -1);
        sharedLibrary()->GLIMCloseDown();
    }
}

TEST_F(Cache, BeforeAnyInitialiseNothingIsCached) {
    // The shared library may have been initialised by an earlier test, so this test loads a copy
    // of its own and makes no GLIMInitialize call on it.
    GlimModule fresh(freshLibraryCopy("cache_fresh").c_str());
    ASSERT_NE(fresh.module(), nullptr);
    THUMBNAIL record = sampleRecord(1), untouched = record;
    EXPECT_EQ(fresh->GLIMWriteThumbnail(&record, entryPath("SUN").c_str()), 0);
    record = sampleRecord(2);
    untouched = record;
    EXPECT_EQ(fresh->GLIMReadThumbnail(&record, entryPath("SUN").c_str()), 0);
    EXPECT_TRUE(sameRecord(record, untouched));
    EXPECT_EQ(fresh->GLIMDeleteCacheThumbnail(entryPath("SUN").c_str()), -1);
}

// ---------------------------------------------------------------------------
// Refused memory and refused locks

struct Refusals {
    // heap and lock are switches that a test turns on and off around single calls; the counters
    // keep running until the test resets them.
    bool heap = false;
    bool lock = false;
    int locks = 0;
    int opens = 0;
    int globalAllocs = 0;
    int globalFrees = 0;
    std::vector<HGLOBAL> lockedBlocks;
    // The real pointers have no value until SetUp's redirections fill them, so no replacement may
    // run before that.
    decltype(&HeapAlloc) realHeapAlloc;
    decltype(&GlobalLock) realGlobalLock;
    decltype(&_lopen) realOpen;
    decltype(&GlobalAlloc) realGlobalAlloc;
    decltype(&GlobalFree) realGlobalFree;
};
Refusals* refusals;

LPVOID WINAPI refusingHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    return refusals->heap ? nullptr : refusals->realHeapAlloc(heap, flags, bytes);
}

LPVOID WINAPI refusingGlobalLock(HGLOBAL block) {
    // Counted before the refusal, so locks tells how often the library tried, not how often it
    // succeeded.
    ++refusals->locks;
    refusals->lockedBlocks.push_back(block);
    return refusals->lock ? nullptr : refusals->realGlobalLock(block);
}

HGLOBAL WINAPI countingGlobalAlloc(UINT flags, SIZE_T bytes) {
    HGLOBAL block = refusals->realGlobalAlloc(flags, bytes);
    // Only successes count, so that the number can be set against the frees.
    if (block) ++refusals->globalAllocs;
    return block;
}

HGLOBAL WINAPI countingGlobalFree(HGLOBAL block) {
    ++refusals->globalFrees;
    return refusals->realGlobalFree(block);
}

HFILE WINAPI countingOpen(LPCSTR path, int mode) {
    // Attempts count, including those for a file that does not exist; a read that missed the cache
    // shows up as one open.
    ++refusals->opens;
    return refusals->realOpen(path, mode);
}

class CacheRefusals : public Cache {
protected:
    void SetUp() override {
        // Must come before the redirections, because the replacements go through this pointer as
        // soon as the library calls them.
        refusals = &refused;
        facility = std::make_unique<faults::Facility>(sharedLibrary().module());
        ASSERT_TRUE(facility->redirect("HeapAlloc", refusingHeapAlloc, refused.realHeapAlloc));
        ASSERT_TRUE(facility->redirect("GlobalLock", refusingGlobalLock, refused.realGlobalLock));
        ASSERT_TRUE(facility->redirect("_lopen", countingOpen, refused.realOpen));
        ASSERT_TRUE(facility->redirect("GlobalAlloc", countingGlobalAlloc, refused.realGlobalAlloc));
        ASSERT_TRUE(facility->redirect("GlobalFree", countingGlobalFree, refused.realGlobalFree));
    }
    void TearDown() override {
        // The library closes down while the replacements and their counters are still there, and
        // only then are the redirections taken back.
        Cache::TearDown();
        facility.reset();
        DeleteFileA("LOCKED.GLM");
    }

    // Declared before facility and therefore destroyed after it, so the replacements have their
    // state for as long as they are in force.
    Refusals refused;
    std::unique_ptr<faults::Facility> facility;
};

// A store without its index could not be searched: both go, and the
// library runs uncached as it does when the store itself is refused.
TEST_F(CacheRefusals, RefusedIndexMemoryLeavesNoStore) {
    refused.heap = true;
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 0);
    // Lifted at once, so that the misses below come from the absent store and not from memory
    // still being refused.
    refused.heap = false;
    EXPECT_EQ(refused.globalAllocs, 1);
    EXPECT_EQ(refused.globalFrees, 1) << "the store went with its index";
    cache(entryPath("SUN"), 1);
    THUMBNAIL record;
    EXPECT_EQ(read(entryPath("SUN"), &record), 0);
    EXPECT_EQ(drop(entryPath("SUN")), -1);
    EXPECT_EQ(refused.locks, 0) << "no store to lock";

    sharedLibrary()->GLIMClearCache(0);  // tried again with the kept settings
    cache(entryPath("SUN"), 1);
    EXPECT_EQ(drop(entryPath("SUN")), 0);
}

TEST_F(CacheRefusals, HitLocksTheStoreOnceAndOpensNoFile) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(16, 0, nullptr), 1);
    // Ten entries in 16 slots: none is pushed out, and K7 must still be there.
    for (int i = 0; i < 10; ++i) cache(entryPath("K" + std::to_string(i)), i);
    // The ten writes locked the store as well; from here on only the read is counted.
    refused.locks = 0;
    refused.lockedBlocks.clear();
    THUMBNAIL record;
    ASSERT_EQ(read(entryPath("K7"), &record), 1);
    EXPECT_TRUE(sameRecord(record, sampleRecord(7)));
    EXPECT_EQ(refused.locks, 1);
    EXPECT_EQ(refused.opens, 0);
    ASSERT_EQ(refused.lockedBlocks.size(), 1u);
    EXPECT_EQ(GlobalFlags(refused.lockedBlocks[0]) & GMEM_LOCKCOUNT, 0u) << "unlocked again";

    refused.locks = 0;  // a miss touches the store not at all
    EXPECT_EQ(read(entryPath("K99"), &record), 0);
    EXPECT_EQ(refused.locks, 0);
    EXPECT_EQ(refused.opens, 1);
}

TEST_F(CacheRefusals, RecordThatCannotBeStoredIsNotFound) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(3, 0, nullptr), 1);
    cache(entryPath("SUN"), 1);
    refused.lock = true;
    cache(entryPath("SUN"), 2);   // known key: the slot keeps the old record
    cache(entryPath("MOON"), 3);  // new key: slot 1 keeps nothing of MOON
    // Locks work again before the reads. Otherwise a read could fail for want of a lock and would
    // say nothing about what the entries hold.
    refused.lock = false;
    THUMBNAIL record = sampleRecord(9), untouched = record;
    EXPECT_EQ(read(entryPath("SUN"), &record), 0) << "the old record is not this write's";
    EXPECT_EQ(read(entryPath("MOON"), &record), 0);
    EXPECT_TRUE(sameRecord(record, untouched));
    cache(entryPath("STAR"), 4);  // the head moved on past MOON's slot
    // SUN has slot 0 and MOON used up slot 1 although nothing was stored, which leaves slot 2.
    EXPECT_EQ(drop(entryPath("STAR")), 2);
}

TEST_F(CacheRefusals, CachedRecordThatCannotBeCopiedOutIsReadFromTheFile) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(3, 0, nullptr), 1);
    THUMBNAIL cached = sampleRecord(1);
    ASSERT_EQ(sharedLibrary()->GLIMWriteThumbnail(&cached, "LOCKED.GLM"), 1);
    // Changes the file behind the library's back, so the two sources can be told apart: seed 1
    // comes from the cache, seed 2 from the file.
    writeFile("LOCKED.GLM", sampleRecord(2));
    THUMBNAIL record;
    ASSERT_EQ(read("LOCKED.GLM", &record), 1);
    ASSERT_TRUE(sameRecord(record, cached));
    EXPECT_EQ(refused.opens, 0);
    refused.lock = true;
    EXPECT_EQ(read("LOCKED.GLM", &record), 1);
    EXPECT_TRUE(sameRecord(record, sampleRecord(2)));
    // Still 0 after the read from the cache, so this one open belongs to the read whose lock was
    // refused.
    EXPECT_EQ(refused.opens, 1);
}

TEST_F(CacheRefusals, DeleteWithoutALockStillDropsTheEntry) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(3, 0, nullptr), 1);
    cache(entryPath("SUN"), 1);
    cache(entryPath("MOON"), 2);
    refused.lock = true;
    // The slot is reported although the store cannot be touched, so the answer does not depend on
    // locking it.
    EXPECT_EQ(drop(entryPath("MOON")), 1);
    refused.lock = false;
    THUMBNAIL record;
    // With locks granted again a surviving entry would be found; the delete must have taken MOON
    // for good and left SUN alone.
    EXPECT_EQ(read(entryPath("MOON"), &record), 0);
    EXPECT_EQ(read(entryPath("SUN"), &record), 1);
}

}  // namespace
