#include "identity.h"

#include <cstring>

#include "path_text.h"

namespace glim {
namespace {

bool isAsciiLetter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

// A component that making a path absolute keeps as it is: not empty, and
// neither "." nor ".." nor anything else whose trailing dots or spaces
// would be stripped.
bool isPlainComponent(const char* text, std::size_t length) {
    return length > 0 && text[length - 1] != '.' && text[length - 1] != ' ';
}

// Whether a final component could make the whole path a device ("\\.\CON"):
// its name before the first dot, spaces around it ignored, is a device name
// in any letter case.  COM0, LPT0 and CLOCK$ are devices on some systems
// only; they are declined all the same.
bool mayNameDevice(const char* text, std::size_t length) {
    std::size_t begin = 0;
    std::size_t end = 0;
    while (end < length && text[end] != '.') ++end;
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    std::size_t nameLength = end - begin;

    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    char name[8];
    if (nameLength >= sizeof name) return false;
    for (std::size_t i = 0; i < nameLength; ++i) name[i] = asciiUpperCased(text[begin + i]);
    name[nameLength] = '\0';
    for (const char* device : kDevices)
        if (std::strcmp(name, device) == 0) return true;
    bool numbered = std::strncmp(name, "COM", 3) == 0 || std::strncmp(name, "LPT", 3) == 0;
    return nameLength == 4 && numbered && name[3] >= '0' && name[3] <= '9';
}

// Each byte as a plain path holds it, a to z upper-cased: printable ASCII
// but '/' and ':'; '\0' for any other byte.  One look-up a character
// keeps the check and the copy of a hit's path short.
struct PlainBytes {
    char folded[256];
    constexpr PlainBytes() : folded() {
        for (int byte = 0x20; byte <= 0x7E; ++byte) folded[byte] = asciiUpperCased(static_cast<char>(byte));
        folded[static_cast<unsigned char>('/')] = '\0';
        folded[static_cast<unsigned char>(':')] = '\0';
    }
};
constexpr PlainBytes kPlainBytes;

// Where copyPlainComponents left off in out: the end of the text, and the
// last dot of its final component (0 for none).
struct PlainRun {
    std::size_t end;
    std::size_t lastDot;
};

// Copies text upper-cased into out from at, checking as it goes (a hit
// forms an identity on every call) that GetFullPathNameA would keep it as
// it stands after a directory: components of printable ASCII split by
// single '\', none of them rewritten, no '/' and no ':', a final component
// that cannot name a device, and out within kMaxPath characters.  Nothing
// is terminated; false for any other text, out then holding a partial copy.
bool copyPlainComponents(const char* text, char (&out)[kPathBuffer], std::size_t at, PlainRun& run) {
    std::size_t componentStart = at;
    std::size_t lastDot = 0;
    std::size_t end = at;
    for (const char* next = text; *next != '\0'; ++next, ++end) {
        if (end >= kMaxPath) return false;
        char folded = kPlainBytes.folded[static_cast<unsigned char>(*next)];
        if (folded == '\0') return false;
        if (folded == '\\') {
            if (!isPlainComponent(out + componentStart, end - componentStart)) return false;
            componentStart = end + 1;
            lastDot = 0;
        } else if (folded == '.') {
            lastDot = end;
        }
        out[end] = folded;
    }
    std::size_t finalLength = end - componentStart;
    if (!isPlainComponent(out + componentStart, finalLength) || mayNameDevice(out + componentStart, finalLength))
        return false;
    run = {end, lastDot};
    return true;
}

// Copies the "C:\" that path starts with, upper-cased, into out.
bool copyDriveRoot(const char* path, char (&out)[kPathBuffer]) {
    if (!isAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\') return false;
    out[0] = asciiUpperCased(path[0]);
    out[1] = ':';
    out[2] = '\\';
    return true;
}

// Leaves no identity: out empty.
bool declined(char (&out)[kPathBuffer]) {
    out[0] = '\0';
    return false;
}

// Ends the identity where entryIdentityOf would: at the final component's
// last dot (the component is never "." or ".."), or at the end.
void endIdentity(char (&out)[kPathBuffer], const PlainRun& run) {
    out[run.lastDot != 0 ? run.lastDot : run.end] = '\0';
}

}  // namespace

bool entryIdentityOf(const char* absolutePath, char (&out)[kPathBuffer], bool lettersFolded) {
    out[0] = '\0';
    if (isPathSeparator(absolutePath[0]) && isPathSeparator(absolutePath[1]) &&
        (absolutePath[2] == '.' || absolutePath[2] == '?') && isPathSeparator(absolutePath[3]))
        return false;
    // One pass finds the end, the start of the final component (after the
    // drive and the last separator) and its last dot.
    std::size_t driveLength = (absolutePath[0] != '\0' && absolutePath[1] == ':') ? 2 : 0;
    std::size_t finalStart = driveLength;
    std::size_t lastDot = 0;
    bool dotInFinal = false;
    std::size_t end = driveLength;
    for (; absolutePath[end] != '\0'; ++end) {
        if (end >= kMaxPath) return false;
        char character = absolutePath[end];
        if (isPathSeparator(character)) {
            finalStart = end + 1;
            dotInFinal = false;
        } else if (character == '.') {
            lastDot = end;
            dotInFinal = true;
        }
    }
    // The extension is the final component's text from its last dot.
    std::size_t keep = end;
    if (dotInFinal && !isDotOrDotDot(absolutePath + finalStart, end - finalStart)) keep = lastDot;
    if (keep == 0) return false;

    for (std::size_t i = 0; i < keep; ++i) {
        char character = absolutePath[i];
        if (character == '/') character = '\\';
        if (!lettersFolded) character = asciiUpperCased(character);
        out[i] = character;
    }
    out[keep] = '\0';
    return true;
}

bool plainEntryIdentityOf(const char* path, char (&out)[kPathBuffer]) {
    PlainRun run;
    if (!copyDriveRoot(path, out) || !copyPlainComponents(path + 3, out, 3, run)) return declined(out);
    endIdentity(out, run);
    return true;
}

bool plainRelativeEntryIdentityOf(const char* currentDirectory, const char* path, char (&out)[kPathBuffer]) {
    if (!copyDriveRoot(currentDirectory, out)) return declined(out);
    // A drive's root is the one current directory that ends in '\'; any
    // other takes one before path.  A directory of 259 characters leaves
    // room for that '\' but none for path, which the copy then declines.
    PlainRun run;
    std::size_t joinAt = 3;
    if (currentDirectory[3] != '\0') {
        if (!copyPlainComponents(currentDirectory + 3, out, 3, run)) return declined(out);
        out[run.end] = '\\';
        joinAt = run.end + 1;
    }
    if (!copyPlainComponents(path, out, joinAt, run)) return declined(out);
    endIdentity(out, run);
    return true;
}

}  // namespace glim
