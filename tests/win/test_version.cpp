// The version resource of the DLL, read back with the version API as
// installers and Explorer's properties page read it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host.h"

namespace {

// Reads the version block of the loaded DLL's own file once per test and compares it with what the
// library itself reports. SetUp must succeed first, because fixedInfo and text only look things up
// in block_. Both return pointers into that buffer, so the results live as long as the fixture and
// nothing has to be freed. The tests then check the numbers, the flags and the strings, and stop
// at a missing entry before they would dereference it.
class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(sharedLibrary().module(), nullptr);
        char file[MAX_PATH];
        ASSERT_NE(GetModuleFileNameA(sharedLibrary().module(), file, MAX_PATH), 0u);
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(file, &ignored);
        ASSERT_NE(size, 0u) << "no version resource in " << file;
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(file, 0, size, block_.data()));
    }

    // The fixed part: numbers, flags, file type.
    const VS_FIXEDFILEINFO* fixedInfo() {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(block_.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    // A text of the first language the resource lists, or nullptr.
    const char* text(const char* key) {
        void* value = nullptr;
        UINT length = 0;
        // The translation entry is a list of WORD pairs, language then code page, so fewer than 4
        // bytes means not even one pair is there.
        if (!VerQueryValueA(block_.data(), "\\VarFileInfo\\Translation", &value, &length) || length < 4) return nullptr;
        const WORD* translation = static_cast<const WORD*>(value);
        char query[128];
        // The string table is named by both words as eight hex digits: language 0x0409 with code
        // page 0x04B0 gives \StringFileInfo\040904b0\FileVersion for the key FileVersion.
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], key);
        if (!VerQueryValueA(block_.data(), query, &value, &length) || length == 0) return nullptr;
        return static_cast<const char*>(value);
    }

    std::vector<char> block_;
};

// 0x0101 is 1.1: the high byte is the major version, the low byte the minor.
constexpr DWORD kMajor = HIBYTE(GLIM_VERSION);
// These feed both the packed numbers and the dotted text, so a change of GLIM_VERSION moves every
// expectation below with it.
constexpr DWORD kMinor = LOBYTE(GLIM_VERSION);

TEST_F(VersionResource, FileAndProductVersionAreTheLibraryVersion) {
    ASSERT_EQ(sharedLibrary()->GLIMGetVersion(), GLIM_VERSION);
    const VS_FIXEDFILEINFO* fixed = fixedInfo();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so the minor version goes first: 1.1 is expected as
    // 0x00010001.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(kMinor, kMajor));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(kMinor, kMajor));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    std::string version = std::to_string(kMajor) + "." + std::to_string(kMinor);
    ASSERT_NE(text("FileVersion"), nullptr);
    EXPECT_EQ(std::string(text("FileVersion")), version);
    ASSERT_NE(text("ProductVersion"), nullptr);
    EXPECT_EQ(std::string(text("ProductVersion")), version);
}

TEST_F(VersionResource, DescribesAReleasedDll) {
    const VS_FIXEDFILEINFO* fixed = fixedInfo();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    // Only bits set in the mask are defined; the others carry no meaning and must not fail the
    // test.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "debug, pre-release or patched flags set";
}

TEST_F(VersionResource, CopyrightIsTheLibrarysOwnNotice) {
    ASSERT_NE(text("LegalCopyright"), nullptr);
    EXPECT_STREQ(text("LegalCopyright"), sharedLibrary()->GLIMGetCopyright());
}

TEST_F(VersionResource, NamesTheProductAndTheFile) {
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"ProductName", "glim32"},
        {"FileDescription", "glim32 thumbnail library"},
        {"InternalName", "glim32"},
        {"OriginalFilename", "glim32.dll"},
    };
    for (const Case& testCase : cases) {
        // A missing key stops the test here and is named, instead of passing a null pointer to the
        // comparison.
        ASSERT_NE(text(testCase.key), nullptr) << testCase.key;
        EXPECT_STREQ(text(testCase.key), testCase.value) << testCase.key;
    }
}

}  // namespace
