// JPEG pictures through the bundled libjpeg-turbo: decoded at the
// smallest of 1/8, 1/4, 1/2 and full size that keeps twice the thumbnail's
// size, a strip of rows at a time, and for a progressive picture decoded
// at 1/8 only as far as its first scans, which already hold every block's
// average.
#ifndef GLIM_HOSTS_JPEG_H
#define GLIM_HOSTS_JPEG_H

#include "file.h"
#include "source.h"

namespace imaging {

// The picture in file as libjpeg reads its header; the file must outlive
// the source.
Opened openJpeg(const InputFile& file);

}  // namespace imaging

#endif
