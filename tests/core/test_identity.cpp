#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/identity.h"
#include "core/path_text.h"
#include "core/paths.h"

// Which paths are taken as their own absolute form, and what identity they
// give; all others must be declined so that the caller makes them absolute.
namespace {

struct PlainCase {
    const char* path;
    const char* identity;  // NULL: declined
};

const PlainCase kPlainCases[] = {
    // Plain absolute paths.
    {"C:\\PICS\\SUN.BMP", "C:\\PICS\\SUN"},
    {"c:\\pics\\Sun.glm", "C:\\PICS\\SUN"},
    {"Z:\\A", "Z:\\A"},
    {"C:\\SUN", "C:\\SUN"},
    {"C:\\MY.DIR\\PICTURE", "C:\\MY.DIR\\PICTURE"},
    {"C:\\PICS\\SUN.TAR.GZ", "C:\\PICS\\SUN.TAR"},
    {"C:\\PICS\\.BMP", "C:\\PICS\\"},
    {"C:\\PICS\\.HIDDEN\\X", "C:\\PICS\\.HIDDEN\\X"},
    {"C:\\PICS\\...X", "C:\\PICS\\.."},
    {"C:\\ LEAD\\ SPACE.BMP", "C:\\ LEAD\\ SPACE"},
    {"C:\\A B\\C D.E F", "C:\\A B\\C D"},
    {"C:\\PICS\\*.BMP", "C:\\PICS\\*"},
    {"C:\\PICS\\?", "C:\\PICS\\?"},
    {"C:\\PROGRA~1\\IMG_20260101.GLM", "C:\\PROGRA~1\\IMG_20260101"},
    {"C:\\!#$%&'()+,;=@[]^_`{}~\\x", "C:\\!#$%&'()+,;=@[]^_`{}~\\X"},
    {"C:\\<>\"|\\x", "C:\\<>\"|\\X"},
    // Device names count only in the final component, and only as a whole
    // name before the first dot.
    {"C:\\CON\\SUN.BMP", "C:\\CON\\SUN"},
    {"C:\\NUL.D\\SUN", "C:\\NUL.D\\SUN"},
    {"C:\\PICS\\CONSOLE.BMP", "C:\\PICS\\CONSOLE"},
    {"C:\\PICS\\NULL.TXT", "C:\\PICS\\NULL"},
    {"C:\\PICS\\XCON", "C:\\PICS\\XCON"},
    {"C:\\PICS\\CO", "C:\\PICS\\CO"},
    {"C:\\PICS\\A.CON", "C:\\PICS\\A"},
    {"C:\\PICS\\COM10", "C:\\PICS\\COM10"},
    {"C:\\PICS\\COMX.BMP", "C:\\PICS\\COMX"},
    {"C:\\PICS\\LPT", "C:\\PICS\\LPT"},
    {"C:\\PICS\\CONOUT", "C:\\PICS\\CONOUT"},
    {"C:\\PICS\\CON_IN$", "C:\\PICS\\CON_IN$"},
    {"C:\\PICS\\N UL", "C:\\PICS\\N UL"},

    // Not absolute on a drive.
    {"", nullptr},
    {"C", nullptr},
    {"C:", nullptr},
    {"C:x", nullptr},
    {"C:PICS\\SUN.BMP", nullptr},
    {"\\PICS\\SUN.BMP", nullptr},
    {"PICS\\SUN.BMP", nullptr},
    {"SUN.BMP", nullptr},
    {".\\SUN.BMP", nullptr},
    {"\\\\server\\share\\SUN.BMP", nullptr},
    {"\\\\?\\C:\\SUN.BMP", nullptr},
    {"\\\\.\\C:\\SUN.BMP", nullptr},
    {"1:\\PICS", nullptr},
    {"_:\\PICS", nullptr},
    {"\xc9:\\PICS", nullptr},
    // Other separators, empty components, a trailing separator.
    {"C:/PICS/SUN.BMP", nullptr},
    {"C:\\PICS/SUN.BMP", nullptr},
    {"C:/", nullptr},
    {"C:\\", nullptr},
    {"C:\\\\PICS", nullptr},
    {"C:\\PICS\\\\SUN", nullptr},
    {"C:\\PICS\\", nullptr},
    // Components that making a path absolute rewrites.
    {"C:\\.\\SUN", nullptr},
    {"C:\\..\\SUN", nullptr},
    {"C:\\PICS\\.", nullptr},
    {"C:\\PICS\\..", nullptr},
    {"C:\\PICS\\...", nullptr},
    {"C:\\PICS\\SUN.", nullptr},
    {"C:\\PICS\\SUN ", nullptr},
    {"C:\\PICS\\SUN. ", nullptr},
    {"C:\\PICS.\\SUN", nullptr},
    {"C:\\PICS \\SUN", nullptr},
    {"C:\\ \\SUN", nullptr},
    // A second colon: a stream, or a drive in the middle.
    {"C:\\PICS\\SUN:STREAM", nullptr},
    {"C:\\PICS:\\SUN", nullptr},
    {"C:\\C:\\SUN", nullptr},
    // Bytes outside printable ASCII.
    {"C:\\PICS\\\xe9t\xe9.BMP", nullptr},
    {"C:\\PICS\\\x80", nullptr},
    {"C:\\PICS\\\xff", nullptr},
    {"C:\\PICS\\\x7f", nullptr},
    {"C:\\PICS\\A\tB", nullptr},
    {"C:\\PICS\\\x1f", nullptr},
    // Final components that may name a device.
    {"C:\\PICS\\CON", nullptr},
    {"C:\\PICS\\con", nullptr},
    {"C:\\PICS\\Con.txt", nullptr},
    {"C:\\PICS\\CON.A.B", nullptr},
    {"C:\\PICS\\NUL  .BMP", nullptr},
    {"C:\\PICS\\ AUX", nullptr},
    {"C:\\PICS\\ aux .glm", nullptr},
    {"C:\\PICS\\PRN.GLM", nullptr},
    {"C:\\NUL", nullptr},
    {"C:\\PICS\\COM1", nullptr},
    {"C:\\PICS\\com9.glm", nullptr},
    {"C:\\PICS\\COM0", nullptr},
    {"C:\\PICS\\LPT1", nullptr},
    {"C:\\PICS\\Lpt9.X", nullptr},
    {"C:\\PICS\\LPT0", nullptr},
    {"C:\\PICS\\CONIN$", nullptr},
    {"C:\\PICS\\conout$.glm", nullptr},
    {"C:\\PICS\\CONOUT$ .GLM", nullptr},
    {"C:\\PICS\\CLOCK$", nullptr},
};

std::string plainIdentityOf(const std::string& path, bool* taken) {
    char out[glim::kPathBuffer];
    std::memset(out, 'Q', sizeof out);
    *taken = glim::plainEntryIdentityOf(path.c_str(), out);
    EXPECT_NE(std::memchr(out, '\0', sizeof out), nullptr) << path;
    return std::string(out, strnlen(out, sizeof out));
}

TEST(PlainEntryIdentity, OfEveryCase) {
    for (const PlainCase& testCase : kPlainCases) {
        bool taken = false;
        std::string identity = plainIdentityOf(testCase.path, &taken);
        if (testCase.identity) {
            EXPECT_TRUE(taken) << testCase.path;
            EXPECT_EQ(identity, testCase.identity) << testCase.path;
        } else {
            EXPECT_FALSE(taken) << testCase.path;
            EXPECT_EQ(identity, "") << testCase.path;
        }
    }
}

// What the text alone gives is what the identity of the same text, taken as
// made absolute, gives.
TEST(PlainEntryIdentity, AgreesWithTheIdentityOfTheSameAbsolutePath) {
    for (const PlainCase& testCase : kPlainCases) {
        if (!testCase.identity) continue;
        char plain[glim::kPathBuffer];
        char absolute[glim::kPathBuffer];
        ASSERT_TRUE(glim::plainEntryIdentityOf(testCase.path, plain)) << testCase.path;
        ASSERT_TRUE(glim::entryIdentityOf(testCase.path, absolute)) << testCase.path;
        EXPECT_STREQ(plain, absolute) << testCase.path;
    }
}

// Every byte in the middle of a name: only printable ASCII other than '/'
// and ':' keeps the path plain ('\\' splits the name, '.' starts an
// extension, ' ' is inside the name).
TEST(PlainEntryIdentity, TakesOnlyPrintableAsciiWithoutSlashOrColon) {
    for (int byte = 1; byte <= 0xFF; ++byte) {
        std::string path = std::string("C:\\PICS\\A") + static_cast<char>(byte) + "B.GLM";
        bool expected = byte >= 0x20 && byte <= 0x7E && byte != '/' && byte != ':';
        bool taken = false;
        plainIdentityOf(path, &taken);
        EXPECT_EQ(taken, expected) << "byte " << byte;
    }
}

// Each component of a longer path in turn spoilt by a trailing dot or space,
// or emptied: declined wherever it happens.
TEST(PlainEntryIdentity, DeclinesARewrittenComponentInAnyPosition) {
    const char* components[] = {"ONE", "TWO", "THREE", "FOUR.GLM"};
    for (size_t spoilt = 0; spoilt < 4; ++spoilt) {
        for (const char* spoiler : {".", " ", "\\", " .", ". "}) {
            std::string path = "C:";
            for (size_t i = 0; i < 4; ++i) {
                path += '\\';
                path += components[i];
                if (i == spoilt) path += spoiler;
            }
            bool taken = true;
            EXPECT_EQ(plainIdentityOf(path, &taken), "") << path;
            EXPECT_FALSE(taken) << path;
        }
    }
}

TEST(PlainEntryIdentity, TakesUpTo259CharactersAndDeclinesLonger) {
    std::string longest = "C:\\" + std::string(glim::kMaxPath - 7, 'P') + ".GLM";
    ASSERT_EQ(longest.size(), glim::kMaxPath);
    bool taken = false;
    EXPECT_EQ(plainIdentityOf(longest, &taken), longest.substr(0, longest.size() - 4));
    EXPECT_TRUE(taken);

    std::string tooLong = "C:\\" + std::string(glim::kMaxPath - 6, 'P') + ".GLM";
    ASSERT_EQ(tooLong.size(), glim::kMaxPath + 1);
    EXPECT_EQ(plainIdentityOf(tooLong, &taken), "");
    EXPECT_FALSE(taken);
}

// ---------------------------------------------------------------------------
// Relative paths joined to the current directory: taken only where that
// directory is itself plain and the path plain after it.

struct RelativeCase {
    const char* currentDirectory;
    const char* path;
    const char* identity;  // NULL: declined
};

const RelativeCase kRelativeCases[] = {
    {"C:\\PICS", "SUN.BMP", "C:\\PICS\\SUN"},
    {"c:\\pics", "sub\\Sun.glm", "C:\\PICS\\SUB\\SUN"},
    {"C:\\", "SUN.BMP", "C:\\SUN"},
    {"z:\\", "a\\b", "Z:\\A\\B"},
    {"C:\\", "A.B\\C", "C:\\A.B\\C"},
    {"C:\\MY.DIR", "PICTURE", "C:\\MY.DIR\\PICTURE"},
    {"C:\\MY.DIR", "SUN.TAR.GZ", "C:\\MY.DIR\\SUN.TAR"},
    {"C:\\A B\\C D", "E F.G H", "C:\\A B\\C D\\E F"},
    {"C:\\ LEAD", " SPACE.BMP", "C:\\ LEAD\\ SPACE"},
    {"C:\\PICS", ".BMP", "C:\\PICS\\"},
    {"C:\\PICS", ".HIDDEN\\X", "C:\\PICS\\.HIDDEN\\X"},
    {"C:\\PICS", "...X", "C:\\PICS\\.."},
    {"C:\\PICS", "*.BMP", "C:\\PICS\\*"},
    {"C:\\PICS", "?", "C:\\PICS\\?"},
    {"C:\\PROGRA~1", "IMG_20260101.GLM", "C:\\PROGRA~1\\IMG_20260101"},
    {"C:\\!#$%&'()+,;=@[]^_`{}~", "<>\"|", "C:\\!#$%&'()+,;=@[]^_`{}~\\<>\"|"},
    // Device names count only in the final component of the whole path.
    {"C:\\CON\\X", "SUN", "C:\\CON\\X\\SUN"},
    {"C:\\PICS", "CON\\SUN.BMP", "C:\\PICS\\CON\\SUN"},
    {"C:\\PICS", "NUL.D\\SUN", "C:\\PICS\\NUL.D\\SUN"},
    {"C:\\PICS", "CONSOLE.BMP", "C:\\PICS\\CONSOLE"},
    {"C:\\PICS", "COM10", "C:\\PICS\\COM10"},
    {"C:\\PICS", "A.CON", "C:\\PICS\\A"},

    // Paths that are not plain after a directory.
    {"C:\\PICS", "", nullptr},
    {"C:\\PICS", ".", nullptr},
    {"C:\\PICS", "..", nullptr},
    {"C:\\PICS", "...", nullptr},
    {"C:\\PICS", ".\\SUN", nullptr},
    {"C:\\PICS", "..\\SUN", nullptr},
    {"C:\\PICS", "SUN\\.", nullptr},
    {"C:\\PICS", "X\\..\\SUN", nullptr},
    {"C:\\PICS", "\\SUN", nullptr},
    {"C:\\", "\\SUN", nullptr},
    {"C:\\PICS", "/SUN", nullptr},
    {"C:\\PICS", "SUN/X", nullptr},
    {"C:\\PICS", "C:SUN", nullptr},
    {"C:\\PICS", "C:\\SUN", nullptr},
    {"C:\\PICS", "\\\\server\\share\\SUN", nullptr},
    {"C:\\PICS", "SUN\\", nullptr},
    {"C:\\PICS", "SUN\\\\X", nullptr},
    {"C:\\PICS", "SUN.", nullptr},
    {"C:\\PICS", "SUN ", nullptr},
    {"C:\\PICS", "SUN. ", nullptr},
    {"C:\\PICS", "SUB.\\SUN", nullptr},
    {"C:\\PICS", " \\SUN", nullptr},
    {"C:\\PICS", "SUN:STREAM", nullptr},
    {"C:\\PICS", "\xe9t\xe9.BMP", nullptr},
    {"C:\\PICS", "A\tB", nullptr},
    {"C:\\PICS", "\x7f", nullptr},
    {"C:\\PICS", "CON", nullptr},
    {"C:\\", "con.txt", nullptr},
    {"C:\\PICS", "NUL  .BMP", nullptr},
    {"C:\\PICS", " AUX", nullptr},
    {"C:\\PICS", "COM1", nullptr},
    {"C:\\PICS", "Lpt9.X", nullptr},
    {"C:\\PICS", "CONIN$", nullptr},
    {"C:\\PICS", "CLOCK$", nullptr},
    {"C:\\PICS", "SUB\\CON.GLM", nullptr},

    // Current directories that are not plain absolute paths.
    {"", "SUN.BMP", nullptr},
    {"C", "SUN.BMP", nullptr},
    {"C:", "SUN.BMP", nullptr},
    {"C:PICS", "SUN.BMP", nullptr},
    {"\\PICS", "SUN.BMP", nullptr},
    {"PICS", "SUN.BMP", nullptr},
    {"\\\\server\\share", "SUN.BMP", nullptr},
    {"\\\\server\\share\\", "SUN.BMP", nullptr},
    {"\\\\server\\share\\PICS", "SUN.BMP", nullptr},
    {"\\\\?\\C:\\PICS", "SUN.BMP", nullptr},
    {"\\\\.\\C:\\PICS", "SUN.BMP", nullptr},
    {"1:\\", "SUN.BMP", nullptr},
    {"\xc9:\\", "SUN.BMP", nullptr},
    {"C:/", "SUN.BMP", nullptr},
    {"C:/PICS", "SUN.BMP", nullptr},
    {"C:\\PICS/X", "SUN.BMP", nullptr},
    {"C:\\\\", "SUN.BMP", nullptr},
    {"C:\\PICS\\", "SUN.BMP", nullptr},
    {"C:\\PICS\\\\X", "SUN.BMP", nullptr},
    {"C:\\PICS.", "SUN.BMP", nullptr},
    {"C:\\PICS ", "SUN.BMP", nullptr},
    {"C:\\.\\PICS", "SUN.BMP", nullptr},
    {"C:\\PICS\\..", "SUN.BMP", nullptr},
    {"C:\\PICS:X", "SUN.BMP", nullptr},
    {"C:\\\xe9t\xe9", "SUN.BMP", nullptr},
    {"C:\\PICS\\CON", "SUN.BMP", nullptr},
};

// Exactly as long as its text, so that a read past the end is caught.
std::unique_ptr<char[]> exactCopy(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

std::string relativeIdentityOf(const std::string& currentDirectory, const std::string& path, bool* taken) {
    std::unique_ptr<char[]> directory = exactCopy(currentDirectory);
    std::unique_ptr<char[]> relative = exactCopy(path);
    char out[glim::kPathBuffer];
    std::memset(out, 'Q', sizeof out);
    *taken = glim::plainRelativeEntryIdentityOf(directory.get(), relative.get(), out);
    EXPECT_NE(std::memchr(out, '\0', sizeof out), nullptr) << currentDirectory << " + " << path;
    return std::string(out, strnlen(out, sizeof out));
}

// The text that making path absolute in currentDirectory gives when both
// are plain.
std::string joined(const std::string& currentDirectory, const std::string& path) {
    bool root = !currentDirectory.empty() && currentDirectory.back() == '\\';
    return currentDirectory + (root ? "" : "\\") + path;
}

TEST(PlainRelativeEntryIdentity, OfEveryCase) {
    for (const RelativeCase& testCase : kRelativeCases) {
        SCOPED_TRACE(std::string(testCase.currentDirectory) + " + " + testCase.path);
        bool taken = false;
        std::string identity = relativeIdentityOf(testCase.currentDirectory, testCase.path, &taken);
        if (testCase.identity) {
            EXPECT_TRUE(taken);
            EXPECT_EQ(identity, testCase.identity);
        } else {
            EXPECT_FALSE(taken);
            EXPECT_EQ(identity, "");
        }
    }
}

// A taken pair is one plain absolute path: both ways to its identity meet.
TEST(PlainRelativeEntryIdentity, AgreesWithTheIdentityOfTheJoinedPath) {
    for (const RelativeCase& testCase : kRelativeCases) {
        if (!testCase.identity) continue;
        std::string whole = joined(testCase.currentDirectory, testCase.path);
        char plain[glim::kPathBuffer];
        char absolute[glim::kPathBuffer];
        ASSERT_TRUE(glim::plainEntryIdentityOf(whole.c_str(), plain)) << whole;
        ASSERT_TRUE(glim::entryIdentityOf(whole.c_str(), absolute)) << whole;
        bool taken = false;
        EXPECT_EQ(relativeIdentityOf(testCase.currentDirectory, testCase.path, &taken), plain) << whole;
        EXPECT_STREQ(plain, absolute) << whole;
    }
}

// Every byte in the middle of a name of either part: the same bytes keep
// the pair plain as keep an absolute path plain.
TEST(PlainRelativeEntryIdentity, TakesOnlyPrintableAsciiWithoutSlashOrColonInEitherPart) {
    for (int byte = 1; byte <= 0xFF; ++byte) {
        std::string name = std::string("A") + static_cast<char>(byte) + "B";
        bool expected = byte >= 0x20 && byte <= 0x7E && byte != '/' && byte != ':';
        bool taken = false;
        relativeIdentityOf("C:\\PICS", "SUB\\" + name + ".GLM", &taken);
        EXPECT_EQ(taken, expected) << "byte " << byte << " in the path";
        relativeIdentityOf("C:\\PICS\\" + name, "SUN.GLM", &taken);
        EXPECT_EQ(taken, expected) << "byte " << byte << " in the current directory";
    }
}

// The joined text, not either part, is held to 259 characters: around the
// limit below a drive's root, below a folder, and with a folder that
// leaves room for nothing after it.
TEST(PlainRelativeEntryIdentity, TakesUpTo259JoinedCharactersAndDeclinesLonger) {
    const std::string folder = "C:\\" + std::string(100, 'D') + "\\" + std::string(50, 'E');
    struct Length {
        std::string currentDirectory;
        size_t pathLength;
    };
    const Length lengths[] = {{"C:\\", glim::kMaxPath - 3}, {"C:\\", glim::kMaxPath - 2},
                              {folder, glim::kMaxPath - folder.size() - 1}, {folder, glim::kMaxPath - folder.size()},
                              {"C:\\" + std::string(glim::kMaxPath - 5, 'D'), 1},
                              {"C:\\" + std::string(glim::kMaxPath - 4, 'D'), 1},
                              {"C:\\" + std::string(glim::kMaxPath - 3, 'D'), 1}};
    for (const Length& length : lengths) {
        for (const char* extension : {"", ".GLM"}) {
            if (length.pathLength <= std::strlen(extension)) continue;
            std::string path = std::string(length.pathLength - std::strlen(extension), 'N') + extension;
            std::string whole = joined(length.currentDirectory, path);
            SCOPED_TRACE(std::to_string(whole.size()) + " characters joined");
            bool taken = false;
            std::string identity = relativeIdentityOf(length.currentDirectory, path, &taken);
            if (whole.size() <= glim::kMaxPath) {
                EXPECT_TRUE(taken);
                EXPECT_EQ(identity, whole.substr(0, whole.size() - std::strlen(extension)));
            } else {
                EXPECT_FALSE(taken);
                EXPECT_EQ(identity, "");
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Entry identities of absolute paths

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
    for (const IdentityCase& testCase : kIdentityCases) {
        bool made = false;
        std::string identity = identityOf(testCase.path, &made);
        if (testCase.identity) {
            EXPECT_TRUE(made) << testCase.path;
            EXPECT_EQ(identity, testCase.identity) << testCase.path;
        } else {
            EXPECT_FALSE(made) << testCase.path;
            EXPECT_EQ(identity, "") << testCase.path;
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
    for (const IdentityCase& testCase : kIdentityCases) {
        if (!testCase.identity) continue;
        char ext[glim::kExtBuffer];
        glim::fnsplitEx(testCase.path, nullptr, nullptr, nullptr, ext);
        std::string expected(testCase.path, std::strlen(testCase.path) - std::strlen(ext));
        for (char& ch : expected) ch = glim::isPathSeparator(ch) ? '\\' : glim::asciiUpperCased(ch);
        EXPECT_EQ(identityOf(testCase.path), expected) << testCase.path;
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

}  // namespace
