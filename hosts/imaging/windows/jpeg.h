// JPEG pictures through the bundled libjpeg-turbo: decoded at the
// smallest of 1/8, 1/4, 1/2 and full size that keeps twice the thumbnail's
// size, a strip of rows at a time, and for a progressive picture decoded
// at 1/8 only as far as its first scans, which already hold every block's
// average.
#ifndef GLIM_HOSTS_JPEG_H
#define GLIM_HOSTS_JPEG_H

#include "arena.h"
#include "file.h"
#include "source.h"

namespace imaging {

// How much of a progressive picture decoded at 1/8 is read: its first
// scans where they hold every component's averages, or every scan (what
// the loss of the first is measured against).
enum class ProgressiveScans { FirstWhereEnough, All };

// The picture in file as libjpeg reads its header; the file must outlive
// the source.  Its large buffers come from arena, when given, which must
// outlive the source too and be used by this thread alone.
Opened openJpeg(const InputFile& file, ProgressiveScans scans = ProgressiveScans::FirstWhereEnough,
                BlockArena* arena = nullptr);
// The same of a JPEG that read gives (one held in memory, a camera raw
// file's preview), which must outlive the source.
Opened openJpeg(const ReadAt& read, ProgressiveScans scans = ProgressiveScans::FirstWhereEnough,
                BlockArena* arena = nullptr);

}  // namespace imaging

#endif
