// Canvases saved as PNG files for people to look at.
#ifndef GLIM_HOSTS_PNG_H
#define GLIM_HOSTS_PNG_H

#include <string>

#include "canvas.h"

namespace imaging {

// Writes a 32-bit canvas as a PNG file, each pixel scale x scale.  Empty
// on success, otherwise why not.
std::string savePng(const std::string& path, const Canvas& canvas, int scale);

}  // namespace imaging

#endif
