#include "record.h"

#include <cstring>

namespace glim {
namespace {

// Old records used a 6 x 7 x 6 colour cube, entry r + 6g + 42b; the levels
// below are where each of its steps lands in the current 8 x 8 x 4 cube.
// The five values past the cube (251 to 255) were fixed colours.
constexpr std::uint8_t kOldRed[6] = {0, 2, 4, 5, 6, 7};
constexpr std::uint8_t kOldGreen[7] = {0, 1, 2, 4, 5, 6, 7};
constexpr std::uint8_t kOldBlue[6] = {0, 1, 2, 2, 3, 3};
constexpr std::uint8_t kOldFixed[5] = {0x49, 0x6D, 0x92, 0xB6, 0xFF};

struct RemapTable {
    std::uint8_t value[256];
    constexpr RemapTable() : value() {
        for (int old = 0; old < 251; ++old) {
            int red = old % 6, green = (old / 6) % 7, blue = old / 42;
            value[old] = static_cast<std::uint8_t>(32 * kOldRed[red] + 4 * kOldGreen[green] + kOldBlue[blue]);
        }
        for (int old = 251; old < 256; ++old) value[old] = kOldFixed[old - 251];
    }
};

// Red and green: 255 * level / 7 rounded to nearest; blue: 85 * level.
struct PaletteTable {
    std::uint8_t value[kPaletteBytes];
    constexpr PaletteTable() : value() {
        for (int i = 0; i < 256; ++i) {
            value[3 * i + 0] = static_cast<std::uint8_t>((255 * (i >> 5) + 3) / 7);
            value[3 * i + 1] = static_cast<std::uint8_t>((255 * ((i >> 2) & 7) + 3) / 7);
            value[3 * i + 2] = static_cast<std::uint8_t>(85 * (i & 3));
        }
    }
};

constexpr RemapTable kRemap;
constexpr PaletteTable kPalette;

}  // namespace

const std::uint8_t (&oldthumbremap)[256] = kRemap.value;
const std::uint8_t (&thumbnailpalette)[kPaletteBytes] = kPalette.value;

std::uint16_t recordVersion(const void* record) {
    const auto* bytes = static_cast<const std::uint8_t*>(record) + kVersionOffset;
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool hasRecordId(const void* record) {
    return std::memcmp(static_cast<const std::uint8_t*>(record) + kIdOffset, kRecordId, kIdSize) == 0;
}

void stampRecord(void* record) {
    auto* bytes = static_cast<std::uint8_t*>(record);
    bytes[kVersionOffset] = kCurrentVersion & 0xFF;
    bytes[kVersionOffset + 1] = kCurrentVersion >> 8;
    std::memcpy(bytes + kIdOffset, kRecordId, kIdSize);
}

bool decodeFileRecord(void* record) {
    if (recordVersion(record) == kOldVersion) {
        auto* pixel = static_cast<std::uint8_t*>(record) + kBitmapOffset;
        for (std::size_t i = 0; i < kBitmapSize; ++i) pixel[i] = oldthumbremap[pixel[i]];
    }
    return hasRecordId(record);
}

}  // namespace glim
