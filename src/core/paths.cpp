/*
 * Splits path text into drive, directory, name and extension, and builds the thumbnail path and
 * the cache key from those parts. An internal splitter yields uncut views into the source, which
 * the public one copies into the caller's buffers. The thumbnail path measures the uncut views
 * first, so it can refuse a long result rather than shorten it.
 */
#include "paths.h"

#include <cstring>
#include <initializer_list>

#include "path_text.h"

namespace glim {
namespace {

// A view into the caller's text with no NUL of its own, so it must be read by length and while
// that text lives.
struct Span {
    const char* text;
    std::size_t length;
};

struct PathParts {
    Span drive, dir, name, ext;
};

// Finds the parts within source's first 260 characters, uncut, so that a
// caller can tell whether they would fit its buffers.
PathParts splitPath(const char* source) {
    std::size_t length = 0;
    while (length < kPathBuffer && source[length] != '\0') ++length;

    PathParts parts{};
    std::size_t driveLength = (length >= 2 && source[1] == ':') ? 2 : 0;
    parts.drive = {source, driveLength};

    const char* rest = source + driveLength;
    std::size_t restLength = length - driveLength;
    std::size_t finalStart = 0;
    for (std::size_t i = 0; i < restLength; ++i)
        if (isPathSeparator(rest[i])) finalStart = i + 1;
    const char* final = rest + finalStart;
    std::size_t finalLength = restLength - finalStart;

    std::size_t extLength = 0;
    if (!isDotOrDotDot(final, finalLength)) {
        // Scanning back meets the last dot first: in "SUN.BMP" at i = 4, so the extension is 7 - 3
        // = 4 characters, dot included.
        for (std::size_t i = finalLength; i > 0; --i)
            if (final[i - 1] == '.') {
                extLength = finalLength - (i - 1);
                break;
            }
    }
    parts.ext = {final + finalLength - extLength, extLength};

    // "." and ".." name directories, so they stay in the directory part.
    if (isDotOrDotDot(final, finalLength - extLength))
        parts.dir = {rest, restLength - extLength};
    else
        parts.dir = {rest, finalStart};

    // The name is found on its own: after the last separator, else after the
    // last colon, and cut at its last dot, so dots in directories never count.
    std::size_t nameStart = 0;
    bool separatorFound = false;
    for (std::size_t i = 0; i < length; ++i)
        if (isPathSeparator(source[i])) {
            nameStart = i + 1;
            separatorFound = true;
        }
    if (!separatorFound)
        for (std::size_t i = 0; i < length; ++i)
            if (source[i] == ':') nameStart = i + 1;
    std::size_t nameLength = length - nameStart;
    for (std::size_t i = nameLength; i > 0; --i)
        if (source[nameStart + i - 1] == '.') {
            nameLength = i - 1;
            break;
        }
    parts.name = {source + nameStart, nameLength};
    return parts;
}

void copyCut(char* out, std::size_t bufferSize, Span part) {
    if (!out) return;
    // One byte is kept for the NUL: a directory of 256 characters is cut to 255.
    std::size_t length = part.length < bufferSize ? part.length : bufferSize - 1;
    std::memcpy(out, part.text, length);
    out[length] = '\0';
}

// Stops counting at 260, enough to show that a path is too long, so nothing past that is read.
std::size_t pathLength(const char* path) {
    std::size_t length = 0;
    while (length <= kMaxPath && path[length] != '\0') ++length;
    return length;
}

}  // namespace

void fnsplitEx(const char* source, char* drive, char* dir, char* name, char* ext) {
    PathParts parts = splitPath(source);
    copyCut(drive, kDriveBuffer, parts.drive);
    copyCut(dir, kDirBuffer, parts.dir);
    copyCut(name, kNameBuffer, parts.name);
    copyCut(ext, kExtBuffer, parts.ext);
}

void fnmergeEx(char* dest, const char* drive, const char* dir, const char* name, const char* ext) {
    // strcat appends at the NUL, so dest starts empty; a part held in dest would be lost here.
    dest[0] = '\0';
    for (const char* part : {drive, dir, name, ext})
        if (part) std::strcat(dest, part);
}

bool thumbnailPathOf(const char* path, char (&out)[kPathBuffer]) {
    out[0] = '\0';
    if (pathLength(path) > kMaxPath) return false;
    PathParts parts = splitPath(path);
    std::size_t extLength = sizeof kThumbnailExtension - 1;
    // Past this check the directory has at most 259 - 4 = 255 characters and fits its buffer with
    // the NUL, so the split below cuts nothing and the merge stays within out.
    if (parts.drive.length + parts.dir.length + parts.name.length + extLength > kMaxPath) return false;

    char drive[kDriveBuffer], dir[kDirBuffer], file[kNameBuffer];
    fnsplitEx(path, drive, dir, file, nullptr);
    fnmergeEx(out, drive, dir, file, kThumbnailExtension);
    return true;
}

void baseNameOf(const char* path, char (&out)[kPathBuffer]) {
    out[0] = '\0';
    if (pathLength(path) > kMaxPath) return;
    // The name can go straight into out because kNameBuffer and kPathBuffer are both 260.
    fnsplitEx(path, nullptr, nullptr, out, nullptr);
    for (char* letter = out; *letter; ++letter) *letter = asciiUpperCased(*letter);
}

}  // namespace glim
