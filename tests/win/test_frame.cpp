// The library as a host meets it: its exports, its imports, its calling
// convention, its lifecycle and its path names.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cases/path_cases.h"
#include "faults.h"
#include "host.h"
#include "pe.h"

namespace {

// One row per export. The name and ordinal are checked in both builds, while the argument size is
// used only by the 32-bit stack test.
struct ExpectedExport {
    const char* name;
    WORD ordinal;
    // Bytes of arguments on a 32-bit stack, four for each argument: a function with five arguments
    // has 20 here.
    int argumentBytes;
};

// Built from the same macro list that names the exports, so an entry added there is expected here
// at once. The 32-bit stack test then needs a row of its own for it, or its size check fails.
const ExpectedExport kExports[] = {
#define GLIM_EXPECTED(name, ordinal, bytes) {#name, ordinal, bytes},
    GLIM_FOR_EACH_EXPORT(GLIM_EXPECTED)
#undef GLIM_EXPECTED
};

// Checks in both directions: the walk over the module's table finds exports that nobody expects,
// and the walk over kExports finds expected ones that cannot be resolved.
TEST(Exports, EveryExportByNameAndOrdinalAndNothingElse) {
    HMODULE module = sharedLibrary().module();
    ASSERT_NE(module, nullptr);
    std::vector<ExportEntry> table = exportTable(module);
    EXPECT_EQ(table.size(), std::size(kExports));
    for (const ExportEntry& entry : table) {
        auto expected = std::find_if(std::begin(kExports), std::end(kExports),
                                     [&](const ExpectedExport& expected) { return entry.name == expected.name; });
        // Must stop the test rather than just record a failure, since the next line reads through
        // the iterator.
        ASSERT_NE(expected, std::end(kExports)) << "unexpected export '" << entry.name << "' @" << entry.ordinal;
        EXPECT_EQ(entry.ordinal, expected->ordinal) << entry.name;
    }
    for (const ExpectedExport& expected : kExports) {
        FARPROC byName = GetProcAddress(module, expected.name);
        // MAKEINTRESOURCEA puts the ordinal in the low word of an otherwise zero pointer, which is
        // how GetProcAddress tells an ordinal from a name.
        FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(expected.ordinal));
        EXPECT_NE(byName, nullptr) << expected.name;
        // Two failed lookups would also compare equal; the null check before this is what makes
        // the comparison mean something.
        EXPECT_EQ(byName, byOrdinal) << expected.name << " @" << expected.ordinal;
    }
    // These three ordinals must resolve to nothing, so giving one of them to a new export fails
    // here.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(13)), nullptr);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(14)), nullptr);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(18)), nullptr);
}

TEST(Exports, ImportsOnlySystemLibraries) {
    const char* allowed[] = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "msvcrt.dll"};
    std::vector<std::string> seen;
    for (const ImportEntry& import : importTable(sharedLibrary().module())) {
        // lstrcmpiA ignores case, so a module recorded as "kernel32.dll" matches the
        // "KERNEL32.dll" in the list.
        bool known = std::any_of(std::begin(allowed), std::end(allowed),
                                 [&](const char* name) { return lstrcmpiA(name, import.module.c_str()) == 0; });
        EXPECT_TRUE(known) << import.module << "!" << import.function;
        seen.push_back(import.module);
    }
    // With no imports read at all, the loop would check nothing and the test would pass; this
    // rules that out.
    EXPECT_FALSE(seen.empty());
}

#ifndef _WIN64
// Every export removes its own arguments: called with the right number of
// 32-bit arguments, the stack pointer comes back exactly that far.
TEST(Exports, EveryFunctionRemovesItsOwnArguments) {
    const GlimModule& library = sharedLibrary();
    THUMBNAIL record{};
    GLIMUPDATE update{};
    BYTE palette[768];
    HDC dc = CreateCompatibleDC(nullptr);
    char path[] = "STACK.GLM";
    // Pointers are passed as plain 32-bit slots. They fit in a DWORD only in a 32-bit build, which
    // is why the whole test is left out under _WIN64.
    DWORD record_ = reinterpret_cast<DWORD>(&record), path_ = reinterpret_cast<DWORD>(path);
    DWORD dc_ = reinterpret_cast<DWORD>(dc), update_ = reinterpret_cast<DWORD>(&update);
    // The rows run from top to bottom: the file is written before it is read, and the update is
    // started before the drawing and ended after it. What the functions return is not looked at,
    // only the stack.
    struct Call {
        const char* name;
        std::vector<DWORD> args;
    } calls[] = {
        {"DllEntryPoint", {reinterpret_cast<DWORD>(library.module()), DLL_THREAD_ATTACH, 0}},
        {"GLIMInitialize", {0, 0, 0}},
        {"GLIMCloseDown", {}},
        {"GLIMWriteThumbnail", {record_, path_}},
        {"GLIMReadThumbnail", {record_, path_}},
        {"GLIMGetStockThumbnail", {record_, 0}},
        {"GLIMStartUpdate", {dc_, update_}},
        {"GLIMDrawThumbnail", {dc_, record_, 10, 10, GLIM_FRAME}},
        {"GLIMEndUpdate", {dc_, update_}},
        {"GLIMDeleteCacheThumbnail", {path_}},
        {"GLIMGetPalette", {reinterpret_cast<DWORD>(palette)}},
        {"GLIMGetThumbnailPath", {path_}},
        {"GLIMGetVersion", {}},
        {"GLIMGetCopyright", {}},
        {"GLIMClearCache", {0}},
    };
    // An export added to the list without a row in calls stops the test here instead of going
    // unmeasured.
    ASSERT_EQ(std::size(calls), std::size(kExports));
    for (const Call& call : calls) {
        auto expected = std::find_if(std::begin(kExports), std::end(kExports), [&](const ExpectedExport& expected) {
            return std::strcmp(expected.name, call.name) == 0;
        });
        ASSERT_NE(expected, std::end(kExports));
        // Compares the row with the table before anything is called, so that a row with the wrong
        // number of arguments is never run. GLIMDrawThumbnail has five slots, and 5 * 4 must be
        // its 20 bytes.
        ASSERT_EQ(static_cast<int>(call.args.size()) * 4, expected->argumentBytes) << call.name;
        FARPROC fn = GetProcAddress(library.module(), call.name);
        ASSERT_NE(fn, nullptr) << call.name;
        int removed = stackBytesRemoved(reinterpret_cast<const void*>(fn), call.args.data(),
                                        static_cast<int>(call.args.size()));
        EXPECT_EQ(removed, expected->argumentBytes) << call.name;
        printf("%-26s @%-2u removes %2d bytes\n", call.name, expected->ordinal, removed);
    }
    DeleteDC(dc);
    // The GLIMWriteThumbnail row may have left this file on disk.
    DeleteFileA(path);
    library->GLIMCloseDown();
}
#endif

// ----------------------------------------------------------------------------
// Lifecycle, watched through the DLL's own calls of the global memory services.

struct GlobalCalls {
    // Sizes and flags are recorded for every request, refused ones included, and share an index.
    // allocated holds only the blocks really handed out, so its indices match theirs only while no
    // request has failed.
    std::vector<SIZE_T> allocSizes;
    std::vector<UINT> allocFlags;
    std::vector<HGLOBAL> allocated;
    std::vector<HGLOBAL> freed;
    // While set, the watcher answers null without asking the system, so a refusal does not depend
    // on how much memory the machine has.
    bool refuseAlloc = false;
};
// The watchers are plain functions with no argument for state of their own, so they find the
// current test's record through this pointer.
GlobalCalls* watching;
decltype(&GlobalAlloc) realGlobalAlloc;
decltype(&GlobalFree) realGlobalFree;

// Records the request before deciding on it. A refused attempt therefore still shows in
// allocSizes, which is how the tests count retries.
HGLOBAL WINAPI watchedGlobalAlloc(UINT flags, SIZE_T bytes) {
    watching->allocFlags.push_back(flags);
    watching->allocSizes.push_back(bytes);
    if (watching->refuseAlloc) return nullptr;
    HGLOBAL block = realGlobalAlloc(flags, bytes);
    if (block) watching->allocated.push_back(block);
    return block;
}

// Every handle passed in is recorded, whatever the real call then returns, because TearDown
// compares the number of frees with the number of blocks handed out.
HGLOBAL WINAPI watchedGlobalFree(HGLOBAL block) {
    watching->freed.push_back(block);
    return realGlobalFree(block);
}

// Each test starts with empty records and must end with as many blocks freed as allocated. Tests
// that change the current directory rely on this fixture to put it back.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the redirections, because the watchers write through this pointer as
        // soon as the library calls them.
        watching = &calls;
        facility = std::make_unique<faults::Facility>(sharedLibrary().module());
        ASSERT_TRUE(facility->redirect("GlobalAlloc", watchedGlobalAlloc, realGlobalAlloc));
        ASSERT_TRUE(facility->redirect("GlobalFree", watchedGlobalFree, realGlobalFree));
        GetCurrentDirectoryA(MAX_PATH, savedDirectory);
    }
    void TearDown() override {
        // Closing down comes before the count below, so that a store the test left in place is
        // released and recorded first. The watchers are still installed at this point, since
        // facility lives until the fixture is destroyed.
        sharedLibrary()->GLIMCloseDown();
        // The current directory belongs to the whole process, and other tests write files by
        // relative name.
        SetCurrentDirectoryA(savedDirectory);
        EXPECT_EQ(calls.allocated.size(), calls.freed.size()) << "every store released";
    }

    // Whether a store exists now: the cache then answers a read that the
    // file cannot.  Until the cache lands, this is what GlobalAlloc saw.
    bool storeCreated() const { return calls.allocated.size() > calls.freed.size(); }

    // Declared before facility and therefore destroyed after it, so the record outlives the
    // redirection that fills it.
    GlobalCalls calls;
    // The library's calls of GlobalAlloc and GlobalFree go through the
    // watchers above for the test's length.
    std::unique_ptr<faults::Facility> facility;
    char savedDirectory[MAX_PATH];
};

TEST_F(Lifecycle, VersionAndCopyright) {
    EXPECT_EQ(sharedLibrary()->GLIMGetVersion(), 257);
    LPCSTR first = sharedLibrary()->GLIMGetCopyright();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(std::strstr(first, "glim32"), nullptr) << first;
    // Compares the pointers, not the text: each call must return the same address.
    EXPECT_EQ(sharedLibrary()->GLIMGetCopyright(), first);
}

TEST_F(Lifecycle, EntryRoutineReturnsOneForEveryNotification) {
    // 77 is none of the four defined reasons. The detach notification here is only an ordinary
    // call; the library stays loaded, and TearDown still uses it.
    for (DWORD reason : {DWORD{DLL_PROCESS_ATTACH}, DWORD{DLL_THREAD_ATTACH}, DWORD{DLL_THREAD_DETACH}, DWORD{DLL_PROCESS_DETACH}, DWORD{77}})
        EXPECT_EQ(sharedLibrary()->DllEntryPoint(sharedLibrary().module(), reason, nullptr), 1) << reason;
    EXPECT_TRUE(calls.allocSizes.empty());  // it creates no store
}

TEST_F(Lifecycle, NoStoreForSizeZero) {
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(0, 0, nullptr), 1);
    EXPECT_TRUE(calls.allocSizes.empty());
}

TEST_F(Lifecycle, StoreIsOneZeroFilledMovableBlockOfSlots) {
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(20, 0, nullptr), 1);
    ASSERT_EQ(calls.allocated.size(), 1u);
    // 20 slots of 9489 bytes make 189780, the size GlobalSize must also report below.
    EXPECT_EQ(calls.allocSizes[0], 20u * 9489u);
    EXPECT_EQ(calls.allocFlags[0], static_cast<UINT>(GMEM_MOVEABLE | GMEM_ZEROINIT));
    HGLOBAL store = calls.allocated[0];
    EXPECT_EQ(GlobalSize(store), 189780u);
    // A movable block's handle is not its address, so it has to be locked to be read. The unlock
    // must come before the lock count is checked, or the test would see its own lock.
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(store));
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(std::all_of(bytes, bytes + 189780, [](BYTE byte) { return byte == 0; }));
    GlobalUnlock(store);
    EXPECT_EQ(GlobalFlags(store) & GMEM_LOCKCOUNT, 0u) << "the store is left unlocked";
}

TEST_F(Lifecycle, DatabaseArgumentIsNeverRead) {
    std::string longPath(4000, 'd');
    // Reading through the address 1 would fault, and 4000 characters are far more than MAX_PATH,
    // so a library that touched the argument would be likely to show it.
    for (LPCSTR database : {static_cast<LPCSTR>(nullptr), "", longPath.c_str(),
                            reinterpret_cast<LPCSTR>(static_cast<INT_PTR>(1))}) {
        EXPECT_EQ(sharedLibrary()->GLIMInitialize(3, 0, database), 1);
        EXPECT_EQ(sharedLibrary()->GLIMCloseDown(), 1);
    }
    EXPECT_EQ(calls.allocated.size(), 4u);
}

// Whether the library answers a read of a thumbnail it wrote once the
// file is gone: only a cache can.
bool answersFromACache(const GlimModule& library) {
    // Both records start zeroed, so the 42 can reach the second one only through the library.
    THUMBNAIL record{};
    record.bitmap[0] = 42;
    if (!library->GLIMWriteThumbnail(&record, "PROBE.GLM")) ADD_FAILURE() << "PROBE.GLM not written";
    DeleteFileA("PROBE.GLM");
    THUMBNAIL read{};
    return library->GLIMReadThumbnail(&read, "PROBE.GLM") == 1 && read.bitmap[0] == 42;
}

TEST_F(Lifecycle, RefusedStoreReportsZeroAndIsTriedAgainByClearCache) {
    calls.refuseAlloc = true;
    // The largest count a WORD holds: 65535 * 9489 is 621861615, which still fits in 32 bits.
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(65535, 0, nullptr), 0);
    ASSERT_EQ(calls.allocSizes.size(), 1u);
    EXPECT_EQ(calls.allocSizes[0], 621861615u);
    EXPECT_FALSE(answersFromACache(sharedLibrary()));
    // The refusal is still in force, so this second attempt fails too and there is still no cache
    // afterwards.
    sharedLibrary()->GLIMClearCache(0);
    ASSERT_EQ(calls.allocSizes.size(), 2u) << "the kept settings ask again";
    EXPECT_EQ(calls.allocSizes[1], 621861615u);
    EXPECT_FALSE(answersFromACache(sharedLibrary()));
}

TEST_F(Lifecycle, SizeAndFlagsAreTheLowHalvesOfTheirArgumentSlots) {
    // As a caller that leaves the upper halves of the 32-bit slots dirty.
    auto initialise =
        reinterpret_cast<int(WINAPI*)(DWORD, DWORD, LPCSTR)>(reinterpret_cast<void*>(sharedLibrary()->GLIMInitialize));
    // The casts widen the WORD parameters to DWORD, so the compiler passes all 32 bits of each
    // value as written.
    auto clearCache = reinterpret_cast<void(WINAPI*)(DWORD)>(reinterpret_cast<void*>(sharedLibrary()->GLIMClearCache));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    // The low half of 0xABCD0014 is 0x0014, that is 20 slots, and the low half of the flags is 0,
    // so a store is made even on C:.
    EXPECT_EQ(initialise(0xABCD0014, 0xFFFE0000, nullptr), 1);
    ASSERT_EQ(calls.allocSizes.size(), 1u);
    EXPECT_EQ(calls.allocSizes[0], 20u * 9489u);
    clearCache(0xFFFFFFFF);
    ASSERT_EQ(calls.allocSizes.size(), 2u);
    EXPECT_EQ(calls.allocSizes[1], 20u * 9489u);
    // Low half 1: only on a CD-ROM drive, and C: is none.
    EXPECT_EQ(initialise(0x00010003, 0x80000001, nullptr), 1);
    EXPECT_EQ(calls.allocSizes.size(), 2u);
    // Taken whole, 0x00010000 would ask for 65536 slots.
    EXPECT_EQ(initialise(0x00010000, 0, nullptr), 1);  // low half 0: no cache
    EXPECT_EQ(calls.allocSizes.size(), 2u);
}

TEST_F(Lifecycle, InitialiseAgainReleasesTheOldStoreFirst) {
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(5, 0, nullptr), 1);
    ASSERT_EQ(calls.allocated.size(), 2u);
    ASSERT_EQ(calls.freed.size(), 1u);
    // The block released is the very one the first call obtained, not just any block.
    EXPECT_EQ(calls.freed[0], calls.allocated[0]);
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(0, 0, nullptr), 1);  // and a size of 0 leaves none
    EXPECT_EQ(calls.freed.size(), 2u);
}

TEST_F(Lifecycle, CloseDownReleasesOnceAndAlwaysSucceeds) {
    EXPECT_EQ(sharedLibrary()->GLIMCloseDown(), 1);
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(2, 0, nullptr), 1);
    EXPECT_EQ(sharedLibrary()->GLIMCloseDown(), 1);
    EXPECT_EQ(sharedLibrary()->GLIMCloseDown(), 1);
    // Three closes but one release: the close before any store and the repeated one find nothing
    // to free.
    EXPECT_EQ(calls.freed.size(), 1u);
}

TEST_F(Lifecycle, ClearCacheMakesANewStoreWithTheKeptSettings) {
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(7, 0, nullptr), 1);
    sharedLibrary()->GLIMCloseDown();
    // The store is already gone when the loop starts, so the first clear only allocates, and the
    // other two free one block and allocate another. With the initialise and close above, that
    // makes four allocations and three frees. The flags passed make no difference to the size.
    for (WORD flags : {0, 1, 0xFFFF}) sharedLibrary()->GLIMClearCache(flags);
    ASSERT_EQ(calls.allocSizes.size(), 4u);
    for (SIZE_T size : calls.allocSizes) EXPECT_EQ(size, 7u * 9489u);
    EXPECT_EQ(calls.freed.size(), 3u);  // each clear released the store before
}

TEST_F(Lifecycle, ClearCacheBeforeAnyInitialiseMakesNoStore) {
    // The shared library keeps its settings even after closing down, so any earlier test could
    // make its GLIMClearCache allocate. Only a newly loaded copy is sure to have none.
    GlimModule fresh(freshLibraryCopy("clear").c_str());
    ASSERT_NE(fresh.module(), nullptr);
    // The watch moves to the fresh copy: one facility at a time.
    facility.reset();
    faults::Facility freshFacility(fresh.module());
    ASSERT_TRUE(freshFacility.redirect("GlobalAlloc", watchedGlobalAlloc, realGlobalAlloc));
    fresh->GLIMClearCache(0);
    EXPECT_TRUE(calls.allocSizes.empty());
    EXPECT_FALSE(answersFromACache(fresh));
    EXPECT_EQ(fresh->GLIMCloseDown(), 1);
}

// D: is the prefix's CD-ROM drive, C: its hard disk, \\server\share a network share.
TEST_F(Lifecycle, CdromOnlyFlagFollowsTheCurrentDrive) {
    struct Case {
        const char* directory;
        // 0xFFFE sets every bit except the lowest and still gives a store on C:, so only the
        // lowest bit restricts the cache to CD-ROM drives.
        WORD flags;
        bool store;
    } cases[] = {
        {"C:\\", GLIM_CDROMONLY, false},
        {"c:\\windows", GLIM_CDROMONLY, false},
        {"D:\\", GLIM_CDROMONLY, true},
        {"\\\\server\\share\\", GLIM_CDROMONLY, false},
        {"C:\\", 0xFFFE, true},
        {"C:\\", 0, true},
        {"\\\\server\\share\\", 0, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.directory);
        ASSERT_TRUE(SetCurrentDirectoryA(testCase.directory));
        EXPECT_EQ(sharedLibrary()->GLIMInitialize(3, testCase.flags, nullptr), 1);
        EXPECT_EQ(storeCreated(), testCase.store) << "flags " << testCase.flags;
        // storeCreated compares running totals, so each case must release its store before the
        // next one is judged.
        sharedLibrary()->GLIMCloseDown();
    }
}

TEST_F(Lifecycle, ClearCacheAppliesTheCdromRuleAfresh) {
    ASSERT_TRUE(SetCurrentDirectoryA("D:\\"));
    EXPECT_EQ(sharedLibrary()->GLIMInitialize(3, GLIM_CDROMONLY, nullptr), 1);
    EXPECT_TRUE(storeCreated());
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    // Releases the store made on D: and makes no other, because the kept flag is now applied to
    // C:. One block allocated and one freed reads as no store.
    sharedLibrary()->GLIMClearCache(0);
    EXPECT_FALSE(storeCreated());
    ASSERT_TRUE(SetCurrentDirectoryA("d:\\"));
    // The flag survived the clear that made nothing: back on the CD-ROM drive, a second block is
    // allocated against one freed.
    sharedLibrary()->GLIMClearCache(0);
    EXPECT_TRUE(storeCreated());
}

// ----------------------------------------------------------------------------
// Path names.

TEST(PathNames, ThumbnailPathOfEveryCase) {
    for (const PathCase& testCase : kPathCases)
        EXPECT_STREQ(sharedLibrary()->GLIMGetThumbnailPath(testCase.path), testCase.thumbnail) << testCase.path;
}

TEST(PathNames, ResultLivesInOneBufferThatTheNextCallOverwrites) {
    LPSTR first = sharedLibrary()->GLIMGetThumbnailPath("C:\\PICS\\SUN.BMP");
    LPSTR second = sharedLibrary()->GLIMGetThumbnailPath("C:\\PICS\\MOON.BMP");
    // The same address comes back, so first now reads as the second path. A caller that needs a
    // result for longer must copy it before calling again.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "C:\\PICS\\MOON.GLM");
}

TEST(PathNames, OverlongPathsGiveTheEmptyString) {
    for (std::size_t length : {256u, 259u, 260u, 261u, 3000u, 9000u}) {
        // The folder prefix is 8 characters long, so the whole path has exactly the given length.
        std::string picture = "C:\\PICS\\" + std::string(length - 8, 'p');
        SCOPED_TRACE(length);
        // The path has no extension, so the result is four characters longer. Even the shortest
        // length here, 256, comes to 260, one past the limit of 259, so each case expects the
        // empty string; 255 would be the longest to fit.
        std::string expected = length + 4 <= 259 ? picture + ".GLM" : "";
        EXPECT_EQ(std::string(sharedLibrary()->GLIMGetThumbnailPath(picture.c_str())), expected);
    }
}

}  // namespace
