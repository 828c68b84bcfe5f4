/*
 * Wraps two library calls so that a failure becomes a complaint and a false return.
 */
#include "session.h"

#include "status.h"

namespace glimcommand {

bool loadPalette(imaging::Palette& palette) {
    if (!GLIMGetPalette(palette.data())) {
        complain("glim32.dll gives no palette (GLIMGetPalette returned NULL)");
        return false;
    }
    return true;
}

bool readThumbnailFile(const std::string& path, THUMBNAIL& record) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        complain(path + ": no such file");
        return false;
    }
    // A folder has attributes too, so it is turned away here before the library is asked to read
    // it.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || !GLIMReadThumbnail(&record, path.c_str())) {
        complain(path + ": not a thumbnail file");
        return false;
    }
    return true;
}

}  // namespace glimcommand
