/*
 * Answers questions about picture and thumbnail files from names and write times alone, and puts a
 * picture's size into comment text and reads it back. The writer and the parser share one layout,
 * so a change to either must be matched in the other.
 */
#include "rules.h"

#include <cstdio>
#include <cstring>

#include "formats.h"

namespace imaging {

bool isThumbnailName(const std::string& name) { return extensionOf(name) == ".GLM"; }

std::string thumbnailPathProblem(const std::string& picture, const std::string& thumbnail) {
    if (thumbnail.empty()) return "its path is too long for a thumbnail path";
    if (!isThumbnailName(thumbnail)) return "its thumbnail path " + thumbnail + " is no .GLM file";
    if (upperCasedAscii(thumbnail) == upperCasedAscii(picture)) return "its thumbnail path is the picture itself";
    return std::string();
}

bool rawBesideJpeg(const std::string& raw, const std::string& jpeg) {
    const char* kind = pictureKind(raw);
    return kind && std::strcmp(kind, "camera raw") == 0 && namesJpeg(jpeg);
}

std::string thumbnailComments(const std::string& name, int width, int height) {
    char dimensions[48];
    std::snprintf(dimensions, sizeof dimensions, ", %d x %d", width, height);
    return name + dimensions;
}

bool dimensionsInComments(const char* comments, std::size_t size, int& width, int& height) {
    const std::string text(comments, strnlen(comments, size));
    // The last comma counts, since a name may hold some: "a, b.jpg, 640 x 480" gives 640 and 480.
    const std::size_t comma = text.rfind(", ");
    if (comma == std::string::npos) return false;
    int w = 0, h = 0;
    char rest = 0;
    // Text after the height fills rest and makes the count 3, so it is refused.
    if (std::sscanf(text.c_str() + comma, ", %d x %d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
}

bool thumbnailWanted(bool force, bool thumbnailExists, std::uint64_t thumbnailWritten, std::uint64_t pictureWritten) {
    return force || !thumbnailExists || thumbnailWritten != pictureWritten;
}

}  // namespace imaging
