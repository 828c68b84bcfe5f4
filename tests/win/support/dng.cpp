/*
 * Builds a small DNG in memory: an eight-byte TIFF header, the first directory, then, when there
 * is a preview, the sensor's directory and the preview, and last the photosites. Entries are
 * gathered as tag, type, count and value bytes, then sorted and serialised for a given file
 * offset. Since directories hold offsets to data that comes after them, they are serialised once
 * with zero offsets to learn their sizes and again with the real ones.
 */
#include "dng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace dng {
namespace {

// Shifting rather than copying memory fixes the byte order whatever the host's: 1000, or 0x3E8,
// goes out as E8 03 00 00.
void putLittle32(Bytes& to, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) to.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A little-endian TIFF directory entry and its value.
struct TiffEntry {
    std::uint16_t tag, type;
    std::uint32_t count;
    Bytes value;
};

TiffEntry tiffShorts(std::uint16_t tag, std::initializer_list<unsigned> values) {
    TiffEntry e{tag, 3, static_cast<std::uint32_t>(values.size()), {}};
    for (unsigned v : values) {
        e.value.push_back(static_cast<std::uint8_t>(v));
        e.value.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return e;
}
TiffEntry tiffLongs(std::uint16_t tag, std::initializer_list<std::uint32_t> values) {
    TiffEntry e{tag, 4, static_cast<std::uint32_t>(values.size()), {}};
    for (std::uint32_t v : values) putLittle32(e.value, v);
    return e;
}
TiffEntry tiffBytes(std::uint16_t tag, std::initializer_list<std::uint8_t> values) {
    return {tag, 1, static_cast<std::uint32_t>(values.size()), Bytes(values)};
}
TiffEntry tiffText(std::uint16_t tag, const char* text) {
    // The terminating zero belongs to both the count and the value, as TIFF asks: "glim" is five
    // bytes, one too many to stand inside the entry.
    return {tag, 2, static_cast<std::uint32_t>(std::strlen(text) + 1), Bytes(text, text + std::strlen(text) + 1)};
}
// Signed rationals, each given as a thousandth.
TiffEntry tiffThousandths(std::uint16_t tag, std::initializer_list<int> values) {
    TiffEntry e{tag, 10, static_cast<std::uint32_t>(values.size()), {}};
    for (int v : values) {
        putLittle32(e.value, static_cast<std::uint32_t>(v));
        putLittle32(e.value, 1000);
    }
    return e;
}

// The directory at offset at: its entries in tag order, then the values
// longer than four bytes.
Bytes tiffDirectory(std::vector<TiffEntry> entries, std::uint32_t at) {
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    Bytes out, values;
    // Past the two-byte entry count, twelve bytes an entry and the four-byte link to the next
    // directory. Two entries at offset 8 put the first long value at 8 + 2 + 24 + 4 = 38.
    const std::uint32_t valuesAt = at + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
    out.insert(out.end(), {static_cast<std::uint8_t>(entries.size()), static_cast<std::uint8_t>(entries.size() >> 8)});
    for (const TiffEntry& e : entries) {
        out.insert(out.end(), {static_cast<std::uint8_t>(e.tag), static_cast<std::uint8_t>(e.tag >> 8),
                               static_cast<std::uint8_t>(e.type), 0});
        putLittle32(out, e.count);
        // Up to four bytes, the value itself takes the place of the offset, with zeros after it. A
        // reader decides by the same size, so the limit must stay four.
        if (e.value.size() <= 4) {
            Bytes padded = e.value;
            padded.resize(4, 0);
            out.insert(out.end(), padded.begin(), padded.end());
        } else {
            putLittle32(out, valuesAt + static_cast<std::uint32_t>(values.size()));
            values.insert(values.end(), e.value.begin(), e.value.end());
            // Keeps the next value on an even offset, as TIFF requires; this works because
            // valuesAt is even whenever at is.
            if (values.size() & 1) values.push_back(0);
        }
    }
    putLittle32(out, 0);
    out.insert(out.end(), values.begin(), values.end());
    return out;
}

// The JPEG's own size, from its frame header, found by walking the
// segments: the bytes FF C0 may as well stand inside its EXIF data.
imaging::Size jpegSize(const Bytes& jpeg) {
    std::size_t at = 2;
    while (at + 9 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        // Baseline, extended and progressive frames. The height stands before the width in the
        // segment, so the later pair of bytes is returned first.
        if (marker >= 0xC0 && marker <= 0xC2)
            return {jpeg[at + 7] << 8 | jpeg[at + 8], jpeg[at + 5] << 8 | jpeg[at + 6]};
        // The segment's length counts its own two bytes but not the marker's, hence the 2: a
        // length of 16 at offset 2 leads to offset 20.
        at += 2 + static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return {0, 0};
}

}  // namespace

Bytes photositesOf(imaging::Size stored, const std::function<imaging::Rgb(int x, int y)>& colourAt) {
    // One power per possible channel value instead of one per pixel; 255 maps to 65535, the white
    // level that file() writes in tag 50717.
    std::array<unsigned, 256> linear;
    for (int v = 0; v < 256; ++v)
        linear[v] = static_cast<unsigned>(std::lround(65535 * std::pow((v / 255.0 + 0.055) / 1.055, 2.4)));
    Bytes photosites(static_cast<std::size_t>(stored.width) * stored.height * 2);
    std::uint8_t* photosite = photosites.data();
    for (int y = 0; y < stored.height; ++y)
        for (int x = 0; x < stored.width; ++x, photosite += 2) {
            const imaging::Rgb c = colourAt(x, y);
            // Gives 0 at even row and column, 3 at odd row and column, and 1 or 2 for the greens.
            // The pattern 0, 1, 1, 2 in tag 33422 says the same and must change with it.
            const int filter = (y & 1) * 2 + (x & 1);   // R G / G B
            const unsigned v = linear[filter == 0 ? c.red : filter == 3 ? c.blue : c.green];
            photosite[0] = static_cast<std::uint8_t>(v);
            photosite[1] = static_cast<std::uint8_t>(v >> 8);
        }
    return photosites;
}

Bytes file(const Contents& contents) {
    const bool bitmap = contents.previewBitmap.width > 0;
    const Bytes& preview = bitmap ? contents.previewPixels : contents.previewJpeg;
    const bool withPreview = !preview.empty();
    const imaging::Size sensor = contents.sensor;

    auto sensorEntries = [&](std::uint32_t dataAt) {
        return std::vector<TiffEntry>{
            tiffLongs(254, {0}), tiffLongs(256, {static_cast<std::uint32_t>(sensor.width)}),
            tiffLongs(257, {static_cast<std::uint32_t>(sensor.height)}), tiffShorts(258, {16}), tiffShorts(259, {1}),
            tiffShorts(262, {32803}), tiffLongs(273, {dataAt}), tiffShorts(277, {1}),
            tiffLongs(278, {static_cast<std::uint32_t>(sensor.height)}),
            tiffLongs(279, {static_cast<std::uint32_t>(contents.photosites.size())}), tiffShorts(284, {1}),
            tiffShorts(33421, {2, 2}), tiffBytes(33422, {0, 1, 1, 2}), tiffShorts(50714, {0}), tiffLongs(50717, {65535})};
    };
    auto cameraEntries = [&] {
        return std::vector<TiffEntry>{
            tiffText(271, "glim"), tiffText(272, "test camera"),
            tiffShorts(274, {static_cast<unsigned>(contents.orientation)}), tiffBytes(50706, {1, 4, 0, 0}),
            tiffText(50708, "glim test camera"),
            // XYZ to linear sRGB under D65: the camera sees in sRGB.
            tiffThousandths(50721, {3241, -1537, -499, -969, 1876, 42, 56, -204, 1057}),
            tiffThousandths(50728, {1000, 1000, 1000}), tiffShorts(50778, {21})};
    };
    // IFD0, then the sensor's directory, then the preview and the sensor's data.
    auto ifd0Entries = [&](std::uint32_t subIfdAt, std::uint32_t previewAt, std::uint32_t sensorAt) {
        std::vector<TiffEntry> entries = cameraEntries();
        std::vector<TiffEntry> own;
        if (withPreview) {
            own = {tiffLongs(254, {1}),
                   tiffLongs(256, {static_cast<std::uint32_t>(contents.previewBitmap.width)}),
                   tiffLongs(257, {static_cast<std::uint32_t>(contents.previewBitmap.height)}),
                   tiffShorts(258, {8, 8, 8}), tiffShorts(259, {bitmap ? 1u : 7u}), tiffShorts(262, {bitmap ? 2u : 6u}),
                   tiffLongs(273, {previewAt}), tiffShorts(277, {3}), tiffLongs(278, {65535}),
                   tiffLongs(279, {static_cast<std::uint32_t>(preview.size())}), tiffShorts(284, {1}),
                   tiffLongs(330, {subIfdAt})};
            // The entries must state the JPEG's own size; own[1] and own[2] are the width and
            // height by their place in the list above.
            if (!bitmap) {
                const imaging::Size size = jpegSize(preview);
                own[1] = tiffLongs(256, {static_cast<std::uint32_t>(size.width)});
                own[2] = tiffLongs(257, {static_cast<std::uint32_t>(size.height)});
            }
        } else {
            own = sensorEntries(sensorAt);
        }
        entries.insert(entries.end(), own.begin(), own.end());
        return entries;
    };
    // A trial run for the size alone. The offsets can be zero because each is a single long stored
    // inside its entry, so their values do not alter the length.
    const std::uint32_t ifd0Size = static_cast<std::uint32_t>(tiffDirectory(ifd0Entries(0, 0, 0), 8).size());
    const std::uint32_t subIfdAt = 8 + ifd0Size;
    const std::uint32_t subIfdSize = withPreview ? static_cast<std::uint32_t>(tiffDirectory(sensorEntries(0), subIfdAt).size()) : 0;
    const std::uint32_t previewAt = subIfdAt + subIfdSize;
    // Without a preview, the sub-directory and the preview both count zero bytes, so this falls to
    // 8 + ifd0Size, right after the first directory.
    const std::uint32_t sensorAt = previewAt + static_cast<std::uint32_t>(preview.size());
    Bytes out = {'I', 'I', 42, 0};
    putLittle32(out, 8);
    const Bytes ifd0 = tiffDirectory(ifd0Entries(subIfdAt, previewAt, sensorAt), 8);
    out.insert(out.end(), ifd0.begin(), ifd0.end());
    if (withPreview) {
        const Bytes subIfd = tiffDirectory(sensorEntries(sensorAt), subIfdAt);
        out.insert(out.end(), subIfd.begin(), subIfd.end());
        out.insert(out.end(), preview.begin(), preview.end());
    }
    out.insert(out.end(), contents.photosites.begin(), contents.photosites.end());
    return out;
}

}  // namespace dng
