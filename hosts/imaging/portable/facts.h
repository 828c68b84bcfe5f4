// What a picture file's own header says before any decoder is asked: its
// format, its stored size and the orientation it is to be shown in.
// Portable and bounded: it reads a few small pieces of the file through a
// callback and never trusts a length or an offset it finds there.
#ifndef GLIM_HOSTS_FACTS_H
#define GLIM_HOSTS_FACTS_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "imaging.h"

namespace imaging {

enum class Format { Unknown, Jpeg, Png, Gif, Bmp, Tiff, WebP };

struct PictureFacts {
    Format format = Format::Unknown;
    Size size{0, 0};              // as stored; 0 x 0 when the header does not say
    int bytesPerPixel = 0;        // of the stored samples where the header says, else 0
    // The EXIF orientation, 1 to 8: how the stored image is turned and
    // mirrored to be upright.  1 where the file carries none or a bad one.
    int orientation = 1;
};

// Reads count bytes at offset into into and returns how many it read:
// fewer at the end of the file or on a failure.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* into, std::size_t count)>;

// The facts of a JPEG (an APP1 Exif segment), PNG (IHDR, eXIf), GIF, BMP,
// TIFF (IFD0) or WebP (VP8X/VP8/VP8L, EXIF chunk) file.
PictureFacts readPictureFacts(const ReadAt& read);

// The orientation tag of IFD0 in a TIFF-structured block (what an Exif
// segment holds after "Exif\0\0", with or without that prefix), read
// through read from offset base on; 1 where there is none.
int tiffOrientation(const ReadAt& read, std::uint64_t base, std::uint64_t length);

// A ReadAt over bytes held in memory.
ReadAt readFromMemory(const std::uint8_t* data, std::size_t size);

}  // namespace imaging

#endif
