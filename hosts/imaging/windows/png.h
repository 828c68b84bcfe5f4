// Canvases saved as PNG files for people to look at.
#ifndef GLIM_HOSTS_PNG_H
#define GLIM_HOSTS_PNG_H

#include <string>
#include <vector>

#include "canvas.h"
#include "result.h"

namespace imaging {

// A tEXt chunk of the file: a keyword of 1 to 79 characters and its text.
struct PngText {
    std::string keyword, text;
};

// Writes a 32-bit canvas as a PNG file, each pixel scale x scale, with the
// text chunks given; a file already at path is replaced.  A file that
// could not be written whole is removed.
hosts::Result<void> savePng(const std::string& path, const Canvas& canvas, int scale,
                            const std::vector<PngText>& texts = {});

}  // namespace imaging

#endif
