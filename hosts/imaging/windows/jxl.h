// JPEG XL pictures through the bundled libjxl, linked into the hosts.  A
// VarDCT picture whose 1/8 scale covers the size wanted is decoded to its
// DC (libjxl's progressive detail), which libjxl hands over upsampled to
// full size and which is averaged back to that 1/8 scale here; every
// other picture is decoded whole.  The stored orientation is given to the
// renderer, which turns the result upright, rather than applied by libjxl.
// Of an animation, its first frame.
#ifndef GLIM_HOSTS_JXL_H
#define GLIM_HOSTS_JXL_H

#include "file.h"
#include "source.h"

namespace imaging {

Opened openJxl(const InputFile& file);

}  // namespace imaging

#endif
