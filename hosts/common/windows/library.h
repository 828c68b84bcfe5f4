// The library as every host uses it: open for the length of the program or
// command, palette sessions around drawing, and thumbnails made from
// rendered pictures and written beside them.
#ifndef GLIM_HOSTS_LIBRARY_H
#define GLIM_HOSTS_LIBRARY_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "decoder.h"
#include "glim32.h"
#include "result.h"

namespace hosts {

// The library, initialised with cacheSlots slots, until the end of the scope.
class Library {
public:
    explicit Library(WORD cacheSlots) { GLIMInitialize(cacheSlots, 0, nullptr); }
    ~Library() { GLIMCloseDown(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// The library's palette selected and realised in dc for a batch of drawing.
class UpdateSession {
public:
    explicit UpdateSession(HDC dc);
    ~UpdateSession() { GLIMEndUpdate(update_.hdc, &update_); }
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

    // Null when the library realised none.
    HPALETTE palette() const { return update_.hPal; }

private:
    GLIMUPDATE update_;
};

// The record of a rendered picture called name: its image, and as comments
// the name and the picture's size, "NAME, WIDTH x HEIGHT", cut to the field
// between two UTF-8 characters.
THUMBNAIL thumbnailRecord(const std::string& name, const imaging::Rendered& rendered);

// Gives the file at path the last-write time written.
Result<void> setWriteTime(const std::string& path, const FILETIME& written);

// Writes the record through the library at path and gives the file its
// picture's last-write time (pictureWritten, in file time units), by which
// a host sees later whether the picture changed.
Result<void> writeThumbnail(THUMBNAIL& record, const std::string& path, std::uint64_t pictureWritten);

}  // namespace hosts

#endif
