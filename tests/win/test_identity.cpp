// The identity that the cache forms from a plain absolute path's text alone
// must be, byte for byte, the identity of what GetFullPathNameA makes of the
// path; otherwise one picture would have two entries, or two pictures one.
// Checked here against the system's own GetFullPathNameA for paths of every
// shape that it rewrites, absolute ones and relative ones joined to current
// directories of every kind, and through the DLL for spellings of one path
// that take the two ways.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/identity.h"
#include "core/paths.h"
#include "host.h"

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
    for (int sample = 0; sample < 1500; ++sample) {
        std::string path = random() % 2 ? "C:\\" : pick(kPrefixes);
        int components = 1 + static_cast<int>(random() % 5);
        for (int component = 0; component < components; ++component) {
            if (component > 0) path += random() % 3 ? "\\" : pick(kSeparators);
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
    for (unsigned char character : path) {
        if (character >= 0x20 && character < 0x7F) {
            shown += static_cast<char>(character);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", character);
            shown += escape;
        }
    }
    return shown;
}

// What a fast path made of path must be what making it absolute gives.
void expectIdentityOfFullPath(const std::string& path, const char* fast) {
    char full[glim::kPathBuffer];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    ASSERT_GT(length, 0u) << printable(path);
    ASSERT_LT(length, sizeof full) << printable(path);
    char made[glim::kPathBuffer];
    ASSERT_TRUE(glim::entryIdentityOf(full, made)) << printable(path);
    EXPECT_STREQ(fast, made) << printable(path) << " made absolute is " << printable(full);
}

TEST(PlainIdentity, IsTheIdentityOfTheFullPathWheneverItIsTaken) {
    for (const std::string& path : allPaths()) {
        char plain[glim::kPathBuffer];
        if (glim::plainEntryIdentityOf(path.c_str(), plain)) expectIdentityOfFullPath(path, plain);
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
// Relative paths joined to the current directory.

constexpr char kFolderRoot[] = "C:\\glim_identity_cwd";

// 240 characters, so that relative paths of a few characters reach the limit.
std::string longFolder() {
    std::string first = std::string(kFolderRoot) + "\\" + std::string(120, 'L');
    return first + "\\" + std::string(240 - first.size() - 1, 'M');
}

struct CurrentDirectory {
    const char* kind;
    std::string path;
    bool plain;  // whether relative paths may be joined to it as text
};

std::vector<CurrentDirectory> currentDirectories() {
    std::string root = kFolderRoot;
    return {{"a drive's root", "C:\\", true},
            {"a plain folder", root + "\\Pictures.2026", true},
            {"a folder with spaces", root + "\\My Pictures\\ lead and inner", true},
            {"a network share", "\\\\server\\share", false},
            {"a folder near the limit", longFolder(), true}};
}

// Parents first, as they must be made.
std::vector<std::string> foldersToMake() {
    std::string root = kFolderRoot;
    std::string longest = longFolder();
    return {root, root + "\\Pictures.2026", root + "\\My Pictures", root + "\\My Pictures\\ lead and inner",
            longest.substr(0, longest.rfind('\\')), longest};
}

const char* const kRelativePrefixes[] = {"", "", "", "", "", ".\\", "..\\", "\\", "/", "C:", "c:..\\", "x\\..\\",
                                         ".\\.\\", "\\\\server\\share\\", "//", "\\\\?\\", "\\\\.\\"};

std::vector<std::string> handPickedRelativePaths() {
    return {"SUN", "sun.bmp", "PICS\\SUN.GLM", "a b\\c d.e f", ".hidden\\x", "...x", "*.bmp", "CON\\SUN",
            "NUL.D\\SUN", "", ".", "..", "...", ".\\SUN", "..\\SUN", "..\\..\\..\\SUN", "SUN\\.", "SUN\\..",
            "X\\..\\SUN", "X\\.\\SUN", "\\SUN", "/SUN", "SUN/X", "SUN\\", "SUN\\\\X", "SUN.", "SUN ", "X.\\SUN",
            "X \\SUN", " \\SUN", "C:SUN", "c:..\\SUN", "SUN:STREAM", "CON", "con.txt", "X\\NUL  .bmp", "COM1",
            "lpt9.x", "CONIN$", "CLOCK$", "\xe9t\xe9", "X\\\x80", "A\tB", "\x7f", "\\\\server\\share\\SUN"};
}

// Relative paths whose joined length runs from 250 to 265 characters in a
// current directory of directoryLength characters.
std::vector<std::string> relativePathsAroundTheLimit(size_t directoryLength, bool root) {
    std::vector<std::string> paths;
    size_t joint = root ? 0 : 1;
    for (size_t whole = 250; whole <= 265; ++whole) {
        if (whole < directoryLength + joint + 6) continue;
        size_t length = whole - directoryLength - joint;
        paths.push_back(std::string(length, 'R'));
        paths.push_back("SUB\\" + std::string(length - 4, 'S'));
        paths.push_back(std::string(length - 4, 'G') + ".GLM");
        paths.push_back(std::string(length - 1, 'T') + ".");
        paths.push_back("X\\..\\" + std::string(length - 5, 'U'));
    }
    return paths;
}

// Names of both kinds under relative prefixes, split by separators of
// every kind, mostly plain so that many are joined as text.
std::vector<std::string> generatedRelativePaths() {
    std::mt19937 random(20260102);
    auto pick = [&](const auto& table) { return table[random() % (sizeof table / sizeof table[0])]; };
    std::vector<std::string> paths;
    for (int sample = 0; sample < 1500; ++sample) {
        std::string path = pick(kRelativePrefixes);
        int components = 1 + static_cast<int>(random() % 4);
        for (int component = 0; component < components; ++component) {
            if (component > 0) path += random() % 3 ? "\\" : pick(kSeparators);
            path += random() % 4 ? pick(kPlainNames) : pick(kHostileNames);
        }
        path += pick(kExtensions);
        paths.push_back(path);
    }
    return paths;
}

std::vector<std::string> relativePaths(const std::string& currentDirectory) {
    std::vector<std::string> paths = handPickedRelativePaths();
    for (const char* name : kPlainNames)
        for (const char* extension : kExtensions) paths.push_back(std::string(name) + extension);
    for (const char* name : kHostileNames)
        for (const char* extension : kExtensions) paths.push_back(std::string(name) + extension);
    bool root = currentDirectory.back() == '\\';
    std::vector<std::string> aroundTheLimit = relativePathsAroundTheLimit(currentDirectory.size(), root);
    for (const auto& more : {aroundTheLimit, generatedRelativePaths(), allPaths()})
        paths.insert(paths.end(), more.begin(), more.end());
    return paths;
}

// What the cache makes of path as text, in the current directory as it
// reads it.
bool relativeIdentityHere(const std::string& path, char (&out)[glim::kPathBuffer]) {
    char directory[glim::kPathBuffer];
    DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory) {
        ADD_FAILURE() << "the current directory cannot be read";
        return false;
    }
    return glim::plainRelativeEntryIdentityOf(directory, path.c_str(), out);
}

// The folders of currentDirectories(), made for one test and removed after
// it, with the current directory as it was.
class CurrentDirectoryFolders {
public:
    CurrentDirectoryFolders() {
        DWORD length = GetCurrentDirectoryA(sizeof saved_, saved_);
        if (length == 0 || length >= sizeof saved_ || GetFileAttributesA(kFolderRoot) != INVALID_FILE_ATTRIBUTES)
            return;
        for (const std::string& folder : foldersToMake()) {
            if (!CreateDirectoryA(folder.c_str(), nullptr)) return;
            made_.push_back(folder);
        }
        ready_ = true;
    }
    ~CurrentDirectoryFolders() {
        if (saved_[0] != '\0') {
            EXPECT_TRUE(SetCurrentDirectoryA(saved_));
        }
        for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder)
            EXPECT_TRUE(RemoveDirectoryA(folder->c_str())) << *folder;
    }
    CurrentDirectoryFolders(const CurrentDirectoryFolders&) = delete;
    CurrentDirectoryFolders& operator=(const CurrentDirectoryFolders&) = delete;

    bool ready() const { return ready_; }

private:
    char saved_[MAX_PATH] = {};
    std::vector<std::string> made_;
    bool ready_ = false;
};

// Enters directory and checks that the system reports it as given.
::testing::AssertionResult enter(const std::string& directory) {
    if (!SetCurrentDirectoryA(directory.c_str())) return ::testing::AssertionFailure() << "cannot enter " << directory;
    char here[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof here, here);
    if (length == 0 || length >= sizeof here || directory != here)
        return ::testing::AssertionFailure() << "entered " << directory << " but the system reports " << here;
    return ::testing::AssertionSuccess();
}

class UnderCurrentDirectories : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folders_.ready()); }

private:
    CurrentDirectoryFolders folders_;
};

TEST_F(UnderCurrentDirectories, JoinedIdentityIsTheIdentityOfTheFullPathWheneverItIsTaken) {
    for (const CurrentDirectory& directory : currentDirectories()) {
        SCOPED_TRACE(std::string(directory.kind) + ": " + directory.path);
        ASSERT_TRUE(enter(directory.path));
        for (const std::string& path : relativePaths(directory.path)) {
            char joined[glim::kPathBuffer];
            if (!relativeIdentityHere(path, joined)) continue;
            EXPECT_TRUE(directory.plain) << printable(path) << " was joined";
            expectIdentityOfFullPath(path, joined);
        }
    }
}

// The comparison above means something only where the text is joined:
// plain relative spellings of every kind are, in every plain directory,
// as far as the joined text fits.
TEST_F(UnderCurrentDirectories, JoinsPlainRelativePathsOfEveryKind) {
    for (const CurrentDirectory& directory : currentDirectories()) {
        if (!directory.plain) continue;
        SCOPED_TRACE(std::string(directory.kind) + ": " + directory.path);
        ASSERT_TRUE(enter(directory.path));
        size_t joint = directory.path.back() == '\\' ? 0 : 1;
        for (const char* name : kPlainNames) {
            for (const char* extension : {"", ".bmp", ".tar.gz"}) {
                std::string single = std::string(name) + extension;
                for (const std::string& path : {single, std::string(name) + "\\" + single}) {
                    bool fits = directory.path.size() + joint + path.size() <= glim::kMaxPath;
                    char joined[glim::kPathBuffer];
                    EXPECT_EQ(relativeIdentityHere(path, joined), fits) << printable(path);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Through the DLL: a path taken as it stands and spellings of it that must
// be made absolute reach one entry.

constexpr char kMissingFolder[] = "C:\\glim_identity_missing";

// Spellings of path that GetFullPathNameA turns back into path.
std::vector<std::string> respellings(const std::string& path) {
    std::string slashes = path, dotted = path;
    for (char& character : slashes)
        if (character == '\\') character = '/';
    dotted.insert(dotted.rfind('\\'), "\\.\\X\\..");
    std::string doubled = path;
    doubled.insert(doubled.rfind('\\'), "\\");
    return {slashes, dotted, doubled, path.substr(0, 2) + "/" + path.substr(3)};
}

class PlainIdentityInTheCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetFileAttributesA(kMissingFolder), INVALID_FILE_ATTRIBUTES);
        ASSERT_NE(library.module(), nullptr);
    }
    void TearDown() override { library->GLIMCloseDown(); }

    const GlimModule& library = sharedLibrary();
};

TEST_F(PlainIdentityInTheCache, RespellingsReachTheEntryOfThePlainPath) {
    std::mt19937 random(7);
    for (int sample = 0; sample < 200; ++sample) {
        std::string path = kMissingFolder;
        int components = 1 + static_cast<int>(random() % 3);
        for (int component = 0; component < components; ++component)
            path += std::string("\\") + kPlainNames[random() % std::size(kPlainNames)];
        char plain[glim::kPathBuffer];
        ASSERT_TRUE(glim::plainEntryIdentityOf(path.c_str(), plain)) << printable(path);

        for (const std::string& other : respellings(path)) {
            SCOPED_TRACE(printable(path) + " against " + printable(other));
            char declined[glim::kPathBuffer];
            ASSERT_FALSE(glim::plainEntryIdentityOf(other.c_str(), declined));
            ASSERT_EQ(library->GLIMInitialize(2, 0, nullptr), 1);
            THUMBNAIL record = {};
            std::memcpy(record.id, "GLIM", 4);
            EXPECT_EQ(library->GLIMWriteThumbnail(&record, path.c_str()), 0);
            EXPECT_EQ(library->GLIMDeleteCacheThumbnail(other.c_str()), 0);
            // The re-added entry goes to the head, slot 1.
            EXPECT_EQ(library->GLIMWriteThumbnail(&record, other.c_str()), 0);
            EXPECT_EQ(library->GLIMDeleteCacheThumbnail(path.c_str()), 1);
            library->GLIMCloseDown();
        }
    }
}

// A relative spelling and the full path reach one entry in every current
// directory, whichever way each is formed.
TEST_F(PlainIdentityInTheCache, RelativeAndFullSpellingsReachOneEntryInEveryCurrentDirectory) {
    CurrentDirectoryFolders folders;
    ASSERT_TRUE(folders.ready());
    const char relative[] = "glim_no\\Sun.glm";
    THUMBNAIL record = {};
    std::memcpy(record.id, "GLIM", 4);
    for (const CurrentDirectory& directory : currentDirectories()) {
        SCOPED_TRACE(std::string(directory.kind) + ": " + directory.path);
        ASSERT_TRUE(enter(directory.path));
        char full[glim::kPathBuffer];
        DWORD length = GetFullPathNameA(relative, sizeof full, full, nullptr);
        ASSERT_TRUE(length > 0 && length < sizeof full);
        ASSERT_EQ(GetFileAttributesA(full), INVALID_FILE_ATTRIBUTES);
        ASSERT_EQ(library->GLIMInitialize(2, 0, nullptr), 1);
        EXPECT_EQ(library->GLIMWriteThumbnail(&record, relative), 0);
        EXPECT_EQ(library->GLIMDeleteCacheThumbnail(full), 0);
        EXPECT_EQ(library->GLIMWriteThumbnail(&record, full), 0);
        EXPECT_EQ(library->GLIMDeleteCacheThumbnail(relative), 1);
        library->GLIMCloseDown();
    }
}

// The host may change the current directory between any two calls: a
// relative path then names another picture.
TEST_F(PlainIdentityInTheCache, RelativePathFollowsTheCurrentDirectory) {
    CurrentDirectoryFolders folders;
    ASSERT_TRUE(folders.ready());
    const std::string first = kFolderRoot, second = first + "\\Pictures.2026";
    const char relative[] = "glim_no\\Sun.glm";
    THUMBNAIL record = {};
    std::memcpy(record.id, "GLIM", 4);
    ASSERT_EQ(library->GLIMInitialize(4, 0, nullptr), 1);
    ASSERT_TRUE(enter(first));
    EXPECT_EQ(library->GLIMWriteThumbnail(&record, relative), 0);
    ASSERT_TRUE(enter(second));
    EXPECT_EQ(library->GLIMDeleteCacheThumbnail(relative), -1);
    EXPECT_EQ(library->GLIMWriteThumbnail(&record, relative), 0);
    EXPECT_EQ(library->GLIMDeleteCacheThumbnail((second + "\\" + relative).c_str()), 1);
    ASSERT_TRUE(enter(first));
    EXPECT_EQ(library->GLIMDeleteCacheThumbnail(relative), 0);
}

}  // namespace
