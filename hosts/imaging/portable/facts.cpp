/*
 * Recognises a picture's format from its first 26 bytes, then walks that format's headers through
 * the ReadAt callback to fill in a PictureFacts. readPictureFacts picks the walker, which writes
 * into the facts as it goes and returns at the first header it can't read, so whatever was found
 * before that stays. The orientation in a JPEG, PNG or WebP goes through exifBlockOrientation and
 * tiffOrientation to readIfd0, which readTiff calls directly for a whole file.
 */
#include "facts.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace imaging {

namespace {

// The length readTiff gives for a whole file, as ReadAt has no way to tell the file's size; the
// end then shows only as a short read.
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
// The most segments or chunks walked before giving up on a file: far more
// than any real picture has before its data, few enough to stay quick on
// a file made of nothing else.
constexpr int kMostPieces = 1 << 16;
// An Exif block past this is not read: a real one fits in one JPEG segment.
constexpr std::uint64_t kLargestExif = 1 << 20;

// The bytes are made unsigned before they are shifted, so that big32 can move a value such as
// 0xFFD8 up by 16 bits without overflowing an int.
std::uint32_t big16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
std::uint32_t big32(const std::uint8_t* p) { return big16(p) << 16 | big16(p + 2); }
std::uint32_t little16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[1]) << 8 | p[0]; }
std::uint32_t little24(const std::uint8_t* p) { return little16(p) | static_cast<std::uint32_t>(p[2]) << 16; }
std::uint32_t little32(const std::uint8_t* p) { return little16(p) | little16(p + 2) << 16; }

// A short read counts as a failure, though it may have filled part of the buffer.
bool readExactly(const ReadAt& read, std::uint64_t offset, std::uint8_t* into, std::size_t count) {
    return read(offset, into, count) == count;
}

int validOrientation(std::uint32_t value) { return value >= 1 && value <= 8 ? static_cast<int>(value) : 1; }

// Int sizes only: a header that claims more than an int holds says nothing.
Size sizeOf(std::uint64_t width, std::uint64_t height) {
    const std::uint64_t most = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // Both edges become 0 even if only one is bad: a width of 0 is how the walkers tell that no
    // size has been found yet.
    if (width == 0 || height == 0 || width > most || height > most) return {0, 0};
    return {static_cast<int>(width), static_cast<int>(height)};
}

// The tags of a TIFF structure's first IFD that the facts need.
struct Ifd0 {
    std::uint64_t width = 0, height = 0;
    std::uint32_t orientation = 1;
};

bool readIfd0(const ReadAt& read, std::uint64_t base, std::uint64_t length, Ifd0& ifd) {
    std::uint8_t header[8];
    // The check for 8 bytes also keeps length - 2 below from wrapping round.
    if (length < 8 || !readExactly(read, base, header, 8)) return false;
    bool little;
    if (header[0] == 'I' && header[1] == 'I' && header[2] == 42 && header[3] == 0) {
        little = true;
    } else if (header[0] == 'M' && header[1] == 'M' && header[2] == 0 && header[3] == 42) {
        little = false;
    } else {
        return false;
    }
    auto u16 = [little](const std::uint8_t* p) { return little ? little16(p) : big16(p); };
    auto u32 = [little](const std::uint8_t* p) { return little ? little32(p) : big32(p); };
    const std::uint64_t offset = u32(header + 4);
    std::uint8_t count[2];
    // Once this has passed, length - offset - 2 can't go below zero.
    if (offset > length - 2 || !readExactly(read, base + offset, count, 2)) return false;
    // The entry count is cut to what the block has room for: with length 26 and offset 8, (26 - 8
    // - 2) / 12 allows one entry, whatever the count claims.
    const std::uint64_t entries = std::min<std::uint64_t>(u16(count), (length - offset - 2) / 12);
    for (std::uint64_t i = 0; i < entries; ++i) {
        std::uint8_t entry[12];
        // One unreadable entry fails the whole IFD, and both callers then ignore the tags already
        // stored in ifd.
        if (!readExactly(read, base + offset + 2 + 12 * i, entry, 12)) return false;
        const std::uint32_t tag = u16(entry), type = u16(entry + 2), values = u32(entry + 4);
        // A single SHORT or LONG is held in the entry itself.
        std::uint32_t value;
        // A SHORT fills the first two of the four value bytes in either byte order, so it needs
        // u16: in an MM file 00 06 00 00 is 6, where u32 would give 393216.
        if (type == 3 && values >= 1)
            value = u16(entry + 8);
        else if (type == 4 && values >= 1)
            value = u32(entry + 8);
        else
            continue;
        // If a tag is repeated, the last one wins.
        if (tag == 256) ifd.width = value;
        if (tag == 257) ifd.height = value;
        if (tag == 274) ifd.orientation = value;
    }
    return true;
}

// An Exif block found in a container, at offset for length bytes: the
// TIFF structure, after the "Exif\0\0" that JPEG's segment (and some
// writers' PNG and WebP chunks) put before it.
int exifBlockOrientation(const ReadAt& read, std::uint64_t offset, std::uint64_t length) {
    if (length > kLargestExif) return 1;
    std::uint8_t prefix[6];
    // Offsets inside the block count from the TIFF header, so the base has to move past the
    // prefix. Testing the length first keeps length - 6 from wrapping.
    if (length >= 6 && readExactly(read, offset, prefix, 6) && std::memcmp(prefix, "Exif\0\0", 6) == 0)
        return tiffOrientation(read, offset + 6, length - 6);
    return tiffOrientation(read, offset, length);
}

void readJpeg(const ReadAt& read, PictureFacts& facts) {
    // Past the two bytes of the start-of-image marker.
    std::uint64_t at = 2;
    bool exifSeen = false;
    for (int piece = 0; piece < kMostPieces; ++piece) {
        std::uint8_t marker[4];
        // Only the marker is read at first, since some markers have no length after them.
        if (!readExactly(read, at, marker, 2) || marker[0] != 0xFF) return;
        const std::uint8_t code = marker[1];
        if (code == 0xFF) {   // a fill byte before the marker
            ++at;
            continue;
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {   // no length follows
            at += 2;
            continue;
        }
        if (code == 0xD9 || code == 0xDA) return;   // the picture's data: no more headers
        if (!readExactly(read, at + 2, marker + 2, 2)) return;
        const std::uint32_t length = big16(marker + 2);
        // The length counts its own two bytes, so a smaller one is malformed and ends the walk.
        if (length < 2) return;
        // C4, C8 and CC lie within the range of frame markers but don't start a frame.
        const bool startOfFrame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (startOfFrame && facts.size.width == 0) {
            std::uint8_t frame[6];
            // Two bytes of length and the six read here make 8.
            if (length >= 8 && readExactly(read, at + 4, frame, 6)) {
                // Height comes before width, after one byte of precision: 08 01 E0 02 80 03 is 640
                // x 480 with 3 components.
                facts.size = sizeOf(big16(frame + 3), big16(frame + 1));
                facts.bytesPerPixel = static_cast<int>(frame[5]);
            }
        }
        if (code == 0xE1 && !exifSeen) {
            std::uint8_t name[6];
            // exifSeen is set only once the name matches, because APP1 segments also carry other
            // data, such as XMP, and one of those must not end the search.
            if (length >= 8 && readExactly(read, at + 4, name, 6) && std::memcmp(name, "Exif\0\0", 6) == 0) {
                exifSeen = true;
                facts.orientation = exifBlockOrientation(read, at + 4, length - 2);
            }
        }
        // The length leaves out the marker's two bytes: a segment at 2 with length 16 is followed
        // by one at 20.
        at += 2 + length;
    }
}

void readPng(const ReadAt& read, PictureFacts& facts) {
    std::uint64_t at = 8;
    for (int piece = 0; piece < kMostPieces; ++piece) {
        std::uint8_t chunk[8];
        if (!readExactly(read, at, chunk, 8)) return;
        const std::uint64_t length = big32(chunk);
        // PNG limits a chunk's length to 31 bits.
        if (length > 0x7FFFFFFFu) return;
        if (std::memcmp(chunk + 4, "IHDR", 4) == 0) {
            std::uint8_t header[13];
            if (length < 13 || !readExactly(read, at + 8, header, 13)) return;
            facts.size = sizeOf(big32(header), big32(header + 4));
            // A 0 marks a colour type that PNG doesn't define; bytesPerPixel then stays 0.
            static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};   // by colour type
            const int type = header[9], depth = header[8];
            // RGBA at 16 bits gives 4 * 16 / 8 = 8; grey at 1 bit gives 0, which is raised to 1.
            if (type < 7 && channels[type]) facts.bytesPerPixel = std::max(1, channels[type] * depth / 8);
        } else if (std::memcmp(chunk + 4, "eXIf", 4) == 0) {
            facts.orientation = exifBlockOrientation(read, at + 8, length);
            return;
        } else if (std::memcmp(chunk + 4, "IEND", 4) == 0) {
            return;
        }
        // Chunk data is stepped over unread, so passing the image data to reach an eXIf chunk
        // behind it costs one small read per chunk.
        at += 12 + length;   // length, type, data, CRC
    }
}

void readWebp(const ReadAt& read, PictureFacts& facts) {
    // Past "RIFF", the file's length and "WEBP".
    std::uint64_t at = 12;
    for (int piece = 0; piece < kMostPieces; ++piece) {
        std::uint8_t chunk[8];
        if (!readExactly(read, at, chunk, 8)) return;
        const std::uint64_t length = little32(chunk + 4);
        std::uint8_t head[10];
        if (std::memcmp(chunk, "VP8X", 4) == 0) {
            // The canvas edges are stored less one in 24 bits: 7F 02 00 is 639, so 640. This case
            // doesn't ask whether a size is already known, while the two below do, so the canvas
            // size takes precedence over theirs.
            if (length >= 10 && readExactly(read, at + 8, head, 10))
                facts.size = sizeOf(little24(head + 4) + 1ull, little24(head + 7) + 1ull);
        } else if (std::memcmp(chunk, "VP8 ", 4) == 0 && facts.size.width == 0) {
            // A key frame: three bytes of frame tag, the start code, then
            // 14 bits of width and of height.
            if (length >= 10 && readExactly(read, at + 8, head, 10) && head[3] == 0x9D && head[4] == 0x01 &&
                head[5] == 0x2A)
                facts.size = sizeOf(little16(head + 6) & 0x3FFF, little16(head + 8) & 0x3FFF);
        } else if (std::memcmp(chunk, "VP8L", 4) == 0 && facts.size.width == 0) {
            if (length >= 5 && readExactly(read, at + 8, head, 5) && head[0] == 0x2F) {
                const std::uint32_t bits = little32(head + 1);
                // Width less one is in the low 14 bits and height less one in the next 14:
                // 0x77C27F gives 639 and 479, so 640 x 480.
                facts.size = sizeOf((bits & 0x3FFF) + 1ull, ((bits >> 14) & 0x3FFF) + 1ull);
            }
        } else if (std::memcmp(chunk, "EXIF", 4) == 0) {
            facts.orientation = exifBlockOrientation(read, at + 8, length);
            return;
        }
        // RIFF pads odd chunks to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
}

void readTiff(const ReadAt& read, PictureFacts& facts) {
    Ifd0 ifd;
    // Offsets in a TIFF file count from its start, hence base 0.
    if (!readIfd0(read, 0, kNoLimit, ifd)) return;
    facts.size = sizeOf(ifd.width, ifd.height);
    facts.orientation = validOrientation(ifd.orientation);
}

}  // namespace

int tiffOrientation(const ReadAt& read, std::uint64_t base, std::uint64_t length) {
    Ifd0 ifd;
    // A block without the tag also gives 1, the value Ifd0 starts with.
    return readIfd0(read, base, length, ifd) ? validOrientation(ifd.orientation) : 1;
}

PictureFacts readPictureFacts(const ReadAt& read) {
    PictureFacts facts;
    // 26 bytes reach the end of a BMP's height field, the furthest that is read from here.
    std::uint8_t magic[26] = {};
    const std::size_t got = read(0, magic, sizeof magic);
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
        facts.format = Format::Jpeg;
        readJpeg(read, facts);
    } else if (got >= 8 && std::memcmp(magic, "\x89PNG\r\n\x1A\n", 8) == 0) {
        facts.format = Format::Png;
        readPng(read, facts);
    } else if (got >= 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WEBP", 4) == 0) {
        facts.format = Format::WebP;
        readWebp(read, facts);
    } else if (got >= 4 && (std::memcmp(magic, "II*\0", 4) == 0 || std::memcmp(magic, "MM\0*", 4) == 0)) {
        facts.format = Format::Tiff;
        readTiff(read, facts);
    } else if (got >= 10 && (std::memcmp(magic, "GIF87a", 6) == 0 || std::memcmp(magic, "GIF89a", 6) == 0)) {
        facts.format = Format::Gif;
        facts.size = sizeOf(little16(magic + 6), little16(magic + 8));
        facts.bytesPerPixel = 1;
    } else if (got >= 26 && magic[0] == 'B' && magic[1] == 'M') {
        facts.format = Format::Bmp;
        // An info header of 12 bytes is the old kind, with unsigned 16-bit edges.
        if (little32(magic + 14) == 12) {
            facts.size = sizeOf(little16(magic + 18), little16(magic + 20));
        } else {
            // A negative height is a top-down bitmap.
            const std::int64_t width = static_cast<std::int32_t>(little32(magic + 18));
            // Held in 64 bits so that negating the lowest 32-bit value can't overflow; sizeOf then
            // turns the resulting 2147483648 into 0 x 0.
            const std::int64_t height = static_cast<std::int32_t>(little32(magic + 22));
            if (width > 0 && height != 0) facts.size = sizeOf(width, height < 0 ? -height : height);
        }
    }
    return facts;
}

ReadAt readFromMemory(const std::uint8_t* data, std::size_t size) {
    // The pointer is captured, not the bytes, so data must outlive the returned ReadAt.
    return [data, size](std::uint64_t offset, std::uint8_t* into, std::size_t count) -> std::size_t {
        // Offsets taken from a file can lie far past the end; without this, size - offset would
        // wrap.
        if (offset >= size) return 0;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset));
        std::memcpy(into, data + offset, n);
        return n;
    };
}

}  // namespace imaging
