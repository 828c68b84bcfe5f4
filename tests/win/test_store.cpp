// Thumbnail files as a host meets them: real files in this test's own
// folder, read and written through the DLL, with and without the cache.
// Which reads touch the file shows in changing or deleting the file under a
// cached entry.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cases/remap_table.h"
#include "faults.h"
#include "files.h"
#include "host.h"
#include "records.h"

namespace {

// What the mounts fixture made: "mounted" where the tests run as root,
// "unprivileged" where they do not, "unmountable" where root may not mount.
std::string mountsState() {
    // A missing or empty file leaves the word empty. That matches none of the three states, so the
    // tests that ask for it fail on an assertion instead of skipping quietly. The name is
    // relative, so this has to run in the folder the tests were started in.
    std::ifstream state("mounts.state");
    std::string word;
    state >> word;
    return word;
}

// Every test works in the folder it was started in, makes its files there
// and leaves nothing behind.
class Files : public ::testing::Test {
protected:
    // Kept because the names in made are relative: TearDown goes back here before it deletes them.
    void SetUp() override { GetCurrentDirectoryA(MAX_PATH, savedDirectory); }
    void TearDown() override {
        // The library is closed before the files go, also when an assertion ended the test early.
        // After tests that close it inside their loop this is a second call in a row.
        sharedLibrary()->GLIMCloseDown();
        SetCurrentDirectoryA(savedDirectory);
        // Backwards, because a folder is registered before the files in it and RemoveDirectoryA
        // takes only an empty folder.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            // DeleteFileA refuses a file with the read-only attribute, which
            // ReadOnlyFileIsReadButNotOverwritten sets.
            SetFileAttributesA(it->c_str(), FILE_ATTRIBUTE_NORMAL);
            // DeleteFileA fails on a folder, so the second call handles those. Names already gone,
            // or registered once per loop round, fail both calls and are passed over.
            if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
        }
    }

    // A name that this test removes again.
    std::string own(const std::string& path) {
        // Called before the file exists, so it is cleaned up even if the test stops between making
        // and using it.
        made.push_back(path);
        return path;
    }
    std::string ownDirectory(const std::string& path) {
        // The result is not checked: a folder that is already there serves as well.
        CreateDirectoryA(path.c_str(), nullptr);
        return own(path);
    }

    int read(THUMBNAIL* record, const std::string& path) {
        return sharedLibrary()->GLIMReadThumbnail(record, path.c_str());
    }
    int write(THUMBNAIL* record, const std::string& path) {
        return sharedLibrary()->GLIMWriteThumbnail(record, path.c_str());
    }

    char savedDirectory[MAX_PATH];
    std::vector<std::string> made;
};

// ---------------------------------------------------------------------------
// Reading

TEST_F(Files, RecordFileReadsByteForByteAndIsThenCached) {
    // With 0 slots nothing can be cached, with 4 there is room. The same steps run for both, and
    // only the read after the file is deleted should differ.
    for (WORD slots : {0, 4}) {
        SCOPED_TRACE(slots);
        ASSERT_EQ(sharedLibrary()->GLIMInitialize(slots, 0, nullptr), 1);
        std::string path = own("EXACT.GLM");
        THUMBNAIL onDisk = sampleRecord(1);
        writeFile(path, onDisk);
        // Filled from another seed than the file's, so a read that returned 1 without filling the
        // record would show.
        THUMBNAIL record = sampleRecord(2);
        ASSERT_EQ(read(&record, path), 1);
        EXPECT_TRUE(sameRecord(record, onDisk));
        ASSERT_TRUE(DeleteFileA(path.c_str())) << "the file was closed";

        record = sampleRecord(3);
        // With the file gone only the cache can answer. Without one the read returns 0 and the
        // record keeps the contents of seed 3.
        EXPECT_EQ(read(&record, path), slots ? 1 : 0);
        EXPECT_TRUE(sameRecord(record, slots ? onDisk : sampleRecord(3)));
        sharedLibrary()->GLIMCloseDown();
    }
}

TEST_F(Files, LongerFileGivesItsFirst9480BytesOnly) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(0, 0, nullptr), 1);
    std::string path = own("LONGER.GLM");
    std::vector<BYTE> bytes(9480 + 700);
    THUMBNAIL first = sampleRecord(4);
    std::memcpy(bytes.data(), &first, sizeof first);
    // The filler differs from the 0xEE guard where it matters. The 64 bytes that would spill into
    // the guard are i = 9480 to 9543, whose low bytes run from 0x08 to 0x47. Only a low byte of
    // 0x4B gives 0xEE, so an overrun there cannot look like an untouched guard.
    for (size_t i = 9480; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(0xA5 ^ i);
    writeFile(path, bytes.data(), bytes.size());

    // BYTE needs no alignment, so the guard starts right at the record's end and catches the first
    // byte too many.
    struct {
        THUMBNAIL record;
        BYTE after[64];
    } buffer;
    std::memset(&buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(read(&buffer.record, path), 1);
    EXPECT_TRUE(sameRecord(buffer.record, first));
    for (BYTE byte : buffer.after) ASSERT_EQ(byte, 0xEE) << "nothing written past the record";
}

TEST_F(Files, ShorterFileIsNoThumbnailAndIsClosed) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    THUMBNAIL full = sampleRecord(5);
    // One byte short, a record's size less its 9216 bitmap bytes, just the identifier and version,
    // a single byte, and an empty file.
    for (size_t size : {size_t{9479}, size_t{264}, size_t{6}, size_t{1}, size_t{0}}) {
        SCOPED_TRACE(size);
        std::string path = own("SHORT.GLM");
        writeFile(path, &full, size);
        THUMBNAIL record;
        // A known fill separates what the read wrote from what it left alone: the first size bytes
        // must be the file's, the rest still 0x3C, although the call returns 0.
        std::memset(&record, 0x3C, sizeof record);
        EXPECT_EQ(read(&record, path), 0);
        EXPECT_EQ(std::memcmp(&record, &full, size), 0) << "the bytes that were read";
        const std::vector<BYTE> bytes = bytesOf(record);
        for (size_t i = size; i < sizeof record; ++i) ASSERT_EQ(bytes[i], 0x3C) << i;
        EXPECT_TRUE(DeleteFileA(path.c_str())) << "closed: deleted at once";
        EXPECT_EQ(sharedLibrary()->GLIMDeleteCacheThumbnail(path.c_str()), -1) << "not cached";
    }
}

TEST_F(Files, MissingFileLeavesTheRecordUntouched) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    // A missing file, a missing folder, a drive expected not to exist, and a name with a character
    // Windows does not allow. Nothing can be opened, so unlike a short file these must not change
    // a single byte of the record.
    for (const char* path : {"NOSUCH.GLM", "nosuchdir\\SUN.GLM", "Q:\\SUN.GLM", "bad|name\\x.GLM"}) {
        THUMBNAIL record = sampleRecord(6), untouched = record;
        EXPECT_EQ(read(&record, path), 0) << path;
        EXPECT_TRUE(sameRecord(record, untouched)) << path;
    }
}

TEST_F(Files, IdentifierWrongInAnyByteIsRefusedAndNotCached) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    for (int wrong = 0; wrong < 4; ++wrong) {
        SCOPED_TRACE(wrong);
        std::string path = own("BADID.GLM");
        THUMBNAIL onDisk = sampleRecord(7);
        // Adding 0x20 turns a capital into its small letter, 'G' 0x47 into 'g' 0x67. The
        // comparison must therefore cover all four bytes and heed case.
        onDisk.id[wrong] = static_cast<char>(onDisk.id[wrong] + 0x20);
        writeFile(path, onDisk);
        THUMBNAIL record;
        EXPECT_EQ(read(&record, path), 0);
        // A refused record is still handed over: the caller's buffer holds the file's bytes, and
        // only the return value tells that they are no thumbnail.
        EXPECT_TRUE(sameRecord(record, onDisk)) << "the file's bytes";
        EXPECT_TRUE(DeleteFileA(path.c_str()));
        EXPECT_EQ(sharedLibrary()->GLIMDeleteCacheThumbnail(path.c_str()), -1);
    }
}

struct VersionCase {
    WORD version;
    // Whether the pixels are expected to pass through kOldPixelRemap on reading.
    bool converted;
};

TEST_F(Files, OnlyVersion0100IsConvertedAndEveryVersionIsAccepted) {
    const VersionCase cases[] = {{0x0000, false}, {0x0100, true}, {0x0101, false}, {0x0102, false}};
    for (const VersionCase& testCase : cases) {
        SCOPED_TRACE(testCase.version);
        ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
        std::string path = own("VERSION.GLM");
        THUMBNAIL onDisk = sampleRecord(8, testCase.version);
        for (int i = 0; i < 9216; ++i) onDisk.bitmap[i] = static_cast<BYTE>(i);  // every value, 36 times
        writeFile(path, onDisk);

        THUMBNAIL expected = onDisk;
        if (testCase.converted)
            for (BYTE& pixel : expected.bitmap) pixel = kOldPixelRemap[pixel];
        THUMBNAIL record;
        ASSERT_EQ(read(&record, path), 1);
        EXPECT_TRUE(sameRecord(record, expected)) << "texts and version kept, pixels converted only for 0x0100";

        // The version stays 0x0100 after conversion, so a cached record still looks old. Remapping
        // on a cache hit would run its pixels through the table twice, and this second read would
        // show it.
        ASSERT_TRUE(DeleteFileA(path.c_str()));
        ASSERT_EQ(read(&record, path), 1);
        EXPECT_TRUE(sameRecord(record, expected)) << "the cache holds the converted record, not converted again";
        sharedLibrary()->GLIMCloseDown();
    }
}


TEST_F(Files, OldPixelsBecomeTheirCurrentValues) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(0, 0, nullptr), 1);
    std::string path = own("OLDTABLE.GLM");
    THUMBNAIL onDisk = sampleRecord(16, 0x0100);
    // As 7 is odd, each run of 256 indexes yields every byte value once, and i / 256 shifts each
    // run by one: index 0 gives 0, index 256 gives 1792 + 1, which is 1 as a byte. A value thus
    // moves to other places from run to run.
    for (int i = 0; i < 9216; ++i) onDisk.bitmap[i] = static_cast<BYTE>(i * 7 + i / 256);  // every value, 36 times
    writeFile(path, onDisk);
    THUMBNAIL record;
    ASSERT_EQ(read(&record, path), 1);
    for (int i = 0; i < 9216; ++i)
        ASSERT_EQ(record.bitmap[i], kOldPixelRemap[onDisk.bitmap[i]])
            << "old value " << int{onDisk.bitmap[i]} << " at " << i;
}

TEST_F(Files, OldRecordWithWrongIdentifierIsConvertedButNotCached) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    std::string path = own("OLDBAD.GLM");
    THUMBNAIL onDisk = sampleRecord(9, 0x0100);
    std::memcpy(onDisk.id, "GLIN", 4);
    writeFile(path, onDisk);
    THUMBNAIL record;
    // Conversion does not wait for the identifier to be accepted: the call returns 0, yet the
    // pixels handed back are already remapped.
    EXPECT_EQ(read(&record, path), 0);
    THUMBNAIL expected = onDisk;
    for (BYTE& pixel : expected.bitmap) pixel = kOldPixelRemap[pixel];
    EXPECT_TRUE(sameRecord(record, expected));

    // The same path now holds a valid record. Had the refused one been cached, the next read would
    // return that instead of this.
    THUMBNAIL good = sampleRecord(10);
    writeFile(path, good);
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, good)) << "read from the file: nothing was cached";
}

TEST_F(Files, ReadOnlyFileIsReadButNotOverwritten) {
    // Root writes past a file's permissions; a read-only mount refuses it.
    std::string state = mountsState();
    if (state == "unmountable") GTEST_SKIP() << "root, but no file system can be mounted here to refuse the write";
    ASSERT_TRUE(state == "mounted" || state == "unprivileged") << "the mounts fixture did not run";
    bool mounted = state == "mounted";
    // When mounted, the file is made through one folder and used through the other, so both must
    // show the same file system. Otherwise both names are one and the attribute alone refuses the
    // write.
    std::string written = own(mounted ? "writable\\READONLY.GLM" : "READONLY.GLM");
    std::string path = mounted ? "readonly\\READONLY.GLM" : written;

    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    THUMBNAIL onDisk = sampleRecord(11);
    writeFile(written, onDisk);
    ASSERT_TRUE(SetFileAttributesA(written.c_str(), FILE_ATTRIBUTE_READONLY));
    THUMBNAIL record;
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, onDisk));

    THUMBNAIL update = sampleRecord(12);
    EXPECT_EQ(write(&update, path), 0);
    // A write that cannot open the file leaves the old contents whole, whereas one that fails
    // halfway removes the file, as ShortWriteLeavesNoFileBehind shows.
    std::vector<BYTE> bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 9480u);
    EXPECT_EQ(std::memcmp(bytes.data(), &onDisk, 9480), 0) << "the file is as it was";
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, update)) << "the cache holds the record all the same";
}

TEST_F(Files, ChangedFileIsNotSeenUntilItsEntryIsDropped) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    std::string path = own("CHANGED.GLM");
    THUMBNAIL first = sampleRecord(13), second = sampleRecord(14), third = sampleRecord(15);
    writeFile(path, first);
    THUMBNAIL record;
    ASSERT_EQ(read(&record, path), 1);
    writeFile(path, second);
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, first)) << "from the cache";

    // Dropped by the picture's own path: the picture and its thumbnail share it.
    EXPECT_EQ(sharedLibrary()->GLIMDeleteCacheThumbnail("changed.jpg"), 0);
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, second)) << "from the file again";

    writeFile(path, third);
    sharedLibrary()->GLIMClearCache(0);
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, third)) << "a cleared cache reads the file";
}

// Two pictures of one name in two folders each get their own thumbnail.
TEST_F(Files, SameNameInTwoFoldersAreTwoEntries) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    ownDirectory("TRIP1");
    ownDirectory("TRIP2");
    // The last two names differ only in their twelfth character, so a key cut shorter would merge
    // them. Four paths fill the four slots exactly, and none may push another out.
    const std::string paths[] = {own("TRIP1\\IMG_0001.GLM"), own("TRIP2\\IMG_0001.GLM"),
                                 own("TRIP1\\IMG_20260101.GLM"), own("TRIP1\\IMG_20260102.GLM")};
    for (int i = 0; i < 4; ++i) writeFile(paths[i], sampleRecord(20 + i));
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4; ++i) {
            THUMBNAIL record;
            ASSERT_EQ(read(&record, paths[i]), 1) << paths[i] << " pass " << pass;
            EXPECT_TRUE(sameRecord(record, sampleRecord(20 + i))) << paths[i] << " pass " << pass;
        }
        for (const std::string& path : paths) DeleteFileA(path.c_str());  // the second pass is the cache's
    }
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(Files, WriteStampsTheRecordAndWritesExactlyIt) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(0, 0, nullptr), 1);
    std::string path = own("WRITTEN.GLM");
    std::vector<BYTE> longer(20000, 0x77);
    writeFile(path, longer.data(), longer.size());  // replaced, not overwritten in part

    // Neither identifier nor version is one the library writes, so a stamp that kept the caller's
    // values would show. All else must come back unchanged.
    THUMBNAIL record = sampleRecord(30, 0x7F3E);
    std::memcpy(record.id, "XYZW", 4);
    THUMBNAIL expected = record;
    std::memcpy(expected.id, "GLIM", 4);
    expected.version = 0x0101;
    ASSERT_EQ(write(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, expected)) << "the caller's record is stamped";
    std::vector<BYTE> bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 9480u);
    // Both bytes of version 0x0101 are equal, so this check says nothing about byte order.
    const BYTE head[6] = {'G', 'L', 'I', 'M', 0x01, 0x01};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 6), 0);
    EXPECT_EQ(std::memcmp(bytes.data(), &expected, 9480), 0);
    EXPECT_TRUE(DeleteFileA(path.c_str())) << "closed";
}

TEST_F(Files, WrittenRecordIsCachedBeforeTheFileIsMade) {
    for (WORD slots : {0, 4}) {
        SCOPED_TRACE(slots);
        ASSERT_EQ(sharedLibrary()->GLIMInitialize(slots, 0, nullptr), 1);
        std::string path = "nosuchdir\\WRITE.GLM";
        THUMBNAIL record = sampleRecord(31, 0);
        std::memcpy(record.id, "ABCD", 4);
        // The missing folder makes creating the file fail, yet the stamp is in the caller's record
        // and, with slots, the entry is in the cache. Both steps therefore come before the file is
        // opened.
        EXPECT_EQ(write(&record, path), 0);
        EXPECT_EQ(std::memcmp(record.id, "GLIM", 4), 0);
        EXPECT_EQ(record.version, 0x0101);
        EXPECT_FALSE(fileExists(path));

        THUMBNAIL again = sampleRecord(32);
        EXPECT_EQ(read(&again, path), slots ? 1 : 0);
        EXPECT_TRUE(sameRecord(again, slots ? record : sampleRecord(32)));
        sharedLibrary()->GLIMCloseDown();
    }
}

TEST_F(Files, WriteThenReadWithoutACacheGoesToTheFile) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(0, 0, nullptr), 1);
    std::string path = own("NOCACHE.GLM");
    THUMBNAIL record = sampleRecord(33);
    ASSERT_EQ(write(&record, path), 1);
    // Swapping the file behind the library's back tells the sources apart: seed 33 would mean a
    // remembered record, seed 34 the file.
    writeFile(path, sampleRecord(34));
    THUMBNAIL back;
    ASSERT_EQ(read(&back, path), 1);
    EXPECT_TRUE(sameRecord(back, sampleRecord(34)));
}

// ---------------------------------------------------------------------------
// A write that runs out of room

// Where the tests run as root, a fixture mounts a small file system here
// and fills it to one page short of a record.
const char kFullDisk[] = "full";

TEST_F(Files, FullDiskLeavesNoFileBehind) {
    std::string state = mountsState();
    if (state == "unprivileged" || state == "unmountable")
        GTEST_SKIP() << "no file system can be mounted here (" << state << "); see ShortWriteLeavesNoFileBehind";
    ASSERT_EQ(state, "mounted") << "the mounts fixture did not run";
    ULARGE_INTEGER free{}, total{}, totalFree{};
    ASSERT_TRUE(GetDiskFreeSpaceExA((std::string(kFullDisk) + "\\").c_str(), &free, &total, &totalFree));
    // Some room is needed so that part of the record can be written, and less than 9480 bytes so
    // that it cannot be finished.
    ASSERT_GT(free.QuadPart, 0u);
    ASSERT_LT(free.QuadPart, 9480u) << "room for part of a record only";

    ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
    std::string path = std::string(kFullDisk) + "\\DISKFULL.GLM";
    THUMBNAIL record = sampleRecord(40);
    EXPECT_EQ(write(&record, path), 0);
    EXPECT_FALSE(fileExists(path));
    THUMBNAIL back;
    EXPECT_EQ(read(&back, path), 1) << "the record is in the cache";
    EXPECT_TRUE(sameRecord(back, record));
}

// What shortenedWrite needs to know. It must keep the signature of _lwrite, which has no place for
// this, so it is reached through the global pointer below.
struct ShortWrite {
    decltype(&_lwrite) real;
    bool fail;
};
// Points at a local of the running round, so shortenedWrite may only be called while that local is
// alive.
ShortWrite* shortWrite;

UINT WINAPI shortenedWrite(HFILE file, LPCCH bytes, UINT count) {
    if (shortWrite->fail) return HFILE_ERROR;
    // Writes half and truthfully reports half: a count of 9480 gives 4740. No error is returned,
    // so only comparing the count with the size asked for reveals the loss.
    return shortWrite->real(file, bytes, count / 2);
}

TEST_F(Files, ShortWriteLeavesNoFileBehind) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "write error" : "half written");
        ASSERT_EQ(sharedLibrary()->GLIMInitialize(4, 0, nullptr), 1);
        std::string path = own("SHORTW.GLM");
        writeFile(path, sampleRecord(41));  // an older file goes too
        ShortWrite injected{nullptr, fail};
        // Set before the redirection, since shortenedWrite reads through it from its first call.
        shortWrite = &injected;
        THUMBNAIL record = sampleRecord(42);
        {
            // The facility lives only for this one write, and injected, declared outside the
            // block, outlives it.
            faults::Facility facility(sharedLibrary().module());
            ASSERT_TRUE(facility.redirect("_lwrite", shortenedWrite, injected.real));
            EXPECT_EQ(write(&record, path), 0);
        }
        EXPECT_FALSE(fileExists(path));
        THUMBNAIL back;
        EXPECT_EQ(read(&back, path), 1);
        EXPECT_TRUE(sameRecord(back, record)) << "the stamped record is cached";
        // Both rounds use the same path and the same record, so an entry left over from the first
        // would hide a missing one in the second.
        sharedLibrary()->GLIMCloseDown();
    }
}

}  // namespace
