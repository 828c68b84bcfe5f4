// The library as a host with UTF-8 as its ANSI code page meets it.  This
// program's manifest (utf8host.rc) declares that code page, so the system's
// ...A functions take and give UTF-8, and every path handed to the library
// here is UTF-8: names of any script, limits counted in bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files.h"
#include "host.h"
#include "records.h"

namespace {

std::string repeated(const char* character, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += character;
    return text;
}

class Utf8Host : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8))
            << "this program's manifest declares UTF-8 as its ANSI code page, but the system did not take it: "
               "nothing here tests a UTF-8 host";
    }
    void TearDown() override { sharedLibrary()->GLIMCloseDown(); }

    std::string thumbnailPath(const std::string& path) {
        return sharedLibrary()->GLIMGetThumbnailPath(path.c_str());
    }
    int write(const std::string& path, THUMBNAIL record) {
        return sharedLibrary()->GLIMWriteThumbnail(&record, path.c_str());
    }
    int read(const std::string& path, THUMBNAIL* record) {
        return sharedLibrary()->GLIMReadThumbnail(record, path.c_str());
    }
    int drop(const std::string& path) { return sharedLibrary()->GLIMDeleteCacheThumbnail(path.c_str()); }
};

// What the rest rests on: the system, not the library, taking UTF-8 names.
TEST_F(Utf8Host, SystemTakesAndGivesUtf8) {
    struct Folding {
        const char* text;
        const char* upper;
    };
    for (const Folding& folding : {Folding{"été", "ÉTÉ"}, Folding{"фото", "ФОТО"}, Folding{"日本語 ß", "日本語 ß"}}) {
        std::string text = folding.text;
        CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
        EXPECT_EQ(text, folding.upper) << folding.text;
    }

    // 日本語.GLM, spelt apart from the UTF-8 text.
    const wchar_t kWideName[] = L"listing\\\x65E5\x672C\x8A9E.GLM";
    removeTree("listing");
    ASSERT_TRUE(CreateDirectoryA("listing", nullptr));
    HANDLE file = CreateFileW(kWideName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("listing\\*", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::vector<std::string> names;
    do names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_NE(std::find(names.begin(), names.end(), "日本語.GLM"), names.end());
    EXPECT_TRUE(DeleteFileA("listing\\日本語.GLM"));
    EXPECT_TRUE(removeTree("listing"));
}

// ---------------------------------------------------------------------------
// Thumbnail paths

struct PathCase {
    std::string path;
    std::string thumbnail;  // "" for none
};

std::vector<PathCase> pathCases() {
    std::vector<PathCase> cases = {
        {"日本語.png", "日本語.GLM"},
        {"C:\\Фото\\снимок.jpg", "C:\\Фото\\снимок.GLM"},
        {"Фото/Лист.png", "Фото/Лист.GLM"},
        {"D:\\Été 2024\\日本語 photo.final.tiff", "D:\\Été 2024\\日本語 photo.final.GLM"},
        {"\\\\сервер\\share\\Ελλάδα.bmp", "\\\\сервер\\share\\Ελλάδα.GLM"},
        {"архив.2024\\кот", "архив.2024\\кот.GLM"},
        {"x.файл", "x.GLM"},
        {"😀 🎉.gif", "😀 🎉.GLM"},
    };
    // 259 bytes in all, the most a path has: "C:\" and 84 characters of
    // three bytes with ".png", then with ".GLM".
    std::string most = "C:\\" + repeated("日", 84);
    cases.push_back({most + ".png", most + ".GLM"});
    // 260 bytes though far fewer characters: too long, and not cut to fit.
    std::string over = "C:\\" + repeated("日", 83) + "éé";
    cases.push_back({over + ".png", ""});
    // A picture within the limit whose thumbnail would take 261 bytes.
    cases.push_back({"C:\\" + repeated("日", 84) + "ж", ""});
    // A name whose 259th byte is the second of a character: nothing is cut
    // there, or anywhere.
    cases.push_back({"C:\\" + repeated("ф", 130) + ".png", ""});
    return cases;
}

// Each result is the whole path or nothing, so none ends inside a character.
TEST_F(Utf8Host, ThumbnailPathsOfMultibyteNamesAreWholeAndCountedInBytes) {
    for (const PathCase& test : pathCases())
        EXPECT_EQ(thumbnailPath(test.path), test.thumbnail) << test.path << " (" << test.path.size() << " bytes)";
}

// ---------------------------------------------------------------------------
// Thumbnail files

// Left in place for test_utf8_names_on_disk, which looks at them from the
// Unix side; the folder and the names are also listed there.
const char kOnDisk[] = "names-on-disk";
const char* const kOnDiskFolders[] = {"Фото", "Été à Paris"};
const char* const kOnDiskPictures[] = {"日本語.png", "Фото\\Лист.jpeg", "Été à Paris\\日本語 photo.tif", "😀.gif"};

TEST_F(Utf8Host, ThumbnailFilesByMultibyteNamesAreWrittenAndReadBack) {
    removeTree(kOnDisk);
    ASSERT_TRUE(CreateDirectoryA(kOnDisk, nullptr));
    for (const char* folder : kOnDiskFolders)
        ASSERT_TRUE(CreateDirectoryA((std::string(kOnDisk) + "\\" + folder).c_str(), nullptr)) << folder;

    // No cache: every read comes from the file.
    int seed = 1;
    for (const char* picture : kOnDiskPictures) {
        SCOPED_TRACE(picture);
        std::string thumbnail = thumbnailPath(std::string(kOnDisk) + "\\" + picture);
        ASSERT_FALSE(thumbnail.empty());
        THUMBNAIL written = sampleRecord(seed++);
        ASSERT_EQ(write(thumbnail, written), 1);
        EXPECT_EQ(readFile(thumbnail), bytesOf(written));
        THUMBNAIL back{};
        ASSERT_EQ(read(thumbnail, &back), 1);
        EXPECT_TRUE(sameRecord(back, written));
    }
    // The file's name as the system lists it in UTF-16.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"names-on-disk\\\x0424\x043E\x0442\x043E\\*.GLM", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(found.cFileName, L"\x041B\x0438\x0441\x0442.GLM");  // Лист.GLM
    FindClose(search);
}

// The longest path a thumbnail file can have, in a folder in the C: drive's
// root so that the path is all there is to it (no name of a file on the
// disk may pass 255 bytes: two components).
TEST_F(Utf8Host, ThumbnailFileOfTheMostBytesIsWrittenAndReadBack) {
    std::string folder = "C:\\" + repeated("日", 41);
    std::string thumbnail = thumbnailPath(folder + "\\" + repeated("日", 42) + "é.png");
    ASSERT_EQ(thumbnail.size(), 259u);
    removeTree(folder);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    THUMBNAIL written = sampleRecord(7);
    ASSERT_EQ(write(thumbnail, written), 1);
    THUMBNAIL back{};
    EXPECT_EQ(read(thumbnail, &back), 1);
    EXPECT_TRUE(sameRecord(back, written));
    EXPECT_TRUE(removeTree(folder));
}

// ---------------------------------------------------------------------------
// The cache

// Two spellings of one file: the system's case mapping, which the file system
// applies, makes them one name.  The second spelling may fold to a text of
// another length in UTF-8 (ɐ takes two bytes, Ɐ three).
struct Spellings {
    const char* folder;
    const char* name;
    const char* otherFolder;
    const char* otherName;
};

const Spellings kOneFile[] = {
    {"été", "été.GLM", "ÉTÉ", "ÉTÉ.GLM"},
    {"фото", "фото.GLM", "ФОТО", "ФОТО.GLM"},
    {"Фото", "Été à Paris.GLM", "фОТО", "éTÉ À pARIS.GLM"},
    {"ɐɐɐɐɐɐ", "ab.GLM", "ⱯⱯⱯⱯⱯⱯ", "AB.GLM"},
    {"ⱥⱦ", "name", "ȺȾ", "NAME"},
};

TEST_F(Utf8Host, NameInTwoCasesIsOneCacheEntry) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(8, 0, nullptr), 1);
    int seed = 20;
    for (const Spellings& test : kOneFile) {
        std::string path = std::string(test.folder) + "\\" + test.name;
        std::string other = std::string(test.otherFolder) + "\\" + test.otherName;
        SCOPED_TRACE(path + " and " + other);
        removeTree(test.folder);
        ASSERT_TRUE(CreateDirectoryA(test.folder, nullptr));
        THUMBNAIL written = sampleRecord(seed++);
        ASSERT_EQ(write(path, written), 1);
        // Gone from the disk by the other spelling: one file, and from here
        // on only the cache can answer.
        ASSERT_TRUE(DeleteFileA(other.c_str())) << "the system takes them for two files";
        THUMBNAIL back{};
        EXPECT_EQ(read(other, &back), 1);
        EXPECT_TRUE(sameRecord(back, written));
        EXPECT_GE(drop(other), 0);
        EXPECT_EQ(read(path, &back), 0) << "the entry outlived its delete through the other spelling";
        EXPECT_EQ(drop(path), -1);
        EXPECT_TRUE(removeTree(test.folder));
    }
}

// Names of two files: each keeps an entry of its own.  Entries are made by
// writing into a folder that does not exist, so every answer is the cache's.
const Spellings kTwoFiles[] = {
    {"missing", "été.GLM", "missing", "ete.GLM"},
    {"missing", "日本.GLM", "missing", "日本語.GLM"},
    {"ɐɐɐɐɐɐ", "ab.GLM", "ɐɐɐɐɐɐ", "ac.GLM"},
};

TEST_F(Utf8Host, NamesOfTwoFilesAreTwoCacheEntries) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(8, 0, nullptr), 1);
    for (const Spellings& test : kTwoFiles) {
        std::string path = std::string(test.folder) + "\\" + test.name;
        std::string other = std::string(test.otherFolder) + "\\" + test.otherName;
        SCOPED_TRACE(path + " and " + other);
        ASSERT_FALSE(fileExists(test.folder));
        THUMBNAIL first = sampleRecord(31);
        THUMBNAIL second = sampleRecord(32);
        ASSERT_EQ(write(path, first), 0);
        ASSERT_EQ(write(other, second), 0);
        THUMBNAIL back{};
        EXPECT_EQ(read(path, &back), 1);
        EXPECT_TRUE(sameRecord(back, first));
        EXPECT_EQ(read(other, &back), 1);
        EXPECT_TRUE(sameRecord(back, second));
        sharedLibrary()->GLIMClearCache(0);
    }
}

// The 259-byte limit holds for the cache's paths as well: a path of 259
// bytes has an entry, one of 260 none, whatever its characters.
TEST_F(Utf8Host, CachedPathsAreCountedInBytes) {
    ASSERT_EQ(sharedLibrary()->GLIMInitialize(8, 0, nullptr), 1);
    std::string most = "C:\\missing\\" + repeated("é", 122) + ".GLM";
    std::string over = "C:\\missing\\" + repeated("é", 122) + "e.GLM";
    ASSERT_EQ(most.size(), 259u);
    THUMBNAIL record = sampleRecord(40);
    ASSERT_EQ(write(most, record), 0);
    ASSERT_EQ(write(over, record), 0);
    THUMBNAIL back{};
    EXPECT_EQ(read(most, &back), 1);
    EXPECT_TRUE(sameRecord(back, record));
    EXPECT_EQ(read(over, &back), 0);
    // Upper-cased, é keeps its two bytes: the upper-case spelling meets it.
    EXPECT_GE(drop("C:\\MISSING\\" + repeated("É", 122) + ".glm"), 0);

    // Paths of 259 bytes whose upper case takes more (Ɐ and Ɑ take three
    // bytes, ɐ and ɑ two) have no entry rather than one cut short, which
    // the two would share.
    std::string growing = "C:\\missing\\" + repeated("ɐ", 122) + ".GLM";
    std::string growingToo = "C:\\missing\\" + repeated("ɐ", 121) + "ɑ.GLM";
    ASSERT_EQ(growing.size(), 259u);
    ASSERT_EQ(write(growing, sampleRecord(41)), 0);
    ASSERT_EQ(write(growingToo, sampleRecord(42)), 0);
    EXPECT_EQ(read(growing, &back), 0);
    EXPECT_EQ(read(growingToo, &back), 0);
}

}  // namespace
