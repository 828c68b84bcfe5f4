// Camera raw files (DNG, CR2, CR3, NEF, ARW, ORF, RW2, RAF, PEF, SRW)
// through the bundled LibRaw, a DLL installed beside the hosts: the
// camera's embedded preview where it covers the size wanted (a JPEG read by
// libjpeg-turbo at a reduced scale, or a bitmap), else the sensor's data
// demosaiced at half size or, for a small one, whole; upright by the file's
// own orientation.
#ifndef GLIM_HOSTS_RAW_H
#define GLIM_HOSTS_RAW_H

#include "file.h"
#include "source.h"

namespace imaging {

Opened openRaw(const InputFile& file);

}  // namespace imaging

#endif
