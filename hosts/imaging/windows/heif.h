// HEIF pictures (HEIC, from phones, and AVIF) through the bundled libheif
// with libde265 (HEVC) and dav1d (AV1), DLLs installed beside the hosts: the file's own thumbnail
// image where it covers the size wanted, else the primary image, decoded
// whole with the file's rotation and mirroring (irot, imir) applied, then
// area-averaged.  An EXIF orientation inside the file is not applied on top.
#ifndef GLIM_HOSTS_HEIF_H
#define GLIM_HOSTS_HEIF_H

#include "file.h"
#include "source.h"

namespace imaging {

Opened openHeif(const InputFile& file);

}  // namespace imaging

#endif
