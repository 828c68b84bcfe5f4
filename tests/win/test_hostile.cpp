// Files and paths that a careless or hostile host, or a damaged disk, hands
// the library: thumbnail files of the wrong size, directories and devices
// where a file is expected, spellings the file system takes as another
// file's, bytes above 0x7F, and paths at, past and far past 259 characters.
// The library must give the results glim32.h gives, crash nowhere, keep no
// file open and never answer a read with a record that the file no longer
// holds.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files.h"
#include "host.h"
#include "records.h"

namespace {

std::string currentDirectory() {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    return cwd;
}

class Hostile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sharedLibrary()->GLIMInitialize(8, 0, nullptr), 1); }
    void TearDown() override {
        sharedLibrary()->GLIMCloseDown();
        for (const std::string& file : files_) DeleteFileA(file.c_str());
        for (auto folder = dirs_.rbegin(); folder != dirs_.rend(); ++folder) RemoveDirectoryA(folder->c_str());
    }
    const std::string& file(const std::string& path) { return files_.emplace_back(path); }
    const std::string& dir(const std::string& path) {
        CreateDirectoryA(path.c_str(), nullptr);
        return dirs_.emplace_back(path);
    }

    std::vector<std::string> files_;
    std::vector<std::string> dirs_;
};

// A file of each size, read with a cache present: only one of at least 9480
// bytes is a thumbnail, and only its first 9480 bytes count.  A failed read
// leaves its file closed (it can be deleted at once) and the cache without it.
TEST_F(Hostile, FilesOfEverySizeAroundARecord) {
    const THUMBNAIL record = sampleRecord(1);
    struct Case {
        size_t size;
        int result;
    } cases[] = {{0, 0}, {1, 0}, {9479, 0}, {9480, 1}, {9481, 1}, {1 << 20, 1}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE("file of " + std::to_string(testCase.size) + " bytes");
        const std::string& path = file("SIZE" + std::to_string(testCase.size) + ".GLM");
        std::vector<BYTE> bytes = bytesOf(record);
        bytes.resize(testCase.size, 0xC3);
        writeFile(path, bytes);
        THUMBNAIL got;
        std::memset(&got, 0x11, sizeof got);
        EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, path.c_str()), testCase.result);
        if (testCase.result == 1) {
            EXPECT_TRUE(sameRecord(got, record));
        } else {
            EXPECT_TRUE(DeleteFileA(path.c_str())) << "the file is still open";
            // Not cached: once a record is there, the read finds it in the file.
            writeFile(path, bytesOf(sampleRecord(2)));
            EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, path.c_str()), 1);
            EXPECT_TRUE(sameRecord(got, sampleRecord(2)));
        }
    }
}

// A directory where the thumbnail file should be: no read, no write, and
// the directory survives the failed write's clean-up.
TEST_F(Hostile, ADirectoryWhereTheFileShouldBe) {
    const std::string& path = dir("FOLDER.GLM");
    THUMBNAIL got = sampleRecord(3);
    EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, path.c_str()), 0);
    EXPECT_TRUE(sameRecord(got, sampleRecord(3))) << "a read that opened nothing changed the record";
    THUMBNAIL record = sampleRecord(4);
    EXPECT_EQ(sharedLibrary()->GLIMWriteThumbnail(&record, path.c_str()), 0);
    DWORD attributes = GetFileAttributesA(path.c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // The record went to the cache before the file failed.
    EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, path.c_str()), 1);
    EXPECT_TRUE(sameRecord(got, sampleRecord(4)));

    // A path that ends in a separator names the directory itself.
    dir("TREE");
    EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, "TREE\\"), 0);
}

// The null device opens as a file that holds nothing and swallows anything;
// with a cache too, since every folder's NUL is the same device.
TEST_F(Hostile, TheNullDevice) {
    for (WORD slots : {0, 4})
        for (const char* path : {"NUL", "nul.glm", "NUL.GLM", "C:\\windows\\nul.bmp"}) {
            SCOPED_TRACE(path);
            sharedLibrary()->GLIMCloseDown();
            ASSERT_EQ(sharedLibrary()->GLIMInitialize(slots, 0, nullptr), 1);
            THUMBNAIL got = sampleRecord(5);
            EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, path), 0);
            // The device may take the write or refuse it; either way nothing
            // can be read back from it.
            THUMBNAIL record = sampleRecord(6);
            sharedLibrary()->GLIMWriteThumbnail(&record, path);
            EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, path), 0) << "a record read back from the null device";
            EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, "D:\\OTHER\\NUL.GLM"), 0) << "another folder's NUL";
            EXPECT_EQ(sharedLibrary()->GLIMDeleteCacheThumbnail(path), -1);
        }
}

// Two spellings that the file system takes for one file must not give two
// cache entries: a write through one would leave the other answering with
// the record the file held before.  Where the file system keeps two files
// for the spellings there is nothing to compare: oneFile is false then.
void expectOneFileOneEntry(const std::string& first, const std::string& second, bool* oneFile) {
    SCOPED_TRACE(first + " and " + second);
    *oneFile = false;
    THUMBNAIL firstRecord = sampleRecord(7), secondRecord = sampleRecord(8), got;
    ASSERT_EQ(sharedLibrary()->GLIMWriteThumbnail(&firstRecord, first.c_str()), 1);
    ASSERT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, first.c_str()), 1);
    ASSERT_EQ(sharedLibrary()->GLIMWriteThumbnail(&secondRecord, second.c_str()), 1);
    THUMBNAIL onDisk;
    ASSERT_EQ(sharedLibrary()->GLIMReadThumbnail(&onDisk, second.c_str()), 1);
    HANDLE file = CreateFileA(first.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD read = 0;
    ReadFile(file, &onDisk, sizeof onDisk, &read, nullptr);
    CloseHandle(file);
    if (!sameRecord(onDisk, secondRecord)) return;
    *oneFile = true;
    ASSERT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, first.c_str()), 1);
    EXPECT_TRUE(sameRecord(got, secondRecord))
        << first << " still answers with the record that " << second << " replaced in the same file";
}

// Runs each pair of spellings; skips only when the file system kept two
// files for every pair, and names the pairs it kept apart.
void expectEachPairOneEntry(const std::string& first, const std::vector<std::string>& others) {
    std::string twoFiles;
    size_t ran = 0;
    for (const std::string& other : others) {
        bool oneFile = false;
        expectOneFileOneEntry(first, other, &oneFile);
        if (oneFile)
            ++ran;
        else
            twoFiles += " \"" + other + "\"";
        sharedLibrary()->GLIMClearCache(0);
    }
    if (::testing::Test::HasFailure()) return;
    if (ran == 0) GTEST_SKIP() << "the file system keeps two files for" << twoFiles;
    if (!twoFiles.empty())
        std::printf("the file system keeps two files for \"%s\" and%s\n", first.c_str(), twoFiles.c_str());
}

TEST_F(Hostile, TrailingDotsAndSpacesNameTheSameFile) {
    const std::vector<std::string> others = {"DOTTED.GLM.", "DOTTED.GLM..", "DOTTED.GLM ", "DOTTED.GLM. ."};
    file("DOTTED.GLM");
    for (const std::string& other : others) file(other);  // in case it is a file of its own
    expectEachPairOneEntry("DOTTED.GLM", others);
}

// Bytes from 0x80 to 0xFF are ordinary characters of a name: every one of
// them in a name writes and reads back.
TEST_F(Hostile, NamesWithBytesAbove0x7F) {
    std::string name;
    for (int code = 0x80; code <= 0xFF; ++code) {
        name.push_back(static_cast<char>(code));
        if (name.size() < 16 && code != 0xFF) continue;
        std::string path = name + ".GLM";
        SCOPED_TRACE("name of bytes up to " + std::to_string(code));
        THUMBNAIL record = sampleRecord(code), got;
        int written = sharedLibrary()->GLIMWriteThumbnail(&record, path.c_str());
        if (written == 1) file(path);
        // Cached or from the file, the read gives the record.
        ASSERT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, path.c_str()), 1);
        EXPECT_TRUE(sameRecord(got, record));
        EXPECT_GE(sharedLibrary()->GLIMDeleteCacheThumbnail(path.c_str()), 0);
        if (written == 1) {
            EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, path.c_str()), 1) << "from the file";
            EXPECT_TRUE(sameRecord(got, record));
        }
        name.clear();
    }
}

// An accented letter and its capital are one file to the file system.
TEST_F(Hostile, AccentedCapitalsNameTheSameFile) {
    file("\xE4\xF6.GLM");
    file("\xC4\xD6.GLM");
    expectEachPairOneEntry("\xE4\xF6.GLM", {"\xC4\xD6.GLM"});
}

// A directory path of about 240 characters below the test's folder, made on
// disk, with a file name that brings the whole path to length characters;
// empty when the folders alone leave no room for a name.
std::string pathOfLength(size_t length, std::vector<std::string>& made) {
    std::string path = currentDirectory();
    while (path.size() < 230) {
        path += "\\" + std::string(std::min<size_t>(40, 240 - path.size()), 'D');
        CreateDirectoryA(path.c_str(), nullptr);
        made.push_back(path);
    }
    path += "\\";
    if (path.size() + 5 > length) return std::string();
    std::string name(length - path.size() - 4, 'N');
    return path + name + ".GLM";
}

TEST_F(Hostile, PathsOf259AndOf260Characters) {
    std::vector<std::string> made;
    std::string fits = pathOfLength(259, made);
    std::string over = pathOfLength(260, made);
    for (const std::string& folder : made) dirs_.push_back(folder);
    ASSERT_FALSE(fits.empty()) << "the test folder's path leaves no room for a name";
    ASSERT_EQ(fits.size(), 259u);
    ASSERT_EQ(over.size(), 260u);
    file(fits);
    file(over);

    // 259 characters: an ordinary path, cached.
    THUMBNAIL record = sampleRecord(9), got;
    ASSERT_EQ(sharedLibrary()->GLIMWriteThumbnail(&record, fits.c_str()), 1);
    ASSERT_TRUE(DeleteFileA(fits.c_str()));
    EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, fits.c_str()), 1) << "not answered from the cache";
    EXPECT_TRUE(sameRecord(got, record));
    EXPECT_STREQ(sharedLibrary()->GLIMGetThumbnailPath(fits.c_str()), fits.c_str());

    // 260 characters: past every path buffer; no thumbnail path, no cache
    // entry, and whatever the file system does with the file, a read never
    // answers with a record the file does not hold.
    EXPECT_STREQ(sharedLibrary()->GLIMGetThumbnailPath(over.c_str()), "");
    THUMBNAIL tooLong = sampleRecord(10);
    int written = sharedLibrary()->GLIMWriteThumbnail(&tooLong, over.c_str());
    EXPECT_EQ(sharedLibrary()->GLIMDeleteCacheThumbnail(over.c_str()), -1) << "a path of 260 characters has an entry";
    DeleteFileA(over.c_str());
    EXPECT_EQ(sharedLibrary()->GLIMReadThumbnail(&got, over.c_str()), 0)
        << "written " << written << ", then answered from a cache";
}

std::wstring wide(const std::string& text) {
    std::wstring result(text.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &result[0], static_cast<int>(result.size()));
    result.resize(length > 0 ? length - 1 : 0);
    return result;
}

std::string narrow(const std::wstring& text) {
    std::string result(text.size() * 2 + 1, '\0');
    int length =
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &result[0], static_cast<int>(result.size()), nullptr, nullptr);
    result.resize(length > 0 ? length - 1 : 0);
    return result;
}

// Where the file system takes path to lie, however long it is: the ANSI
// calls stop at 259 characters, the wide ones do not.
std::wstring whereItLies(const std::string& path) {
    std::wstring full(32768, L'\0');
    DWORD length = GetFullPathNameW(wide(path).c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    full.resize(length < full.size() ? length : 0);
    return full;
}

// Paths of thousands of characters, relative and absolute, of letters, of
// separators and of dots, every one of them inside the test's folder: no
// crash, no thumbnail path past 259 characters, and no cache entry for a
// path that is longer than that once made absolute (some of these collapse
// to a short one).
TEST_F(Hostile, PathsOfThousandsOfCharacters) {
    const std::string here = currentDirectory();
    std::string nested, dotted;
    for (int i = 0; i < 700; ++i) nested += "x\\..\\";
    for (int i = 0; i < 1000; ++i) dotted += "\\.";
    const std::string paths[] = {
        std::string(5000, 'A') + ".GLM",
        here + "\\" + std::string(3000, 'B') + ".GLM",
        here + std::string(4000, '\\'),
        std::string(4000, '.'),
        std::string(2000, '\xFF') + ".GLM",
        nested + "DEEP.GLM",
        here + dotted + "\\DOTS.GLM",
        here + std::string(3000, '/') + "SLASHES.GLM",
    };
    const std::wstring folder = wide(here);
    for (const std::string& path : paths) {
        SCOPED_TRACE("path of " + std::to_string(path.size()) + " characters beginning " + path.substr(0, 12));
        // Nothing may be made or removed outside this test's folder.
        const std::wstring lies = whereItLies(path);
        ASSERT_TRUE(lies == folder || lies.compare(0, folder.size() + 1, folder + L"\\") == 0)
            << "resolves to " << narrow(lies);
        char full[8192];
        DWORD fullLength = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
        bool resolvesShort = fullLength > 0 && fullLength <= 259;

        THUMBNAIL record = sampleRecord(11), got = sampleRecord(12);
        int written = sharedLibrary()->GLIMWriteThumbnail(&record, path.c_str());
        if (written == 1) file(narrow(lies));
        int read = sharedLibrary()->GLIMReadThumbnail(&got, path.c_str());
        if (written == 1) {
            EXPECT_EQ(read, 1);
            EXPECT_TRUE(sameRecord(got, record));
        }
        if (!resolvesShort) {
            EXPECT_EQ(sharedLibrary()->GLIMDeleteCacheThumbnail(path.c_str()), -1)
                << "cached, made absolute of " << fullLength;
            if (written == 0) {
                EXPECT_EQ(read, 0) << "a record that could not be written was read back";
            }
        }
        const char* thumbnail = sharedLibrary()->GLIMGetThumbnailPath(path.c_str());
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_LE(std::strlen(thumbnail), 259u);
    }
}

}  // namespace
