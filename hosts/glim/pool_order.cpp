#include "pool_order.h"

#include <algorithm>
#include <numeric>

#include "formats.h"

namespace glimcommand {

namespace {

// Nanoseconds per pixel and per file byte, measured with glim under Wine
// on one thread, per picture, on mate-backgrounds and on 100 large
// photographs (JPEG), and with the bundled libwebp's own dwebp -scale
// (WebP).  JPEG and WebP are decoded at a reduced scale, the JPEG figures
// holding for progressive files too, whose first scans alone are read.
// What the imaging component decodes is decoded whole and then averaged:
// the pixels weigh most, so a flat 9-megapixel PNG of 90 KB, some 200 ms,
// goes before a 1 MB JPEG of 20 ms.  Only the ratios matter.
struct Rate {
    double perPixel, perByte;
};
constexpr Rate kJpeg{2, 10};
constexpr Rate kWebP{3, 65};
constexpr Rate kWholePicture{28, 0};   // PNG, GIF, BMP, TIFF
// Where the size is not known: the median of those JPEG photographs.
constexpr Rate kBytesOnly{0, 25};

Rate rateOf(const imaging::PictureFacts& facts) {
    if (facts.size.width <= 0 || facts.size.height <= 0) return kBytesOnly;
    switch (facts.format) {
    case imaging::Format::Jpeg: return kJpeg;
    case imaging::Format::WebP: return kWebP;
    case imaging::Format::Png:
    case imaging::Format::Gif:
    case imaging::Format::Bmp:
    case imaging::Format::Tiff: return kWholePicture;
    case imaging::Format::Unknown: break;
    }
    return kBytesOnly;
}

}  // namespace

double expectedCost(const imaging::PictureFacts& facts, std::uint64_t fileBytes) {
    const Rate rate = rateOf(facts);
    const double pixels = static_cast<double>(std::max(0, facts.size.width)) * std::max(0, facts.size.height);
    return rate.perPixel * pixels + rate.perByte * static_cast<double>(fileBytes);
}

bool costFromBytesAlone(const std::string& path) { return imaging::namesJpeg(path); }

std::vector<std::size_t> costliestFirst(const std::vector<double>& costs) {
    std::vector<std::size_t> order(costs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });
    return order;
}

bool Turns::mayTake(std::size_t waiting) const {
    return waiting < ahead_ && (!again_.empty() || next_ < order_.size());
}

std::size_t Turns::take() {
    if (!again_.empty()) {
        const std::size_t index = again_.front();
        again_.pop_front();
        return index;
    }
    return order_[next_++];
}

}  // namespace glimcommand
