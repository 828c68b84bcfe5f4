// WebP pictures through the bundled libwebp, scaled by libwebp itself
// while it decodes; of an animation, its first frame as composed on the
// canvas, decoded whole and then scaled.
#ifndef GLIM_HOSTS_WEBP_H
#define GLIM_HOSTS_WEBP_H

#include "file.h"
#include "source.h"

namespace imaging {

Opened openWebp(const InputFile& file);

}  // namespace imaging

#endif
