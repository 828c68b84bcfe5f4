// The library's palette and thumbnail files as the commands take them,
// naming what is wrong on standard error.
#ifndef GLIM_COMMAND_SESSION_H
#define GLIM_COMMAND_SESSION_H

#include <string>

#include "glim32.h"
#include "imaging.h"

namespace glimcommand {

// The library's palette; false, and said why, when it gives none.
bool loadPalette(imaging::Palette& palette);

// Reads a thumbnail file through the library; names what is wrong otherwise.
bool readThumbnailFile(const std::string& path, THUMBNAIL& record);

}  // namespace glimcommand

#endif
