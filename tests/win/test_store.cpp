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

#include "host.h"
#include "pe.h"

namespace {

THUMBNAIL recordOf(int seed, WORD version = 0x0101) {
    THUMBNAIL record;
    BYTE* bytes = reinterpret_cast<BYTE*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<BYTE>(seed * 37 + i * 7 + i / 251);
    std::memcpy(record.id, "GLIM", 4);
    record.version = static_cast<SHORT>(version);
    return record;
}

const BYTE* bytesOf(const THUMBNAIL& record) { return reinterpret_cast<const BYTE*>(&record); }
bool sameRecord(const THUMBNAIL& a, const THUMBNAIL& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void writeFile(const std::string& path, const void* bytes, size_t size) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    if (size) WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, size) << path;
}

void writeFile(const std::string& path, const THUMBNAIL& record) { writeFile(path, &record, sizeof record); }

std::vector<BYTE> readFile(const std::string& path) {
    std::vector<BYTE> bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD got = 0;
    if (!bytes.empty()) ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The conversion of old pixels, derived on its own from the old 6 x 7 x 6
// colour cube and its five fixed colours.
BYTE oldPixelNow(int v) {
    static const int red[6] = {0, 2, 4, 5, 6, 7}, green[7] = {0, 1, 2, 4, 5, 6, 7}, blue[6] = {0, 1, 2, 2, 3, 3};
    static const BYTE fixed[5] = {0x49, 0x6D, 0x92, 0xB6, 0xFF};
    if (v >= 251) return fixed[v - 251];
    return static_cast<BYTE>(32 * red[v % 6] + 4 * green[(v / 6) % 7] + blue[v / 42]);
}

// What the mounts fixture made: "mounted" where the tests run as root,
// "unprivileged" where they do not, "unmountable" where root may not mount.
std::string mountsState() {
    std::ifstream state("mounts.state");
    std::string word;
    state >> word;
    return word;
}

// Every test works in the folder it was started in, makes its files there
// and leaves nothing behind.
class Files : public ::testing::Test {
protected:
    void SetUp() override { GetCurrentDirectoryA(MAX_PATH, savedDirectory); }
    void TearDown() override {
        glim()->GLIMCloseDown();
        SetCurrentDirectoryA(savedDirectory);
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            SetFileAttributesA(it->c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
        }
    }

    // A name that this test removes again.
    std::string own(const std::string& path) {
        made.push_back(path);
        return path;
    }
    std::string ownDirectory(const std::string& path) {
        CreateDirectoryA(path.c_str(), nullptr);
        return own(path);
    }

    int read(THUMBNAIL* record, const std::string& path) { return glim()->GLIMReadThumbnail(record, path.c_str()); }
    int write(THUMBNAIL* record, const std::string& path) { return glim()->GLIMWriteThumbnail(record, path.c_str()); }

    char savedDirectory[MAX_PATH];
    std::vector<std::string> made;
};

// ---------------------------------------------------------------------------
// Reading

TEST_F(Files, RecordFileReadsByteForByteAndIsThenCached) {
    for (WORD slots : {0, 4}) {
        SCOPED_TRACE(slots);
        ASSERT_EQ(glim()->GLIMInitialize(slots, 0, nullptr), 1);
        std::string path = own("EXACT.GLM");
        THUMBNAIL onDisk = recordOf(1);
        writeFile(path, onDisk);
        THUMBNAIL record = recordOf(2);
        ASSERT_EQ(read(&record, path), 1);
        EXPECT_TRUE(sameRecord(record, onDisk));
        ASSERT_TRUE(DeleteFileA(path.c_str())) << "the file was closed";

        record = recordOf(3);
        EXPECT_EQ(read(&record, path), slots ? 1 : 0);
        EXPECT_TRUE(sameRecord(record, slots ? onDisk : recordOf(3)));
        glim()->GLIMCloseDown();
    }
}

TEST_F(Files, LongerFileGivesItsFirst9480BytesOnly) {
    ASSERT_EQ(glim()->GLIMInitialize(0, 0, nullptr), 1);
    std::string path = own("LONGER.GLM");
    std::vector<BYTE> bytes(9480 + 700);
    THUMBNAIL first = recordOf(4);
    std::memcpy(bytes.data(), &first, sizeof first);
    for (size_t i = 9480; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(0xA5 ^ i);
    writeFile(path, bytes.data(), bytes.size());

    struct {
        THUMBNAIL record;
        BYTE after[64];
    } buffer;
    std::memset(&buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(read(&buffer.record, path), 1);
    EXPECT_TRUE(sameRecord(buffer.record, first));
    for (BYTE b : buffer.after) ASSERT_EQ(b, 0xEE) << "nothing written past the record";
}

TEST_F(Files, ShorterFileIsNoThumbnailAndIsClosed) {
    ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
    THUMBNAIL full = recordOf(5);
    for (size_t size : {size_t{9479}, size_t{264}, size_t{6}, size_t{1}, size_t{0}}) {
        SCOPED_TRACE(size);
        std::string path = own("SHORT.GLM");
        writeFile(path, &full, size);
        THUMBNAIL record;
        std::memset(&record, 0x3C, sizeof record);
        EXPECT_EQ(read(&record, path), 0);
        EXPECT_EQ(std::memcmp(&record, &full, size), 0) << "the bytes that were read";
        for (size_t i = size; i < sizeof record; ++i) ASSERT_EQ(bytesOf(record)[i], 0x3C) << i;
        EXPECT_TRUE(DeleteFileA(path.c_str())) << "closed: deleted at once";
        EXPECT_EQ(glim()->GLIMDeleteCacheThumbnail(path.c_str()), -1) << "not cached";
    }
}

TEST_F(Files, MissingFileLeavesTheRecordUntouched) {
    ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
    for (const char* path : {"NOSUCH.GLM", "nosuchdir\\SUN.GLM", "Q:\\SUN.GLM", "bad|name\\x.GLM"}) {
        THUMBNAIL record = recordOf(6), untouched = record;
        EXPECT_EQ(read(&record, path), 0) << path;
        EXPECT_TRUE(sameRecord(record, untouched)) << path;
    }
}

TEST_F(Files, IdentifierWrongInAnyByteIsRefusedAndNotCached) {
    ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
    for (int wrong = 0; wrong < 4; ++wrong) {
        SCOPED_TRACE(wrong);
        std::string path = own("BADID.GLM");
        THUMBNAIL onDisk = recordOf(7);
        onDisk.id[wrong] = static_cast<char>(onDisk.id[wrong] + 0x20);
        writeFile(path, onDisk);
        THUMBNAIL record;
        EXPECT_EQ(read(&record, path), 0);
        EXPECT_TRUE(sameRecord(record, onDisk)) << "the file's bytes";
        EXPECT_TRUE(DeleteFileA(path.c_str()));
        EXPECT_EQ(glim()->GLIMDeleteCacheThumbnail(path.c_str()), -1);
    }
}

struct VersionCase {
    WORD version;
    bool converted;
};

TEST_F(Files, OnlyVersion0100IsConvertedAndEveryVersionIsAccepted) {
    const VersionCase cases[] = {{0x0000, false}, {0x0100, true}, {0x0101, false}, {0x0102, false}};
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
        std::string path = own("VERSION.GLM");
        THUMBNAIL onDisk = recordOf(8, c.version);
        for (int i = 0; i < 9216; ++i) onDisk.bitmap[i] = static_cast<BYTE>(i);  // every value, 36 times
        writeFile(path, onDisk);

        THUMBNAIL expected = onDisk;
        if (c.converted)
            for (BYTE& pixel : expected.bitmap) pixel = oldPixelNow(pixel);
        THUMBNAIL record;
        ASSERT_EQ(read(&record, path), 1);
        EXPECT_TRUE(sameRecord(record, expected)) << "texts and version kept, pixels converted only for 0x0100";

        ASSERT_TRUE(DeleteFileA(path.c_str()));
        ASSERT_EQ(read(&record, path), 1);
        EXPECT_TRUE(sameRecord(record, expected)) << "the cache holds the converted record, not converted again";
        glim()->GLIMCloseDown();
    }
}

// The conversion table as it is documented, entry v for old pixel value v.
const BYTE kDocumentedOldToNew[256] = {
    0x00, 0x40, 0x80, 0xA0, 0xC0, 0xE0, 0x04, 0x44, 0x84, 0xA4, 0xC4, 0xE4, 0x08, 0x48, 0x88, 0xA8,
    0xC8, 0xE8, 0x10, 0x50, 0x90, 0xB0, 0xD0, 0xF0, 0x14, 0x54, 0x94, 0xB4, 0xD4, 0xF4, 0x18, 0x58,
    0x98, 0xB8, 0xD8, 0xF8, 0x1C, 0x5C, 0x9C, 0xBC, 0xDC, 0xFC, 0x01, 0x41, 0x81, 0xA1, 0xC1, 0xE1,
    0x05, 0x45, 0x85, 0xA5, 0xC5, 0xE5, 0x09, 0x49, 0x89, 0xA9, 0xC9, 0xE9, 0x11, 0x51, 0x91, 0xB1,
    0xD1, 0xF1, 0x15, 0x55, 0x95, 0xB5, 0xD5, 0xF5, 0x19, 0x59, 0x99, 0xB9, 0xD9, 0xF9, 0x1D, 0x5D,
    0x9D, 0xBD, 0xDD, 0xFD, 0x02, 0x42, 0x82, 0xA2, 0xC2, 0xE2, 0x06, 0x46, 0x86, 0xA6, 0xC6, 0xE6,
    0x0A, 0x4A, 0x8A, 0xAA, 0xCA, 0xEA, 0x12, 0x52, 0x92, 0xB2, 0xD2, 0xF2, 0x16, 0x56, 0x96, 0xB6,
    0xD6, 0xF6, 0x1A, 0x5A, 0x9A, 0xBA, 0xDA, 0xFA, 0x1E, 0x5E, 0x9E, 0xBE, 0xDE, 0xFE, 0x02, 0x42,
    0x82, 0xA2, 0xC2, 0xE2, 0x06, 0x46, 0x86, 0xA6, 0xC6, 0xE6, 0x0A, 0x4A, 0x8A, 0xAA, 0xCA, 0xEA,
    0x12, 0x52, 0x92, 0xB2, 0xD2, 0xF2, 0x16, 0x56, 0x96, 0xB6, 0xD6, 0xF6, 0x1A, 0x5A, 0x9A, 0xBA,
    0xDA, 0xFA, 0x1E, 0x5E, 0x9E, 0xBE, 0xDE, 0xFE, 0x03, 0x43, 0x83, 0xA3, 0xC3, 0xE3, 0x07, 0x47,
    0x87, 0xA7, 0xC7, 0xE7, 0x0B, 0x4B, 0x8B, 0xAB, 0xCB, 0xEB, 0x13, 0x53, 0x93, 0xB3, 0xD3, 0xF3,
    0x17, 0x57, 0x97, 0xB7, 0xD7, 0xF7, 0x1B, 0x5B, 0x9B, 0xBB, 0xDB, 0xFB, 0x1F, 0x5F, 0x9F, 0xBF,
    0xDF, 0xFF, 0x03, 0x43, 0x83, 0xA3, 0xC3, 0xE3, 0x07, 0x47, 0x87, 0xA7, 0xC7, 0xE7, 0x0B, 0x4B,
    0x8B, 0xAB, 0xCB, 0xEB, 0x13, 0x53, 0x93, 0xB3, 0xD3, 0xF3, 0x17, 0x57, 0x97, 0xB7, 0xD7, 0xF7,
    0x1B, 0x5B, 0x9B, 0xBB, 0xDB, 0xFB, 0x1F, 0x5F, 0x9F, 0xBF, 0xDF, 0x49, 0x6D, 0x92, 0xB6, 0xFF,
};

TEST_F(Files, OldPixelsBecomeTheirDocumentedValues) {
    ASSERT_EQ(glim()->GLIMInitialize(0, 0, nullptr), 1);
    std::string path = own("OLDTABLE.GLM");
    THUMBNAIL onDisk = recordOf(16, 0x0100);
    for (int i = 0; i < 9216; ++i) onDisk.bitmap[i] = static_cast<BYTE>(i * 7 + i / 256);  // every value, 36 times
    writeFile(path, onDisk);
    THUMBNAIL record;
    ASSERT_EQ(read(&record, path), 1);
    for (int i = 0; i < 9216; ++i)
        ASSERT_EQ(record.bitmap[i], kDocumentedOldToNew[onDisk.bitmap[i]])
            << "old value " << int{onDisk.bitmap[i]} << " at " << i;
}

TEST_F(Files, OldRecordWithWrongIdentifierIsConvertedButNotCached) {
    ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
    std::string path = own("OLDBAD.GLM");
    THUMBNAIL onDisk = recordOf(9, 0x0100);
    std::memcpy(onDisk.id, "GLIN", 4);
    writeFile(path, onDisk);
    THUMBNAIL record;
    EXPECT_EQ(read(&record, path), 0);
    THUMBNAIL expected = onDisk;
    for (BYTE& pixel : expected.bitmap) pixel = oldPixelNow(pixel);
    EXPECT_TRUE(sameRecord(record, expected));

    THUMBNAIL good = recordOf(10);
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
    std::string written = own(mounted ? "writable\\READONLY.GLM" : "READONLY.GLM");
    std::string path = mounted ? "readonly\\READONLY.GLM" : written;

    ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
    THUMBNAIL onDisk = recordOf(11);
    writeFile(written, onDisk);
    ASSERT_TRUE(SetFileAttributesA(written.c_str(), FILE_ATTRIBUTE_READONLY));
    THUMBNAIL record;
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, onDisk));

    THUMBNAIL update = recordOf(12);
    EXPECT_EQ(write(&update, path), 0);
    std::vector<BYTE> bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 9480u);
    EXPECT_EQ(std::memcmp(bytes.data(), &onDisk, 9480), 0) << "the file is as it was";
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, update)) << "the cache holds the record all the same";
}

TEST_F(Files, ChangedFileIsNotSeenUntilItsEntryIsDropped) {
    ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
    std::string path = own("CHANGED.GLM");
    THUMBNAIL first = recordOf(13), second = recordOf(14), third = recordOf(15);
    writeFile(path, first);
    THUMBNAIL record;
    ASSERT_EQ(read(&record, path), 1);
    writeFile(path, second);
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, first)) << "from the cache";

    // Dropped by the picture's own path: the picture and its thumbnail share it.
    EXPECT_EQ(glim()->GLIMDeleteCacheThumbnail("changed.jpg"), 0);
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, second)) << "from the file again";

    writeFile(path, third);
    glim()->GLIMClearCache(0);
    ASSERT_EQ(read(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, third)) << "a cleared cache reads the file";
}

// Two pictures of one name in two folders each get their own thumbnail.
TEST_F(Files, SameNameInTwoFoldersAreTwoEntries) {
    ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
    ownDirectory("TRIP1");
    ownDirectory("TRIP2");
    const std::string paths[] = {own("TRIP1\\IMG_0001.GLM"), own("TRIP2\\IMG_0001.GLM"),
                                 own("TRIP1\\IMG_20260101.GLM"), own("TRIP1\\IMG_20260102.GLM")};
    for (int i = 0; i < 4; ++i) writeFile(paths[i], recordOf(20 + i));
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4; ++i) {
            THUMBNAIL record;
            ASSERT_EQ(read(&record, paths[i]), 1) << paths[i] << " pass " << pass;
            EXPECT_TRUE(sameRecord(record, recordOf(20 + i))) << paths[i] << " pass " << pass;
        }
        for (const std::string& path : paths) DeleteFileA(path.c_str());  // the second pass is the cache's
    }
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(Files, WriteStampsTheRecordAndWritesExactlyIt) {
    ASSERT_EQ(glim()->GLIMInitialize(0, 0, nullptr), 1);
    std::string path = own("WRITTEN.GLM");
    std::vector<BYTE> longer(20000, 0x77);
    writeFile(path, longer.data(), longer.size());  // replaced, not overwritten in part

    THUMBNAIL record = recordOf(30, 0x7F3E);
    std::memcpy(record.id, "XYZW", 4);
    THUMBNAIL expected = record;
    std::memcpy(expected.id, "GLIM", 4);
    expected.version = 0x0101;
    ASSERT_EQ(write(&record, path), 1);
    EXPECT_TRUE(sameRecord(record, expected)) << "the caller's record is stamped";
    std::vector<BYTE> bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 9480u);
    const BYTE head[6] = {'G', 'L', 'I', 'M', 0x01, 0x01};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 6), 0);
    EXPECT_EQ(std::memcmp(bytes.data(), &expected, 9480), 0);
    EXPECT_TRUE(DeleteFileA(path.c_str())) << "closed";
}

TEST_F(Files, WrittenRecordIsCachedBeforeTheFileIsMade) {
    for (WORD slots : {0, 4}) {
        SCOPED_TRACE(slots);
        ASSERT_EQ(glim()->GLIMInitialize(slots, 0, nullptr), 1);
        std::string path = "nosuchdir\\WRITE.GLM";
        THUMBNAIL record = recordOf(31, 0);
        std::memcpy(record.id, "ABCD", 4);
        EXPECT_EQ(write(&record, path), 0);
        EXPECT_EQ(std::memcmp(record.id, "GLIM", 4), 0);
        EXPECT_EQ(record.version, 0x0101);
        EXPECT_FALSE(exists(path));

        THUMBNAIL again = recordOf(32);
        EXPECT_EQ(read(&again, path), slots ? 1 : 0);
        EXPECT_TRUE(sameRecord(again, slots ? record : recordOf(32)));
        glim()->GLIMCloseDown();
    }
}

TEST_F(Files, WriteThenReadWithoutACacheGoesToTheFile) {
    ASSERT_EQ(glim()->GLIMInitialize(0, 0, nullptr), 1);
    std::string path = own("NOCACHE.GLM");
    THUMBNAIL record = recordOf(33);
    ASSERT_EQ(write(&record, path), 1);
    writeFile(path, recordOf(34));
    THUMBNAIL back;
    ASSERT_EQ(read(&back, path), 1);
    EXPECT_TRUE(sameRecord(back, recordOf(34)));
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
    ASSERT_GT(free.QuadPart, 0u);
    ASSERT_LT(free.QuadPart, 9480u) << "room for part of a record only";

    ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
    std::string path = std::string(kFullDisk) + "\\DISKFULL.GLM";
    THUMBNAIL record = recordOf(40);
    EXPECT_EQ(write(&record, path), 0);
    EXPECT_FALSE(exists(path));
    THUMBNAIL back;
    EXPECT_EQ(read(&back, path), 1) << "the record is in the cache";
    EXPECT_TRUE(sameRecord(back, record));
}

struct ShortWrite {
    decltype(&_lwrite) real;
    bool fail;
};
ShortWrite* shortWrite;

UINT WINAPI shortenedWrite(HFILE file, LPCCH bytes, UINT count) {
    if (shortWrite->fail) return HFILE_ERROR;
    return shortWrite->real(file, bytes, count / 2);
}

TEST_F(Files, ShortWriteLeavesNoFileBehind) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "write error" : "half written");
        ASSERT_EQ(glim()->GLIMInitialize(4, 0, nullptr), 1);
        std::string path = own("SHORTW.GLM");
        writeFile(path, recordOf(41));  // an older file goes too
        ShortWrite injected{nullptr, fail};
        shortWrite = &injected;
        THUMBNAIL record = recordOf(42);
        {
            ImportPatch patch(glim().module(), "KERNEL32.dll", "_lwrite", reinterpret_cast<void*>(shortenedWrite));
            ASSERT_TRUE(patch.applied());
            injected.real = reinterpret_cast<decltype(injected.real)>(patch.original());
            EXPECT_EQ(write(&record, path), 0);
        }
        EXPECT_FALSE(exists(path));
        THUMBNAIL back;
        EXPECT_EQ(read(&back, path), 1);
        EXPECT_TRUE(sameRecord(back, record)) << "the stamped record is cached";
        glim()->GLIMCloseDown();
    }
}

}  // namespace
