// What the hosts share, on the system: hosts::wide and hosts::utf8 agree
// with the system's UTF-8 conversion, hosts::upperCased folds letters whose
// capitals take another length in UTF-8 as the library does, errorText
// words the failures the hosts meet, KernelHandle closes what it holds, and
// folders list with the one thumbnail file each picture may use.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "errors.h"
#include "folders.h"
#include "handles.h"
#include "wide.h"

namespace {

std::wstring systemWide(const std::string& utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
    return wide;
}

TEST(HostText, AgreesWithTheSystemConversion) {
    for (const char* text : {"", "SUN.JPG", "été", "фото", "日本語 ß", "ɐⱯⱥȺ", "📷.jpg"}) {
        EXPECT_EQ(hosts::wide(text), systemWide(text)) << text;
        const std::wstring wide = systemWide(text);
        EXPECT_EQ(hosts::utf8(wide), text);
        EXPECT_EQ(hosts::utf8(wide.data(), wide.size()), text);
    }
}

// The cases of the library's own folding (tests/win/test_utf8.cpp): ɐ takes
// two bytes and Ɐ three, ⱥ three and Ⱥ two.
TEST(HostText, UpperCasesThroughUtf16) {
    struct Folding {
        const char* name;
        const char* upper;
    };
    for (const Folding& f : {Folding{"été", "ÉTÉ"}, Folding{"фото.jpg", "ФОТО.JPG"}, Folding{"ɐɐɐɐɐɐ.GLM", "ⱯⱯⱯⱯⱯⱯ.GLM"},
                             Folding{"ⱥⱦ", "ȺȾ"}, Folding{"日本語 ß", "日本語 ß"}, Folding{"", ""}}) {
        EXPECT_EQ(hosts::upperCased(f.name), f.upper) << f.name;
        EXPECT_EQ(hosts::upperCased(f.upper), f.upper) << f.upper;
    }
    // Two spellings of one name meet; two names never do.
    EXPECT_EQ(hosts::upperCased("ɐb.GLM"), hosts::upperCased("Ɐb.glm"));
    EXPECT_NE(hosts::upperCased("ɐb.GLM"), hosts::upperCased("ɐc.GLM"));
}

TEST(HostErrors, WordsTheFailuresHostsMeet) {
    EXPECT_EQ(hosts::errorText(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), "no such file");
    EXPECT_EQ(hosts::errorText(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)), "no such folder");
    EXPECT_EQ(hosts::errorText(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)), "access denied");
    EXPECT_EQ(hosts::errorText(HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY)), "not enough memory");
    EXPECT_EQ(hosts::errorText(E_OUTOFMEMORY), "not enough memory");
    EXPECT_EQ(hosts::errorText(WINCODEC_ERR_BADHEADER), "the file is damaged or incomplete (its header cannot be read)");
    // Others in the system's words, with their number.
    const std::string other = hosts::errorText(HRESULT_FROM_WIN32(ERROR_BAD_NETPATH));
    EXPECT_NE(other.find(" (system error 53)"), std::string::npos) << other;
    EXPECT_GT(other.size(), std::string(" (system error 53)").size()) << other;
    EXPECT_EQ(hosts::errorText(static_cast<HRESULT>(0x88982F99)), "the imaging component failed (0x88982F99)");
    EXPECT_EQ(hosts::errorText(E_NOINTERFACE), "a system call failed (0x80004002)");
}

TEST(HostHandles, KernelHandleClosesWhatItHolds) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    {
        hosts::KernelHandle held(event);
        EXPECT_TRUE(held);
        DWORD flags = 0;
        EXPECT_TRUE(GetHandleInformation(held.get(), &flags));
    }
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(event, &flags));
    // A failed CreateFile's INVALID_HANDLE_VALUE holds nothing.
    hosts::KernelHandle missing(CreateFileA("C:\\no such folder\\no such file", GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing);
}

hosts::Entry entryIn(const std::string& folder, const std::string& name) {
    hosts::Entry entry;
    entry.name = name;
    entry.path = folder + "\\" + name;
    return entry;
}

// Names that differ only in case are one file to the file system, so
// their pictures would share one thumbnail: the first by name keeps it.  ɐ
// and its capital Ɐ differ in length, which folding the bytes in place got
// wrong.
TEST(HostFolders, PicturesWhoseNamesFoldAlikeShareOneThumbnailFile) {
    const imaging::Formats formats({".BMP", ".PNG"});
    const std::vector<hosts::Entry> entries = {entryIn("C:\\pictures", "ɐb.bmp"), entryIn("C:\\pictures", "Ɐb.png"),
                                               entryIn("C:\\pictures", "ɐc.png"), entryIn("C:\\pictures", "été.bmp"),
                                               entryIn("C:\\pictures", "ÉTÉ.png")};
    const std::vector<hosts::Picture> pictures = hosts::picturesOf(entries, formats);
    ASSERT_EQ(pictures.size(), entries.size());
    EXPECT_EQ(pictures[0].problem, "");
    EXPECT_EQ(pictures[1].problem, "shares its thumbnail file C:\\pictures\\Ɐb.GLM with ɐb.bmp");
    EXPECT_EQ(pictures[2].problem, "") << "ɐc is another name";
    EXPECT_EQ(pictures[3].problem, "");
    EXPECT_EQ(pictures[4].problem, "shares its thumbnail file C:\\pictures\\ÉTÉ.GLM with été.bmp");
}

// What the listing found is all a host learns of a picture's thumbnail
// file: it is there, under whichever case, with its date and as a file or
// a folder, or it is not, and then nothing need look for it (under Wine a
// look for a name that is not there reads the whole folder).
TEST(HostFolders, EachPictureGetsItsThumbnailFileAsTheListingFoundItOrNone) {
    const imaging::Formats formats({".JPG", ".PNG", ".BMP"});
    hosts::Entry folderNamedLikeAThumbnail = entryIn("C:\\pictures", "star.GLM");
    folderNamedLikeAThumbnail.attributes = hosts::attribute::kFolder;
    hosts::Entry otherCase = entryIn("C:\\pictures", "SUN.glm");
    otherCase.written = 1234;
    otherCase.size = 9480;
    const std::vector<hosts::Entry> entries = {folderNamedLikeAThumbnail,   entryIn("C:\\pictures", "moon.png"),
                                               entryIn("C:\\pictures", "star.bmp"), entryIn("C:\\pictures", "sun.jpg"),
                                               otherCase,                    entryIn("C:\\pictures", "sunny.jpg")};
    struct Expected {
        const char* picture;
        const char* thumbnail;
        bool listed, folder;
        std::uint64_t written;
    };
    const Expected expected[] = {
        {"moon.png", "C:\\pictures\\moon.GLM", false, false, 0},
        {"star.bmp", "C:\\pictures\\star.GLM", true, true, 0},
        {"sun.jpg", "C:\\pictures\\SUN.glm", true, false, 1234},
        {"sunny.jpg", "C:\\pictures\\sunny.GLM", false, false, 0},
    };
    const std::vector<hosts::Picture> pictures = hosts::picturesOf(entries, formats);
    ASSERT_EQ(pictures.size(), std::size(expected));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const hosts::Picture& p = pictures[i];
        const Expected& e = expected[i];
        EXPECT_EQ(p.entry.name, e.picture);
        EXPECT_EQ(p.thumbnail, e.thumbnail) << e.picture;
        EXPECT_EQ(p.problem, "") << e.picture;
        ASSERT_EQ(p.listedThumbnail.has_value(), e.listed) << e.picture;
        if (!e.listed) continue;
        EXPECT_EQ(p.listedThumbnail->path, p.thumbnail) << e.picture;
        EXPECT_EQ(p.listedThumbnail->folder(), e.folder) << e.picture;
        EXPECT_EQ(p.listedThumbnail->written, e.written) << e.picture;
    }
}

TEST(HostFolders, ListingGivesTheEntriesOrWhyNot) {
    const std::wstring folder = hosts::wide("listed-été");
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const char* name : {"фото.jpg", "b.png"}) {
        hosts::KernelHandle file(CreateFileW(hosts::wide("listed-été\\" + std::string(name)).c_str(), GENERIC_WRITE, 0,
                                             nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file) << name;
    }
    CreateDirectoryW(hosts::wide("listed-été\\sub").c_str(), nullptr);

    const hosts::Result<std::vector<hosts::Entry>> listed = hosts::listFolder("listed-été");
    ASSERT_TRUE(listed) << listed.reason();
    std::vector<std::string> names;
    for (const hosts::Entry& e : listed.value()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"sub", "b.png", "фото.jpg"}));

    const hosts::Result<std::vector<hosts::Entry>> missing = hosts::listFolder("no such folder here");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.reason(), "no such folder");
    EXPECT_TRUE(missing.value().empty());
    const hosts::Result<std::vector<hosts::Entry>> file = hosts::listFolder("listed-été\\b.png");
    EXPECT_FALSE(file);
    EXPECT_EQ(file.reason(), "is a file, not a folder");
}

}  // namespace
