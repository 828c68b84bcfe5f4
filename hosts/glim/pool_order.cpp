#include "pool_order.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace glimcommand {

namespace {

// The bytes read so far; every read checks that it stays inside them.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t count) : data_(data), count_(count) {}

    bool has(std::size_t offset, std::size_t length) const { return offset <= count_ && length <= count_ - offset; }
    bool matches(std::size_t offset, const char* text) const {
        const std::size_t length = std::strlen(text);
        return has(offset, length) && std::memcmp(data_ + offset, text, length) == 0;
    }
    std::uint8_t at(std::size_t offset) const { return data_[offset]; }
    std::uint32_t big16(std::size_t o) const { return static_cast<std::uint32_t>(data_[o] << 8 | data_[o + 1]); }
    std::uint32_t big32(std::size_t o) const { return big16(o) << 16 | big16(o + 2); }
    std::uint32_t little16(std::size_t o) const { return static_cast<std::uint32_t>(data_[o] | data_[o + 1] << 8); }
    std::uint32_t little24(std::size_t o) const { return little16(o) | static_cast<std::uint32_t>(data_[o + 2]) << 16; }
    std::uint32_t little32(std::size_t o) const { return little16(o) | little16(o + 2) << 16; }

private:
    const std::uint8_t* data_;
    std::size_t count_;
};

PictureHeader sized(PictureFormat format, std::uint32_t width, std::uint32_t height) {
    PictureHeader header;
    header.format = format;
    header.width = width;
    header.height = height;
    return header;
}

bool isFrameMarker(std::uint8_t marker) {
    // Start of frame: C0 to CF but for C4 (Huffman tables), C8 (reserved)
    // and CC (arithmetic conditioning).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The frame header follows the segments before it, each with its length.
PictureHeader jpegHeader(const Bytes& b) {
    std::size_t at = 2;
    for (;;) {
        if (!b.has(at, 2) || b.at(at) != 0xFF) return sized(PictureFormat::Jpeg, 0, 0);
        while (b.has(at + 1, 1) && b.at(at + 1) == 0xFF) ++at;   // fill bytes
        if (!b.has(at, 4)) return sized(PictureFormat::Jpeg, 0, 0);
        const std::uint8_t marker = b.at(at + 1);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {   // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return sized(PictureFormat::Jpeg, 0, 0);   // no frame before the scan
        if (isFrameMarker(marker)) {
            if (!b.has(at + 4, 5)) return sized(PictureFormat::Jpeg, 0, 0);
            PictureHeader header = sized(PictureFormat::Jpeg, b.big16(at + 7), b.big16(at + 5));
            header.progressive = (marker & 0x03) == 0x02;   // C2, C6, CA, CE
            return header;
        }
        const std::uint32_t length = b.big16(at + 2);
        if (length < 2) return sized(PictureFormat::Jpeg, 0, 0);
        at += 2 + length;
    }
}

PictureHeader webpHeader(const Bytes& b) {
    if (b.matches(12, "VP8 ") && b.has(26, 4) && b.at(23) == 0x9D && b.at(24) == 0x01 && b.at(25) == 0x2A)
        return sized(PictureFormat::WebP, b.little16(26) & 0x3FFF, b.little16(28) & 0x3FFF);
    if (b.matches(12, "VP8L") && b.has(21, 4) && b.at(20) == 0x2F) {
        const std::uint32_t bits = b.little32(21);
        return sized(PictureFormat::WebP, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (b.matches(12, "VP8X") && b.has(24, 6)) return sized(PictureFormat::WebP, b.little24(24) + 1, b.little24(27) + 1);
    return sized(PictureFormat::WebP, 0, 0);
}

PictureHeader bmpHeader(const Bytes& b) {
    if (!b.has(14, 4)) return sized(PictureFormat::Bmp, 0, 0);
    if (b.little32(14) == 12) {   // the old core header: 16-bit sizes
        if (!b.has(18, 4)) return sized(PictureFormat::Bmp, 0, 0);
        return sized(PictureFormat::Bmp, b.little16(18), b.little16(20));
    }
    if (!b.has(18, 8)) return sized(PictureFormat::Bmp, 0, 0);
    // Negative widths are invalid and negative heights mean top-down rows:
    // the magnitude is the size either way.
    const auto magnitude = [](std::uint32_t v) { return v & 0x80000000u ? 0u - v : v; };
    return sized(PictureFormat::Bmp, magnitude(b.little32(18)), magnitude(b.little32(22)));
}

}  // namespace

PictureHeader readHeader(const std::uint8_t* bytes, std::size_t count) {
    const Bytes b(bytes, count);
    if (b.has(0, 3) && b.at(0) == 0xFF && b.at(1) == 0xD8 && b.at(2) == 0xFF) return jpegHeader(b);
    if (b.matches(0, "\x89PNG\r\n\x1a\n")) {
        if (!b.matches(12, "IHDR") || !b.has(16, 8)) return sized(PictureFormat::Png, 0, 0);
        return sized(PictureFormat::Png, b.big32(16), b.big32(20));
    }
    if (b.matches(0, "GIF87a") || b.matches(0, "GIF89a")) {
        if (!b.has(6, 4)) return sized(PictureFormat::Gif, 0, 0);
        return sized(PictureFormat::Gif, b.little16(6), b.little16(8));
    }
    if (b.matches(0, "RIFF") && b.matches(8, "WEBP")) return webpHeader(b);
    if (b.matches(0, "BM")) return bmpHeader(b);
    return PictureHeader{};
}

// Nanoseconds per pixel and per file byte, measured on one core with the
// bundled libraries' own tools at a 96-pixel thumbnail's scale (djpeg
// -scale 1/8, dwebp -scale) and with glim itself under Wine for the
// formats the imaging component decodes at full size and the box filter
// then averages.  Only their ratios matter: they put a flat 9-megapixel PNG
// of 90 KB, which takes the component some 190 ms, before a 1 MB JPEG that
// the bundled decoder reads in 15 ms.
struct Rate {
    double perPixel, perByte;
};
constexpr Rate kBaselineJpeg{1.5, 9};
constexpr Rate kProgressiveJpeg{9, 25};
constexpr Rate kWebP{3, 65};
constexpr Rate kFullSize{22, 0};    // PNG, GIF, BMP
constexpr Rate kSizeUnknown{0, 25};

Rate rateOf(const PictureHeader& header) {
    if (header.width == 0 || header.height == 0) return kSizeUnknown;
    switch (header.format) {
    case PictureFormat::Jpeg: return header.progressive ? kProgressiveJpeg : kBaselineJpeg;
    case PictureFormat::WebP: return kWebP;
    case PictureFormat::Png:
    case PictureFormat::Gif:
    case PictureFormat::Bmp: return kFullSize;
    case PictureFormat::Unknown: break;
    }
    return kSizeUnknown;
}

double expectedCost(const PictureHeader& header, std::uint64_t fileBytes) {
    const Rate rate = rateOf(header);
    const double pixels = static_cast<double>(header.width) * header.height;
    return rate.perPixel * pixels + rate.perByte * static_cast<double>(fileBytes);
}

std::vector<std::size_t> costliestFirst(const std::vector<double>& costs) {
    std::vector<std::size_t> order(costs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });
    return order;
}

}  // namespace glimcommand
