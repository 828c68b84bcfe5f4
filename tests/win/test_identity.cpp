// The identity that the cache forms from a plain absolute path's text alone
// must be, byte for byte, the identity of what GetFullPathNameA makes of the
// path; otherwise one picture would have two entries, or two pictures one.
// Checked here against the system's own GetFullPathNameA for paths of every
// shape that it rewrites, and through the DLL for spellings of one path
// that take the two ways.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/cache_index.h"
#include "core/paths.h"
#include "glim32.h"

namespace {

// Names that GetFullPathNameA hands back as they stand.
const char* const kPlainNames[] = {
    "PICS", "sun.bmp", "Sun.GLM", "a b", " lead", "x.y.z", ".hidden", "...x", "PROGRA~1", "*", "?", "<>|\"",
    "#%&'()+,;=@[]^_`{}~!$", "IMG_20260101", "CONSOLE", "XCON", "COM10", "LPT", "A.CON", "CONOUT",
    "N UL", "x .y"};

// Names that it rewrites, or that make the path a device, a stream or text
// of another code page.
const char* const kHostileNames[] = {
    ".", "..", "...", "x.", "x ", "x. ", "x .", " ", "", "CON", "con.txt", "NUL  .bmp", " aux", "AUX .x",
    "PRN.a.b", "NUL.D", "COM1", "com9.x", "COM0", "LPT1", "lpt9", "LPT0", "CONIN$", "conout$.glm", "CLOCK$", "x:y",
    "x:", "\xe9t\xe9", "\xc9T\xc9.GLM", "\x80", "\xff.bmp", "\xa0", "a\tb", "\x7f", "\x81\x5c"};

const char* const kPrefixes[] = {
    "C:\\", "c:\\", "Z:\\", "D:\\", "q:\\", "C:", "c:", "C:/", "c:/", "", "\\", "/", "\\\\server\\share\\",
    "//server/share/", "\\\\?\\C:\\", "\\\\.\\C:\\", "\\\\.\\", "1:\\", "C:\\\\", ".\\", "..\\", "C:\\.\\",
    "C:\\..\\", "\xe9:\\"};

const char* const kSeparators[] = {"\\", "\\", "\\", "\\", "/", "\\\\", "/\\", "\\/", "\\.\\", "\\..\\"};

const char* const kExtensions[] = {"", ".bmp", ".GLM", ".", " .glm", ". ", ".tar.gz", "..x"};

std::vector<std::string> handPickedPaths() {
    return {
        "C:\\PICS\\SUN.BMP", "c:\\pics\\sun.glm", "C:\\SUN", "Z:\\A", "C:\\MY.DIR\\PICTURE", "C:\\PICS\\.BMP",
        "C:\\CON\\SUN.BMP", "C:\\PICS\\CON", "C:\\PICS\\con.txt", "C:\\PICS\\NUL  .BMP", "C:\\PICS\\ AUX",
        "C:\\PICS\\COM1.GLM", "C:\\PICS\\LPT9", "C:\\PICS\\CONIN$", "C:\\PICS\\CONOUT$.X", "C:\\PICS\\CLOCK$",
        "C:\\PICS\\COM0", "C:\\PICS\\COM10", "C:\\NUL", "C:\\PICS\\SUN.", "C:\\PICS\\SUN ", "C:\\PICS\\SUN. .",
        "C:\\PICS.\\SUN", "C:\\PICS \\SUN", "C:\\PICS\\.", "C:\\PICS\\..", "C:\\PICS\\...", "C:\\.\\SUN",
        "C:\\..\\SUN", "C:\\PICS\\\\SUN", "C:\\\\PICS", "C:/PICS/SUN", "C:\\PICS/SUN", "C:/", "C:\\", "C:",
        "C:x", "C:SUN.GLM", "C:..\\SUN", "\\PICS\\SUN", "PICS\\SUN", "SUN", ".\\SUN", "\\\\server\\share\\SUN",
        "\\\\server\\share", "\\\\?\\C:\\SUN", "\\\\.\\C:\\SUN", "\\\\.\\CON", "C:\\PICS\\SUN:STREAM",
        "C:\\PICS:\\SUN", "C:\\C:\\SUN", "C:\\PICS\\\xe9t\xe9.bmp", "C:\\PICS\\\x80", "C:\\PICS\\A\tB",
        "C:\\PICS\\\x7f", "1:\\PICS", "C:\\PICS\\*.BMP", "C:\\PICS\\?", "C:\\<>\"|\\x", "C:\\ \\SUN",
        "C:\\ LEAD\\ SPACE.BMP", "C:\\A B\\C D.E F", "C:\\PICS\\...X", "C:\\PICS\\.HIDDEN\\X",
    };
}

// Paths around the 259-character limit, plain and made absolute.
std::vector<std::string> longPaths() {
    std::vector<std::string> paths;
    for (size_t length = 250; length <= 265; ++length) {
        paths.push_back("C:\\" + std::string(length - 7, 'L') + ".GLM");
        std::string nested = "C:";
        while (nested.size() + 9 <= length) nested += "\\DIR" + std::to_string(nested.size() % 10) + "ABC";
        paths.push_back(nested + std::string(length - nested.size(), 'N'));
        paths.push_back(std::string(length, 'R'));
        paths.push_back("C:\\" + std::string(length - 5, 'D') + "\\.");
        paths.push_back("C:\\X\\..\\" + std::string(length - 8, 'U'));
    }
    return paths;
}

// Every name after a plain directory, with every extension.
std::vector<std::string> finalComponentPaths() {
    std::vector<std::string> paths;
    std::vector<const char*> names(std::begin(kPlainNames), std::end(kPlainNames));
    names.insert(names.end(), std::begin(kHostileNames), std::end(kHostileNames));
    for (const char* name : names)
        for (const char* extension : kExtensions) paths.push_back(std::string("C:\\PICS\\") + name + extension);
    return paths;
}

// Mixtures of prefixes, separators and names of both kinds, mostly plain so
// that many are taken as they stand.
std::vector<std::string> generatedPaths() {
    std::mt19937 random(20260101);
    auto pick = [&](const auto& table) { return table[random() % (sizeof table / sizeof table[0])]; };
    std::vector<std::string> paths;
    for (int n = 0; n < 1500; ++n) {
        std::string path = random() % 2 ? "C:\\" : pick(kPrefixes);
        int components = 1 + static_cast<int>(random() % 5);
        for (int c = 0; c < components; ++c) {
            if (c > 0) path += random() % 3 ? "\\" : pick(kSeparators);
            path += random() % 4 ? pick(kPlainNames) : pick(kHostileNames);
        }
        path += pick(kExtensions);
        paths.push_back(path);
    }
    return paths;
}

std::vector<std::string> allPaths() {
    std::vector<std::string> paths = handPickedPaths();
    for (const auto& more : {longPaths(), finalComponentPaths(), generatedPaths()})
        paths.insert(paths.end(), more.begin(), more.end());
    return paths;
}

std::string printable(const std::string& path) {
    std::string shown;
    for (unsigned char c : path) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        }
    }
    return shown;
}

TEST(PlainIdentity, IsTheIdentityOfTheFullPathWheneverItIsTaken) {
    for (const std::string& path : allPaths()) {
        char plain[glim::kPathBuffer];
        if (!glim::plainEntryIdentityOf(path.c_str(), plain)) continue;
        char full[glim::kPathBuffer];
        DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
        ASSERT_GT(length, 0u) << printable(path);
        ASSERT_LT(length, sizeof full) << printable(path);
        char made[glim::kPathBuffer];
        ASSERT_TRUE(glim::entryIdentityOf(full, made)) << printable(path);
        EXPECT_STREQ(plain, made) << printable(path) << " made absolute is " << printable(full);
    }
}

// The comparison above means something only where the text is taken: the
// plain spellings of every kind are.
TEST(PlainIdentity, TakesPlainPathsOfEveryKind) {
    for (const char* name : kPlainNames) {
        for (const char* extension : {"", ".bmp", ".tar.gz"}) {
            std::string path = std::string("C:\\PICS\\") + name + "\\" + name + extension;
            char plain[glim::kPathBuffer];
            EXPECT_TRUE(glim::plainEntryIdentityOf(path.c_str(), plain)) << printable(path);
        }
    }
}

// ---------------------------------------------------------------------------
// Through the DLL: a path taken as it stands and spellings of it that must
// be made absolute reach one entry.

// The library as a host loads it.  The shared host support cannot be used
// in this file: its glim() would clash with the core's namespace.
class Library {
public:
    Library() : module_(LoadLibraryA("glim32.dll")) {}
    ~Library() {
        if (module_) FreeLibrary(module_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    template <typename Function>
    Function get(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

constexpr char kMissingFolder[] = "C:\\glim_identity_missing";

// Spellings of path that GetFullPathNameA turns back into path.
std::vector<std::string> respellings(const std::string& path) {
    std::string slashes = path, dotted = path;
    for (char& c : slashes)
        if (c == '\\') c = '/';
    dotted.insert(dotted.rfind('\\'), "\\.\\X\\..");
    std::string doubled = path;
    doubled.insert(doubled.rfind('\\'), "\\");
    return {slashes, dotted, doubled, path.substr(0, 2) + "/" + path.substr(3)};
}

class PlainIdentityInTheCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetFileAttributesA(kMissingFolder), INVALID_FILE_ATTRIBUTES);
        ASSERT_TRUE(initialize && closeDown && write && drop);
    }
    void TearDown() override {
        if (closeDown) closeDown();
    }

    Library library;
    decltype(&::GLIMInitialize) initialize = library.get<decltype(&::GLIMInitialize)>("GLIMInitialize");
    decltype(&::GLIMCloseDown) closeDown = library.get<decltype(&::GLIMCloseDown)>("GLIMCloseDown");
    decltype(&::GLIMWriteThumbnail) write = library.get<decltype(&::GLIMWriteThumbnail)>("GLIMWriteThumbnail");
    decltype(&::GLIMDeleteCacheThumbnail) drop =
        library.get<decltype(&::GLIMDeleteCacheThumbnail)>("GLIMDeleteCacheThumbnail");
};

TEST_F(PlainIdentityInTheCache, RespellingsReachTheEntryOfThePlainPath) {
    std::mt19937 random(7);
    for (int n = 0; n < 200; ++n) {
        std::string path = kMissingFolder;
        int components = 1 + static_cast<int>(random() % 3);
        for (int c = 0; c < components; ++c) path += std::string("\\") + kPlainNames[random() % std::size(kPlainNames)];
        char plain[glim::kPathBuffer];
        ASSERT_TRUE(glim::plainEntryIdentityOf(path.c_str(), plain)) << printable(path);

        for (const std::string& other : respellings(path)) {
            SCOPED_TRACE(printable(path) + " against " + printable(other));
            char declined[glim::kPathBuffer];
            ASSERT_FALSE(glim::plainEntryIdentityOf(other.c_str(), declined));
            ASSERT_EQ(initialize(2, 0, nullptr), 1);
            THUMBNAIL record = {};
            std::memcpy(record.id, "GLIM", 4);
            EXPECT_EQ(write(&record, path.c_str()), 0);
            EXPECT_EQ(drop(other.c_str()), 0);
            // The re-added entry goes to the head, slot 1.
            EXPECT_EQ(write(&record, other.c_str()), 0);
            EXPECT_EQ(drop(path.c_str()), 1);
            closeDown();
        }
    }
}

}  // namespace
