// PNG pictures through the bundled libpng (with zlib): rows decoded a
// strip at a time straight into the area average, every form (palette,
// grey, grey and alpha, 16 bits, transparency) as 8-bit blue, green, red
// and alpha; an Adam7-interlaced picture from its first pass alone when
// that pass (every eighth pixel of every eighth row) still gives twice the
// fitted size, otherwise whole.
#ifndef GLIM_HOSTS_PNGREAD_H
#define GLIM_HOSTS_PNGREAD_H

#include "file.h"
#include "source.h"

namespace imaging {

// The picture in file as libpng reads its header; the file must outlive
// the source.  otherFormat when the file does not start as a PNG file.
Opened openPng(const InputFile& file);

}  // namespace imaging

#endif
