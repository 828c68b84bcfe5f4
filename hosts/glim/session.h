// The library as the commands use it: open for the length of a command,
// palette sessions around drawing, thumbnail files read through it.
#ifndef GLIM_COMMAND_SESSION_H
#define GLIM_COMMAND_SESSION_H

#include <windows.h>

#include <string>

#include "glim32.h"
#include "imaging.h"

namespace glimcommand {

// The library for the length of one command.
class Library {
public:
    explicit Library(WORD cacheSlots) { GLIMInitialize(cacheSlots, 0, nullptr); }
    ~Library() { GLIMCloseDown(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// A palette update session around a batch of drawing.
class UpdateSession {
public:
    explicit UpdateSession(HDC dc);
    ~UpdateSession() { GLIMEndUpdate(update_.hdc, &update_); }
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

private:
    GLIMUPDATE update_;
};

// The library's palette; false, and said why, when it gives none.
bool loadPalette(imaging::Palette& palette);

// Reads a thumbnail file through the library; names what is wrong otherwise.
bool readThumbnailFile(const std::string& path, THUMBNAIL& record);

}  // namespace glimcommand

#endif
