// The thumbnail record and cache slot layouts, and the two fixed tables.
// Portable: no Windows header, so it builds and is tested natively too.
#ifndef GLIM_CORE_RECORD_H
#define GLIM_CORE_RECORD_H

#include <cstddef>
#include <cstdint>

namespace glim {

// THUMBNAIL: packed, little-endian, the same in memory and in a .GLM file.
constexpr std::size_t kIdOffset = 0;
constexpr std::size_t kIdSize = 4;
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kCommentsOffset = 6;
constexpr std::size_t kKeywordsOffset = 135;
constexpr std::size_t kTextSize = 129;
constexpr std::size_t kBitmapOffset = 264;
constexpr std::size_t kImageSide = 96;
constexpr std::size_t kBitmapSize = kImageSide * kImageSide;
constexpr std::size_t kRecordSize = kBitmapOffset + kBitmapSize;  // 9480

// CACHETHUMBNAIL: a record followed by its key of at most 8 characters.
constexpr std::size_t kSlotKeyOffset = kRecordSize;
constexpr std::size_t kSlotKeySize = 9;
constexpr std::size_t kSlotSize = kRecordSize + kSlotKeySize;  // 9489

constexpr std::uint16_t kCurrentVersion = 0x0101;
constexpr std::uint16_t kOldVersion = 0x0100;
constexpr char kRecordId[kIdSize] = {'G', 'L', 'I', 'M'};

constexpr std::size_t kPaletteEntries = 256;
constexpr std::size_t kPaletteBytes = 3 * kPaletteEntries;

// Entry at an old-format pixel value: the current pixel value for it.
extern const std::uint8_t (&oldthumbremap)[256];

// The 3-3-2 colour cube, red, green, blue per entry.
extern const std::uint8_t (&thumbnailpalette)[kPaletteBytes];

std::uint16_t recordVersion(const void* record);

// All four identifier bytes equal "GLIM".
bool hasRecordId(const void* record);

// Writes the current version, then the identifier.
void stampRecord(void* record);

// A record just read from a file: a version-0x0100 record has its pixels
// converted through oldthumbremap (its version word stays 0x0100).  True
// when it then carries the identifier and may be used.
bool decodeFileRecord(void* record);

}  // namespace glim

#endif
