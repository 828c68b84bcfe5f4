// Every failure of every system service the library calls, one at a time:
// for each export, the N-th call of each service fails, for every N until
// the operation runs through without meeting it.  Each time the result and
// the state must be the ones glim32.h gives, nothing may stay held, and the
// library must work normally afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "faults.h"
#include "files.h"
#include "host.h"
#include "records.h"

namespace {

using faults::Facility;
using faults::FaultContext;
using faults::Held;
using faults::Mode;

// SetUpTestSuite creates the facility for the shared library's module and TearDownTestSuite
// deletes it, so one object serves the whole suite. What it counts and holds carries over from
// test to test unless it is reset or released.
Facility* facility;

// Outcome of the one export call under test.
bool faultMet;
// Copied out before the facility is disarmed, so that the checks after the call can still ask
// which service failed.
FaultContext fault;
// Replaced by each underFault call. runScenario copies it after the run without faults, and
// StartUpdate reads from it how often the palette was realised.
std::map<std::string, int> operationCalls;  // services the export call used

// Runs one export call and records what happened during it in the globals above, which failed()
// and its relatives read afterwards. Use it once per operate: a second call would overwrite the
// outcome that the checks and the loop in runScenario depend on.
template <typename Call> auto underFault(Call call) {
    // Counting starts here, so the library calls made while preparing the scenario do not appear
    // among those of the operation.
    facility->resetCounts();
    auto result = call();
    operationCalls = facility->calls();
    faultMet = facility->faultMet();
    fault = facility->fault();
    // The checks that follow call the library again. With the third call of a service armed and an
    // operation that makes two, the fault would otherwise strike inside a check.
    facility->disarm();
    return result;
}

// underFault keeps the result in a variable, which cannot be void, so an export without a result
// is wrapped to return a dummy 0.
void callUnderFault(const std::function<void()>& call) {
    underFault([&] {
        call();
        return 0;
    });
}

// faultMet comes first: a fault that was armed but not reached is no failure, and the checks then
// expect the normal result.
bool failed(const char* service) { return faultMet && fault.service == service; }
// Callers list alternative services for the same step, such as malloc beside HeapAlloc. A name the
// library does not call simply never matches, so the lists need not follow its choice.
bool failedAnyOf(std::initializer_list<const char*> services) {
    for (const char* service : services)
        if (failed(service)) return true;
    return false;
}
// Reading or writing the thumbnail file itself failed.
bool fileReadFailed() { return failedAnyOf({"_lopen", "_lread", "OpenFile", "CreateFileA", "ReadFile"}); }
// The store and its index are one allocation as far as a host can see.
bool storeAllocationFailed() { return failedAnyOf({"GlobalAlloc", "HeapAlloc", "malloc", "calloc"}); }
// OpenFile and CreateFileA stand in the list for reading as well, so which of the two helpers
// applies depends on the operation under test, not on the service that failed.
bool fileWriteFailed() { return failedAnyOf({"_lcreat", "_lwrite", "OpenFile", "CreateFileA", "WriteFile"}); }

// Sets each byte to 0xA5, so comparing a record with a fresh sentinel() shows whether the library
// wrote into it.
THUMBNAIL sentinel() {
    THUMBNAIL record;
    std::memset(&record, 0xA5, sizeof record);
    return record;
}

// Gives -1 when the attributes cannot be read, for instance because the file does not exist. The
// low half of the size is enough for a thumbnail of 9480 bytes.
long fileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
    return static_cast<long>(data.nFileSizeLow);
}

// The record that a read of path gives now, changed on disk first so that a
// cached answer shows itself: true when the cache answered.
bool cacheAnswers(const char* path, const THUMBNAIL& expected) {
    THUMBNAIL other = sampleRecord(999);
    // The file keeps record 999 after this function returns, or is created if it was missing.
    // Check fileExists or fileSize before calling it; expectRoundTrip relies on this content for
    // its read after clearing the cache.
    writeFile(path, other);
    THUMBNAIL got = sentinel();
    int result = sharedLibrary()->GLIMReadThumbnail(&got, path);
    bool cached = result == 1 && sameRecord(got, expected);
    // A false return has to mean that the file answered. A failed read or a record that is neither
    // of the two is reported here instead of passing as a miss.
    EXPECT_TRUE(cached || (result == 1 && sameRecord(got, other)))
        << path << ": the read gives neither the cached nor the file's record";
    return cached;
}

// The host's context: a 32-bit DIB section, so that pixels can be read back.
struct HostDC {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ originalBitmap = nullptr;
    HostDC() {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 256;
        // A negative height makes the section top-down, with its first row at the top of the
        // image.
        info.bmiHeader.biHeight = -256;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The bitmap that came with the context is kept, because the destructor has to put it back
        // before it can delete the section.
        originalBitmap = SelectObject(dc, bitmap);
    }
    ~HostDC() {
        // The order matters: GDI does not delete a bitmap that is still selected into a context,
        // so the original goes back in first and the context is deleted last.
        SelectObject(dc, originalBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Paints over the whole surface, so that pixels left by an earlier run cannot pass for the
    // image that the next one should draw.
    void clear() {
        RECT all{0, 0, 256, 256};
        HBRUSH grey = CreateSolidBrush(RGB(1, 2, 3));
        FillRect(dc, &all, grey);
        DeleteObject(grey);
    }
};
HostDC* host;

// Borrowed handles, kept for comparison alone; nothing here owns or deletes them.
struct Selected {
    HGDIOBJ pen, brush, bitmap, palette, font;
};
// GetCurrentObject reads the selection without changing it, so taking a snapshot does not disturb
// the context being checked.
Selected selectedIn(HDC dc) {
    return {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_BITMAP),
            GetCurrentObject(dc, OBJ_PAL), GetCurrentObject(dc, OBJ_FONT)};
}
// Compares handles, not contents: an equal but different pen counts as left behind. Each kind has
// its own check, so one run can report several leftovers.
void expectSameSelection(const Selected& before, HDC dc, const std::string& when) {
    Selected now = selectedIn(dc);
    EXPECT_EQ(now.pen, before.pen) << when << ": a pen was left selected in the host's context";
    EXPECT_EQ(now.brush, before.brush) << when << ": a brush was left selected in the host's context";
    EXPECT_EQ(now.bitmap, before.bitmap) << when << ": a bitmap was left selected in the host's context";
    EXPECT_EQ(now.palette, before.palette) << when << ": a palette was left selected in the host's context";
    EXPECT_EQ(now.font, before.font) << when << ": a font was left selected in the host's context";
}

// Pixels of the image drawn at (left, top): a sample of rows and columns.
void expectImageAt(const THUMBNAIL& record, int left, int top, const std::string& when) {
    // Twenty of the 9216 pixels, taken from the edges and the interior, so that a shifted or
    // flipped image shows without reading them all.
    for (int row : {0, 1, 47, 94, 95})
        for (int column : {0, 1, 50, 95}) {
            BYTE pixel = record.bitmap[96 * row + column];
            // The record stores its rows from the bottom up, so row 0 is expected at top + 95.
            // Drawn at (40, 50), the pixel of row 47 and column 50, byte 96 * 47 + 50 = 4562, must
            // be at (90, 98). A mismatch ends this helper but not its caller.
            ASSERT_EQ(GetPixel(host->dc, left + column, top + 95 - row), ruleColour(pixel))
                << when << ": pixel of column " << column << ", row " << row << " from the bottom";
        }
}

// Relative names, so the files lie in the current directory. kPath is the file under test,
// kOtherPath carries an entry that must survive a fault met while working on kPath, and
// kRoundTripPath is written by expectRoundTrip.
const char kPath[] = "FAULT.GLM";
const char kOtherPath[] = "OTHER.GLM";
const char kRoundTripPath[] = "ROUNDTRIP.GLM";
// Beyond ASCII, so that its identity is upper-cased by the system's mapping.
const char kAccentedPath[] = "\xC9T\xC9.GLM";

// DeleteFileA on a missing file merely returns FALSE, so this can run whichever files a scenario
// has created.
void removeFiles() {
    for (const char* path : {kPath, kOtherPath, kRoundTripPath, kAccentedPath}) DeleteFileA(path);
}

// Call it when the store is closed and no session is open, since both legitimately hold memory. A
// default Held is the state with nothing outstanding.
void expectNothingHeld(const std::string& when) {
    Held now = facility->held();
    EXPECT_EQ(now, Held{}) << when << ": still held: " << faults::describe(now);
    for (const std::string& violation : facility->violations()) ADD_FAILURE() << when << ": " << violation;
    // Violations are cleared once reported, so that each appears under the run that caused it and
    // not again under later ones.
    facility->clearViolations();
}

// After any fault the library must work as before: write, read (from the
// cache, then from the file) and draw in a session.
void expectRoundTrip(const std::string& when) {
    const GlimModule& library = sharedLibrary();
    // Without a store or a written file the later checks mean nothing, so these two are
    // assertions. They leave only this function; runScenario notices through HasFatalFailure.
    ASSERT_EQ(library->GLIMInitialize(2, 0, nullptr), 1) << when;
    THUMBNAIL written = sampleRecord(41);
    ASSERT_EQ(library->GLIMWriteThumbnail(&written, kRoundTripPath), 1) << when;
    EXPECT_EQ(readFile(kRoundTripPath), bytesOf(written)) << when;
    EXPECT_TRUE(cacheAnswers(kRoundTripPath, written)) << when << ": the written record is not cached";
    // The written record 41 is dropped from the cache while the file already holds record 999, put
    // there by cacheAnswers. The next read must therefore give 999; getting 41 would mean that the
    // clearing did not work.
    library->GLIMClearCache(0);
    THUMBNAIL read = sentinel();
    EXPECT_EQ(library->GLIMReadThumbnail(&read, kRoundTripPath), 1) << when;
    EXPECT_TRUE(sameRecord(read, sampleRecord(999))) << when << ": the read after clearing is not the file's record";

    host->clear();
    // Taken before the session starts, so the comparison after GLIMEndUpdate also shows a session
    // palette that stayed selected.
    Selected before = selectedIn(host->dc);
    GLIMUPDATE update{};
    EXPECT_EQ(library->GLIMStartUpdate(host->dc, &update), 1) << when;
    EXPECT_EQ(library->GLIMDrawThumbnail(host->dc, &read, 20, 30, GLIM_FRAME), 1) << when;
    expectImageAt(read, 20, 30, when + ", round trip");
    EXPECT_EQ(library->GLIMEndUpdate(host->dc, &update), 1) << when;
    expectSameSelection(before, host->dc, when + ", round trip");
    // The store holds a global block until it is closed, so this has to come before the check that
    // nothing is held.
    library->GLIMCloseDown();
    DeleteFileA(kRoundTripPath);
    expectNothingHeld(when + ", after the round trip");
}

// Both functions run many times, once for each fault tried, so prepare must build the full
// starting state again on each run. The name is a bare pointer: a caller that composes it must
// keep its string alive until runScenario returns.
struct Scenario {
    const char* name;
    std::function<void()> prepare;  // runs without faults
    std::function<void()> operate;  // the export call, under underFault, and its checks
};

// scenarios also counts the runs without faults and the last run of each series, in which the
// fault was not reached; faults counts the runs in which it was.
struct Totals {
    int scenarios = 0;
    int faults = 0;
};
Totals totals;

// Leaves neither a store nor test files behind, so that no run can be answered from the cache or
// the disk of the one before.
void cleanUp() {
    sharedLibrary()->GLIMCloseDown();
    removeFiles();
}

// Repeats the operation for each service it calls and each way that service can fail, moving the
// fault one call further each time. If the operation calls GlobalAlloc twice, the runs with call 1
// and call 2 meet the fault, the run with call 3 does not, and the series ends: three runs, two
// faults.
void runScenario(const Scenario& scenario) {
    SCOPED_TRACE(scenario.name);
    // A run without faults first, to learn which services the operation calls.
    scenario.prepare();
    {
        SCOPED_TRACE("without faults");
        scenario.operate();
    }
    // A copy, because each of the runs below replaces operationCalls.
    std::map<std::string, int> calls = operationCalls;
    cleanUp();
    expectNothingHeld(std::string(scenario.name) + ", without faults");
    ++totals.scenarios;

    for (const std::string& service : facility->faultableImports()) {
        // A fault in a service that the plain run did not call would normally not be met, so such
        // services are left out.
        if (calls.find(service) == calls.end()) continue;
        // A service may have more than one way to fail: besides plain failure there is a short
        // count, where a transfer handles less than was asked.
        for (Mode mode : Facility::modesOf(service)) {
            for (int call = 1;; ++call) {
                std::string when = std::string(scenario.name) + " with " + service + " call " + std::to_string(call) +
                                   (mode == Mode::ShortCount ? " short" : " failing");
                scenario.prepare();
                // Armed after prepare, so that the setup succeeds and the fault is left for the
                // operation.
                facility->arm(service, call, mode);
                {
                    // Past the operation's last call of the service, the run is one without faults.
                    SCOPED_TRACE(when + ", if the operation reaches it");
                    scenario.operate();
                }
                // underFault has normally disarmed already. This keeps cleanUp free of faults even
                // if an operate should end before reaching it.
                facility->disarm();
                bool met = faultMet;
                cleanUp();
                expectNothingHeld(when);
                ++totals.scenarios;
                // The operation made fewer than this many calls, so higher numbers cannot be met
                // either. The run still counted as a check of normal behaviour.
                if (!met) break;
                ++totals.faults;
                expectRoundTrip(when);
                // A failed assertion ends the scenario instead of being repeated for each
                // remaining fault. Failed expectations let the loop continue and are collected.
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

class Faults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        facility = new Facility(sharedLibrary().module());
        host = new HostDC;
    }
    static void TearDownTestSuite() {
        std::printf("fault scenarios run: %d, faults injected: %d\n", totals.scenarios, totals.faults);
        delete host;
        delete facility;
        host = nullptr;
        facility = nullptr;
    }
    // Also covers tests that leave runScenario early or do not use it, so the next test starts
    // without a store or files.
    void TearDown() override { cleanUp(); }
};

TEST_F(Faults, EveryImportIsKnownToTheFacility) {
    // An unknown import could be neither failed nor accounted for, and the other tests would pass
    // without covering it.
    for (const std::string& unknown : facility->unknownImports())
        ADD_FAILURE() << "the library imports " << unknown << ", which the fault facility does not know";
    // With an empty list the loop in runScenario would do nothing, and the scenarios would pass on
    // their plain runs alone.
    EXPECT_FALSE(facility->faultableImports().empty());
}

// The facility itself: an armed call fails once, with the service's own
// failure value, and the accounting sees what the library holds.
TEST_F(Faults, AnArmedServiceFailsExactlyOnceAndIsAccounted) {
    const GlimModule& library = sharedLibrary();
    facility->arm("GlobalAlloc", 1);
    // The single fault makes the first initialisation fail with nothing held; the same call below
    // then succeeds and holds one block.
    EXPECT_EQ(underFault([&] { return library->GLIMInitialize(3, 0, nullptr); }), 0);
    EXPECT_TRUE(failed("GlobalAlloc"));
    EXPECT_EQ(facility->held().globalBlocks, 0);
    EXPECT_EQ(library->GLIMInitialize(3, 0, nullptr), 1);
    EXPECT_EQ(facility->held().globalBlocks, 1);
    library->GLIMCloseDown();
    expectNothingHeld("after the store is released");
}

// --- lifecycle ----------------------------------------------------------------

TEST_F(Faults, Initialize) {
    runScenario({"GLIMInitialize(20, 0)", [] {},
                 [] {
                     int result = underFault([] { return sharedLibrary()->GLIMInitialize(20, 0, nullptr); });
                     if (storeAllocationFailed()) {
                         EXPECT_EQ(result, 0);
                         EXPECT_EQ(facility->held().globalBlocks, 0);
                         // Settings recorded: clearing tries the allocation again.
                         sharedLibrary()->GLIMClearCache(0);
                     } else {
                         EXPECT_EQ(result, 1);
                     }
                     // Expected on both branches: after a failed allocation, the clearing above,
                     // which runs without a fault, has created the store from the recorded
                     // settings.
                     EXPECT_EQ(facility->held().globalBlocks, 1);
                     // The store must not stay locked between export calls.
                     EXPECT_EQ(facility->held().globalLocks, 0);
                 }});
}

TEST_F(Faults, InitializeOnCdRomOnly) {
    if (GetDriveTypeA("D:\\") != DRIVE_CDROM) GTEST_SKIP() << "no CD-ROM drive D:";
    char home[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, home);
    // prepare moves to D: because the library judges the drive of the current directory.
    runScenario({"GLIMInitialize(20, GLIM_CDROMONLY) on the CD-ROM drive", [] { SetCurrentDirectoryA("D:\\"); },
                 [&] {
                     int result =
                         underFault([] { return sharedLibrary()->GLIMInitialize(20, GLIM_CDROMONLY, nullptr); });
                     // Restored right after the call, before any check or cleanUp works with the
                     // relative file names again.
                     SetCurrentDirectoryA(home);
                     // If the directory or the drive type cannot be found out, the library treats
                     // the drive as no CD-ROM: it reports success but creates no store. Only a
                     // failed allocation gives 0.
                     bool storeExpected =
                         !storeAllocationFailed() && !failedAnyOf({"GetCurrentDirectoryA", "GetDriveTypeA"});
                     EXPECT_EQ(result, storeAllocationFailed() ? 0 : 1);
                     EXPECT_EQ(facility->held().globalBlocks, storeExpected ? 1 : 0);
                 }});
}

TEST_F(Faults, ClearCache) {
    runScenario({"GLIMClearCache with a record cached",
                 [] {
                     sharedLibrary()->GLIMInitialize(4, 0, nullptr);
                     THUMBNAIL record = sampleRecord(1);
                     sharedLibrary()->GLIMWriteThumbnail(&record, kPath);
                 },
                 [] {
                     callUnderFault([] { sharedLibrary()->GLIMClearCache(0); });
                     // Clearing allocates the store anew; when that fails, the old one is gone as
                     // well and no block is held.
                     EXPECT_EQ(facility->held().globalBlocks, storeAllocationFailed() ? 0 : 1);
                     // Either way the cached record is gone: the next read goes to the file.
                     EXPECT_FALSE(cacheAnswers(kPath, sampleRecord(1)));
                 }});
}

TEST_F(Faults, CloseDown) {
    runScenario({"GLIMCloseDown with a store", [] { sharedLibrary()->GLIMInitialize(4, 0, nullptr); },
                 [] {
                     // Closing has to report 1 and release the store whichever service fails.
                     EXPECT_EQ(underFault([] { return sharedLibrary()->GLIMCloseDown(); }), 1);
                     EXPECT_EQ(facility->held().globalBlocks, 0);
                 }});
}

// The expected results here are the same with and without a fault, so none of these checks asks
// which service failed.
TEST_F(Faults, EveryExportThatCannotFail) {
    runScenario({"GLIMGetVersion", [] {},
                 [] { EXPECT_EQ(underFault([] { return sharedLibrary()->GLIMGetVersion(); }), 0x0101); }});
    runScenario({"GLIMGetCopyright", [] {},
                 [] { EXPECT_NE(underFault([] { return sharedLibrary()->GLIMGetCopyright(); }), nullptr); }});
    runScenario({"GLIMGetThumbnailPath", [] {},
                 [] {
                     EXPECT_STREQ(underFault([] { return sharedLibrary()->GLIMGetThumbnailPath("C:\\PICS\\SUN.BMP"); }),
                                  "C:\\PICS\\SUN.GLM");
                 }});
    runScenario({"GLIMGetPalette", [] {},
                 [] {
                     BYTE copy[768] = {};
                     const BYTE* table = underFault([&] { return sharedLibrary()->GLIMGetPalette(copy); });
                     ASSERT_NE(table, nullptr);
                     // The export gives the palette twice, as a returned table and in the caller's
                     // 768-byte buffer, and both must agree.
                     EXPECT_EQ(std::memcmp(copy, table, sizeof copy), 0);
                 }});
    runScenario({"DllEntryPoint", [] {},
                 [] {
                     HINSTANCE module = sharedLibrary().module();
                     EXPECT_EQ(
                         underFault([&] { return sharedLibrary()->DllEntryPoint(module, DLL_THREAD_ATTACH, nullptr); }),
                         1);
                 }});
}

// --- cache and files ------------------------------------------------------------

TEST_F(Faults, ReadMissFromTheFile) {
    runScenario({"GLIMReadThumbnail of a file not yet cached",
                 [] {
                     sharedLibrary()->GLIMInitialize(4, 0, nullptr);
                     THUMBNAIL other = sampleRecord(2);
                     sharedLibrary()->GLIMWriteThumbnail(&other, kOtherPath);
                     // Written directly and not through the library, so that kPath is on disk but
                     // not in the cache, unlike kOtherPath.
                     writeFile(kPath, sampleRecord(3));
                 },
                 [] {
                     THUMBNAIL got = sentinel();
                     int result = underFault([&] { return sharedLibrary()->GLIMReadThumbnail(&got, kPath); });
                     EXPECT_EQ(facility->held().files, 0);
                     // A failed open must leave the record alone. A failure while reading, the
                     // next branch, may come after part of it was filled, so there only the result
                     // is checked.
                     if (failedAnyOf({"_lopen", "OpenFile", "CreateFileA"})) {
                         EXPECT_EQ(result, 0);
                         EXPECT_TRUE(sameRecord(got, sentinel())) << "the record was touched";
                     } else if (fileReadFailed()) {
                         EXPECT_EQ(result, 0);
                     } else {
                         // A failure inside the cache is no failure of the read.
                         EXPECT_EQ(result, 1);
                         EXPECT_TRUE(sameRecord(got, sampleRecord(3)));
                     }
                     if (result == 0) {
                         EXPECT_FALSE(cacheAnswers(kPath, sampleRecord(3))) << "a failed read was cached";
                     }
                     // The other entry is intact whatever failed.
                     EXPECT_TRUE(cacheAnswers(kOtherPath, sampleRecord(2)));
                 }});
}

TEST_F(Faults, ReadHitFromTheCache) {
    for (const char* path : {kPath, kAccentedPath}) {
        SCOPED_TRACE(path);
        runScenario({"GLIMReadThumbnail of a cached record whose file is gone",
                     [path] {
                         sharedLibrary()->GLIMInitialize(4, 0, nullptr);
                         THUMBNAIL record = sampleRecord(4);
                         sharedLibrary()->GLIMWriteThumbnail(&record, path);
                         // With the file gone, only the cache can supply the record.
                         DeleteFileA(path);
                     },
                     [path] {
                         THUMBNAIL got = sentinel();
                         int result = underFault([&] { return sharedLibrary()->GLIMReadThumbnail(&got, path); });
                         if (result == 1) {
                             EXPECT_TRUE(sameRecord(got, sampleRecord(4)));
                         } else {
                             // Only a failed lookup may turn into a miss, which then finds no file.
                             EXPECT_TRUE(faultMet) << "a cached record was not found";
                             // The one injected fault was spent on the lookup; the open that
                             // follows fails by itself because there is no file.
                             EXPECT_FALSE(fileReadFailed());
                             EXPECT_TRUE(sameRecord(got, sentinel())) << "the record was touched";
                         }
                     }});
    }
}

TEST_F(Faults, ReadOfAFileWithAnotherIdentifier) {
    runScenario({"GLIMReadThumbnail of a file without the identifier",
                 [] {
                     sharedLibrary()->GLIMInitialize(4, 0, nullptr);
                     THUMBNAIL record = sampleRecord(5);
                     // One changed byte is enough for the read to be refused, so the result is 0
                     // with or without a fault.
                     record.id[3] = 'X';
                     writeFile(kPath, record);
                 },
                 [] {
                     THUMBNAIL got = sentinel();
                     EXPECT_EQ(underFault([&] { return sharedLibrary()->GLIMReadThumbnail(&got, kPath); }), 0);
                     // The refusal comes after the file was opened, so this shows that this path
                     // closes it too.
                     EXPECT_EQ(facility->held().files, 0);
                 }});
}

TEST_F(Faults, WriteOfANewRecord) {
    runScenario({"GLIMWriteThumbnail of a new record",
                 [] {
                     sharedLibrary()->GLIMInitialize(4, 0, nullptr);
                     THUMBNAIL other = sampleRecord(6);
                     sharedLibrary()->GLIMWriteThumbnail(&other, kOtherPath);
                 },
                 [] {
                     THUMBNAIL record = sampleRecord(7);
                     // A wrong version and identifier on purpose: the library must stamp both into
                     // the caller's record, even when the write itself fails.
                     record.version = 0x0100;
                     std::memcpy(record.id, "JUNK", 4);
                     int result = underFault([&] { return sharedLibrary()->GLIMWriteThumbnail(&record, kPath); });
                     THUMBNAIL stamped = sampleRecord(7);
                     EXPECT_TRUE(sameRecord(record, stamped)) << "the record is not stamped";
                     EXPECT_EQ(facility->held().files, 0);
                     if (fileWriteFailed()) {
                         EXPECT_EQ(result, 0);
                         // Has to precede cacheAnswers, which creates the file again.
                         EXPECT_FALSE(fileExists(kPath)) << "a failed write left its file";
                         // The record is in the cache all the same.
                         EXPECT_TRUE(cacheAnswers(kPath, stamped));
                     } else {
                         EXPECT_EQ(result, 1);
                         // 9480 is 96 * 96 = 9216 bytes of pixels plus 264 bytes for the rest of
                         // the record.
                         EXPECT_EQ(fileSize(kPath), 9480);
                         THUMBNAIL got = sentinel();
                         EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, kPath), 1);
                         EXPECT_TRUE(sameRecord(got, stamped));
                     }
                     EXPECT_TRUE(cacheAnswers(kOtherPath, sampleRecord(6)));
                 }});
}

// A write that reports success must not leave an older cached record to
// answer the next read: that would lose the new record for the host.
TEST_F(Faults, WriteOverACachedRecord) {
    runScenario({"GLIMWriteThumbnail over a cached record",
                 [] {
                     sharedLibrary()->GLIMInitialize(4, 0, nullptr);
                     THUMBNAIL old = sampleRecord(8);
                     sharedLibrary()->GLIMWriteThumbnail(&old, kPath);
                 },
                 [] {
                     THUMBNAIL record = sampleRecord(9);
                     int result = underFault([&] { return sharedLibrary()->GLIMWriteThumbnail(&record, kPath); });
                     EXPECT_EQ(result, fileWriteFailed() ? 0 : 1);
                     THUMBNAIL got = sentinel();
                     // Read directly, without changing the file first: the cache and the file may
                     // each answer, as long as the answer is record 9. Record 8 would be the stale
                     // entry.
                     int read = sharedLibrary()->GLIMReadThumbnail(&got, kPath);
                     // Without the path made absolute nothing of its entry can be
                     // reached, the older record neither; a service that works on the
                     // text alone does not fail for one call and work for the next.
                     if (result == 1 && !failed("GetFullPathNameA")) {
                         EXPECT_EQ(read, 1);
                         EXPECT_TRUE(sameRecord(got, sampleRecord(9)))
                             << "after a successful write the read gives an older record";
                     }
                 }});
}

TEST_F(Faults, WriteWithoutACache) {
    // A capacity of 0 means that no store is created, so the result and the file depend on the
    // write alone.
    runScenario({"GLIMWriteThumbnail without a cache", [] { sharedLibrary()->GLIMInitialize(0, 0, nullptr); },
                 [] {
                     THUMBNAIL record = sampleRecord(10);
                     int result = underFault([&] { return sharedLibrary()->GLIMWriteThumbnail(&record, kPath); });
                     EXPECT_EQ(result, fileWriteFailed() ? 0 : 1);
                     EXPECT_EQ(fileExists(kPath), result == 1);
                     EXPECT_EQ(facility->held().globalBlocks, 0);
                 }});
}

TEST_F(Faults, DeleteACachedRecord) {
    runScenario({"GLIMDeleteCacheThumbnail of a cached record",
                 [] {
                     sharedLibrary()->GLIMInitialize(4, 0, nullptr);
                     THUMBNAIL other = sampleRecord(11);
                     sharedLibrary()->GLIMWriteThumbnail(&other, kOtherPath);
                     THUMBNAIL record = sampleRecord(12);
                     sharedLibrary()->GLIMWriteThumbnail(&record, kPath);
                 },
                 [] {
                     int result = underFault([] { return sharedLibrary()->GLIMDeleteCacheThumbnail(kPath); });
                     // -1 is the answer for a record that is not found. For a cached one this may
                     // happen only through a fault in the lookup, and the entry must then still be
                     // there.
                     if (result == -1) {
                         EXPECT_TRUE(faultMet) << "a cached record was not found";
                         EXPECT_TRUE(cacheAnswers(kPath, sampleRecord(12))) << "a failed deletion changed the cache";
                     } else {
                         EXPECT_EQ(result, 1);
                         EXPECT_FALSE(cacheAnswers(kPath, sampleRecord(12)));
                     }
                     EXPECT_TRUE(cacheAnswers(kOtherPath, sampleRecord(11)));
                 }});
}

TEST_F(Faults, DeleteWithoutACache) {
    runScenario({"GLIMDeleteCacheThumbnail without a cache", [] { sharedLibrary()->GLIMInitialize(0, 0, nullptr); },
                 [] { EXPECT_EQ(underFault([] { return sharedLibrary()->GLIMDeleteCacheThumbnail(kPath); }), -1); }});
}

// --- stock thumbnails -------------------------------------------------------------

TEST_F(Faults, StockThumbnails) {
    // Types 0 to 4 exist; 5 is included to see that a type beyond them is refused with a blank
    // record.
    for (WORD type = 0; type <= 5; ++type) {
        std::string name = "GLIMGetStockThumbnail(" + std::to_string(type) + ")";
        runScenario({name.c_str(), [] {},
                     [type] {
                         THUMBNAIL record = sampleRecord(13);
                         int result = underFault([&] { return sharedLibrary()->GLIMGetStockThumbnail(&record, type); });
                         EXPECT_EQ(facility->held().resources, 0) << "a resource stays loaded";
                         THUMBNAIL blank;
                         // The blank record is zero apart from its identifier and version. It is
                         // the full expected content after a failure and the expected first 264
                         // bytes after a success, where the pixels are not compared.
                         std::memset(&blank, 0, sizeof blank);
                         std::memcpy(blank.id, "GLIM", 4);
                         blank.version = GLIM_VERSION;
                         if (type > 4 || failedAnyOf({"FindResourceA", "LoadResource", "LockResource"})) {
                             EXPECT_EQ(result, 0);
                             EXPECT_TRUE(sameRecord(record, blank)) << "the record is not blank";
                         } else {
                             EXPECT_EQ(result, 1);
                             EXPECT_EQ(std::memcmp(&record, &blank, 264), 0);
                         }
                     }});
    }
}

// --- palette sessions and drawing ---------------------------------------------------

TEST_F(Faults, StartUpdate) {
    // Static, so that the lambdas can share them without capturing; prepare sets both again before
    // each run.
    static GLIMUPDATE update;
    static Selected before;
    runScenario({"GLIMStartUpdate",
                 [] {
                     // Filled with junk, so that a field the call forgets to set cannot look like
                     // a null handle.
                     std::memset(&update, 0x5A, sizeof update);
                     before = selectedIn(host->dc);
                 },
                 [] {
                     EXPECT_EQ(underFault([] { return sharedLibrary()->GLIMStartUpdate(host->dc, &update); }), 1);
                     // Counts the export call alone. A service that was not called yields 0,
                     // because operator[] adds the missing entry.
                     int realized = operationCalls["RealizePalette"];
                     EXPECT_EQ(update.hdc, host->dc);
                     HGDIOBJ current = GetCurrentObject(host->dc, OBJ_PAL);
                     // The branches follow the steps of the call: allocate the block, create the
                     // palette, select it. A step that fails leaves the later fields null, yet the
                     // call still returns 1.
                     if (failedAnyOf({"HeapAlloc", "malloc", "calloc"})) {
                         EXPECT_EQ(update.pLogPal, nullptr);
                         EXPECT_EQ(update.hPal, nullptr);
                         EXPECT_EQ(update.oldPal, nullptr);
                         EXPECT_EQ(current, before.palette);
                         EXPECT_EQ(realized, 0) << "the palette was realised without a session palette";
                     } else if (failed("CreatePalette")) {
                         EXPECT_NE(update.pLogPal, nullptr);
                         EXPECT_EQ(update.hPal, nullptr);
                         EXPECT_EQ(update.oldPal, nullptr);
                         EXPECT_EQ(current, before.palette);
                         // Without a session palette the context's own is realised, once. Only a
                         // failed allocation ends the call before that step.
                         EXPECT_EQ(realized, 1);
                     } else if (failed("SelectPalette")) {
                         EXPECT_NE(update.hPal, nullptr);
                         EXPECT_EQ(update.oldPal, nullptr);
                         EXPECT_EQ(current, before.palette);
                         EXPECT_EQ(realized, 1);
                     } else {
                         // Also reached when RealizePalette itself fails: the session is complete
                         // all the same.
                         EXPECT_NE(update.pLogPal, nullptr);
                         EXPECT_NE(update.hPal, nullptr);
                         EXPECT_EQ(update.oldPal, before.palette);
                         EXPECT_EQ(current, update.hPal);
                         EXPECT_EQ(realized, 1);
                         // The session owns its palette and its block until it ends.
                         Held open;
                         open.heapBlocks = 1;
                         open.gdiObjects = 1;
                         EXPECT_EQ(facility->held(), open) << faults::describe(facility->held());
                     }
                     // Must cope with a session that was only partly set up, release what there is
                     // and zero the structure.
                     EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(host->dc, &update), 1);
                     GLIMUPDATE zero{};
                     EXPECT_EQ(std::memcmp(&update, &zero, sizeof zero), 0);
                     expectSameSelection(before, host->dc, "after the call");
                     EXPECT_EQ(facility->held(), Held{}) << faults::describe(facility->held());
                 }});
}

TEST_F(Faults, EndUpdate) {
    static GLIMUPDATE update;
    static Selected before;
    runScenario({"GLIMEndUpdate",
                 [] {
                     before = selectedIn(host->dc);
                     // The session is opened before the fault is armed, so GLIMEndUpdate always
                     // meets a complete one.
                     sharedLibrary()->GLIMStartUpdate(host->dc, &update);
                 },
                 [] {
                     EXPECT_EQ(underFault([] { return sharedLibrary()->GLIMEndUpdate(host->dc, &update); }), 1);
                     GLIMUPDATE zero{};
                     EXPECT_EQ(std::memcmp(&update, &zero, sizeof zero), 0);
                     expectSameSelection(before, host->dc, "after the call");
                     EXPECT_EQ(facility->held(), Held{}) << faults::describe(facility->held());
                 }});
}

// The same checks serve both flag values, so a frame must not cover the image: the sampled pixels
// include its outermost rows and columns.
void drawScenario(WORD flags) {
    static GLIMUPDATE update;
    static Selected before;
    static const int left = 40, top = 50;
    std::string name = "GLIMDrawThumbnail with flags " + std::to_string(flags);
    runScenario({name.c_str(),
                 [] {
                     host->clear();
                     sharedLibrary()->GLIMStartUpdate(host->dc, &update);
                     // Taken after the session starts, so the session palette is part of the
                     // selection that drawing must leave as it was.
                     before = selectedIn(host->dc);
                 },
                 [flags] {
                     THUMBNAIL record = sampleRecord(14);
                     int result = underFault(
                         [&] { return sharedLibrary()->GLIMDrawThumbnail(host->dc, &record, left, top, flags); });
                     // These steps produce the image, and their failure makes the result 0. A
                     // failing SelectObject counts only on a context of the library's own; on the
                     // host's context the result stays 1.
                     bool imageStepFailed = failedAnyOf({"HeapAlloc", "malloc", "calloc", "CreateDIBitmap",
                                                         "CreateCompatibleDC", "CreateCompatibleBitmap"}) ||
                                            (failed("SelectObject") && fault.dcIsLibrarys);
                     EXPECT_EQ(result, imageStepFailed ? 0 : 1);
                     // A failed transfer to the screen does not change the result, but then there
                     // are no pixels to compare.
                     if (result == 1 && !failedAnyOf({"BitBlt", "StretchBlt", "SetDIBitsToDevice", "StretchDIBits"}))
                         expectImageAt(record, left, top, "the image drawn");
                     expectSameSelection(before, host->dc, "after the call");
                     THUMBNAIL unchanged = sampleRecord(14);
                     EXPECT_TRUE(sameRecord(record, unchanged)) << "drawing changed the record";
                     // The session holds a block and a palette, so it has to end before the check
                     // that nothing is held.
                     sharedLibrary()->GLIMEndUpdate(host->dc, &update);
                     EXPECT_EQ(facility->held(), Held{}) << faults::describe(facility->held());
                 }});
}

TEST_F(Faults, DrawFramed) { drawScenario(GLIM_FRAME); }
TEST_F(Faults, DrawUnframed) { drawScenario(0); }

}  // namespace
