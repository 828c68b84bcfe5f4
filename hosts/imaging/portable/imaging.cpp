#include "imaging.h"

#include <algorithm>
#include <utility>

namespace imaging {

Size fitInside(int width, int height, int side) { return fitInto({width, height}, {side, side}); }

Size fitInto(Size picture, Size box) {
    const long long w = picture.width, h = picture.height;
    if (w <= box.width && h <= box.height) return picture;
    // Scaled by the smaller of box / picture on the two axes; the other
    // edge rounds to the nearest pixel and never below one.
    if (w * box.height >= h * box.width) {
        const int scaledHeight = static_cast<int>((h * box.width * 2 + w) / (2 * w));
        return {box.width, std::max(1, scaledHeight)};
    }
    const int scaledWidth = static_cast<int>((w * box.height * 2 + h) / (2 * h));
    return {std::max(1, scaledWidth), box.height};
}

Placement placeInSquare(Size fitted, int side) {
    return {(side - fitted.width) / 2, (side - fitted.height) / 2, fitted.width, fitted.height};
}

Size orientedSize(Size stored, int orientation) {
    return orientation >= 5 && orientation <= 8 ? Size{stored.height, stored.width} : stored;
}

std::vector<std::uint8_t> orientUpright(const std::vector<std::uint8_t>& rgb, Size stored, int orientation) {
    if (orientation < 2 || orientation > 8) return rgb;
    const Size upright = orientedSize(stored, orientation);
    const int w = stored.width, h = stored.height;
    std::vector<std::uint8_t> out(rgb.size());
    for (int y = 0; y < upright.height; ++y)
        for (int x = 0; x < upright.width; ++x) {
            // The stored pixel that shows at x, y of the upright picture.
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;                   // mirrored left to right
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;   // turned half round
                case 4: sy = h - 1 - y; break;                   // mirrored top to bottom
                case 5: sx = y; sy = x; break;                   // transposed
                case 6: sx = y; sy = h - 1 - x; break;           // to be turned clockwise
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;   // transversed
                case 8: sx = w - 1 - y; sy = x; break;           // to be turned anticlockwise
            }
            const std::uint8_t* from = &rgb[(static_cast<std::size_t>(sy) * w + sx) * 3];
            std::uint8_t* to = &out[(static_cast<std::size_t>(y) * upright.width + x) * 3];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    return out;
}

int reducedScaleDenominator(Size stored, Size fitted, int samples) {
    for (int denominator = 8; denominator > 1; denominator /= 2) {
        const long long width = (static_cast<long long>(stored.width) + denominator - 1) / denominator;
        const long long height = (static_cast<long long>(stored.height) + denominator - 1) / denominator;
        if (width >= static_cast<long long>(samples) * fitted.width &&
            height >= static_cast<long long>(samples) * fitted.height)
            return denominator;
    }
    return 1;
}

// Source index s spans [s * to, (s + 1) * to) and destination d spans
// [d * from, (d + 1) * from) on a common axis, to <= from: every source
// pixel meets one destination pixel or two neighbours.
std::vector<BoxScaler::Share> BoxScaler::shares(int from, int to) {
    std::vector<Share> result(static_cast<std::size_t>(from));
    for (int s = 0; s < from; ++s) {
        long long start = static_cast<long long>(s) * to;
        int first = static_cast<int>(start / from);
        long long boundary = static_cast<long long>(first + 1) * from;
        long long end = start + to;
        result[static_cast<std::size_t>(s)] = {first, static_cast<int>(std::min(boundary, end) - start)};
    }
    return result;
}

BoxScaler::BoxScaler(Size source, Size destination, Rgb background)
    : source_(source),
      destination_(destination),
      background_(background),
      columns_(shares(source.width, destination.width)),
      rows_(shares(source.height, destination.height)),
      rowSums_(static_cast<std::size_t>(destination.width) * 3 + 3),
      sums_(static_cast<std::size_t>(destination.width) * 3 * 2),
      result_(static_cast<std::size_t>(destination.width) * destination.height * 3) {}

void BoxScaler::addRows(const std::uint8_t* rows, int count, std::ptrdiff_t stride) {
    const int dw = destination_.width, dh = destination_.height;
    for (int r = 0; r < count && nextRow_ < source_.height; ++r, ++nextRow_) {
        const std::uint8_t* pixel = rows + r * stride;
        std::fill(rowSums_.begin(), rowSums_.end(), 0u);
        for (int x = 0; x < source_.width; ++x, pixel += 4) {
            std::uint32_t blue = pixel[0], green = pixel[1], red = pixel[2], alpha = pixel[3];
            if (alpha != 255) {
                std::uint32_t rest = 255 - alpha;
                blue = (blue * alpha + background_.blue * rest + 127) / 255;
                green = (green * alpha + background_.green * rest + 127) / 255;
                red = (red * alpha + background_.red * rest + 127) / 255;
            }
            const Share& share = columns_[static_cast<std::size_t>(x)];
            std::uint32_t* sum = &rowSums_[static_cast<std::size_t>(share.first) * 3];
            std::uint32_t w0 = static_cast<std::uint32_t>(share.weight), w1 = static_cast<std::uint32_t>(dw) - w0;
            sum[0] += red * w0;
            sum[1] += green * w0;
            sum[2] += blue * w0;
            if (w1) {
                sum[3] += red * w1;
                sum[4] += green * w1;
                sum[5] += blue * w1;
            }
        }
        const Share& share = rows_[static_cast<std::size_t>(nextRow_)];
        completeRowsBefore(share.first);
        std::uint64_t w0 = static_cast<std::uint64_t>(share.weight), w1 = static_cast<std::uint64_t>(dh) - w0;
        std::uint64_t* target = sums_.data();
        const std::size_t rowValues = static_cast<std::size_t>(dw) * 3;
        for (std::size_t i = 0; i < rowValues; ++i) target[i] += rowSums_[i] * w0;
        if (w1) {
            for (std::size_t i = 0; i < rowValues; ++i) target[rowValues + i] += rowSums_[i] * w1;
        }
    }
}

void BoxScaler::completeRowsBefore(int row) {
    const std::uint64_t divisor = static_cast<std::uint64_t>(source_.width) * source_.height;
    const std::size_t rowValues = static_cast<std::size_t>(destination_.width) * 3;
    for (; firstOpenRow_ < std::min(row, destination_.height); ++firstOpenRow_) {
        std::uint8_t* out = &result_[static_cast<std::size_t>(firstOpenRow_) * rowValues];
        for (std::size_t i = 0; i < rowValues; ++i) out[i] = static_cast<std::uint8_t>((sums_[i] + divisor / 2) / divisor);
        // The second open row becomes the first; the new second starts empty.
        std::copy(sums_.begin() + static_cast<std::ptrdiff_t>(rowValues), sums_.end(), sums_.begin());
        std::fill(sums_.begin() + static_cast<std::ptrdiff_t>(rowValues), sums_.end(), 0u);
    }
}

std::vector<std::uint8_t> BoxScaler::result() {
    completeRowsBefore(destination_.height);
    return std::move(result_);
}

std::uint8_t nearestEntry(const Palette& palette, int red, int green, int blue) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        int dr = red - palette[3 * i], dg = green - palette[3 * i + 1], db = blue - palette[3 * i + 2];
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return static_cast<std::uint8_t>(best);
}

namespace {

// Errors are carried in sixteenths; this rounds them back to whole levels.
int sixteenths(int value) { return value >= 0 ? (value + 8) / 16 : -((-value + 8) / 16); }

int clampLevel(int value) { return std::min(255, std::max(0, value)); }

}  // namespace

IndexImage ditherIntoSquare(const std::vector<std::uint8_t>& rgb, Placement placement, const Palette& palette) {
    IndexImage image;
    image.fill(kBackgroundIndex);
    const int width = placement.width;
    // One padding entry on each side so that the edges need no test.
    std::vector<int> current(static_cast<std::size_t>(width + 2) * 3), next(current.size());
    for (int y = 0; y < placement.height; ++y) {
        std::fill(next.begin(), next.end(), 0);
        const bool forward = (y % 2) == 0;
        const int step = forward ? 1 : -1;
        // The record keeps rows bottom first.
        std::uint8_t* row = &image[static_cast<std::size_t>(kSide - 1 - (placement.top + y)) * kSide + placement.left];
        for (int i = 0; i < width; ++i) {
            const int x = forward ? i : width - 1 - i;
            const std::uint8_t* source = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            int* error = &current[static_cast<std::size_t>(x + 1) * 3];
            int wanted[3];
            for (int c = 0; c < 3; ++c) wanted[c] = clampLevel(source[c] + sixteenths(error[c]));
            const std::uint8_t entry = nearestEntry(palette, wanted[0], wanted[1], wanted[2]);
            row[x] = entry;
            for (int c = 0; c < 3; ++c) {
                const int e = wanted[c] - palette[3 * entry + c];
                if (e == 0) continue;
                current[static_cast<std::size_t>(x + 1 + step) * 3 + c] += 7 * e;
                next[static_cast<std::size_t>(x + 1 - step) * 3 + c] += 3 * e;
                next[static_cast<std::size_t>(x + 1) * 3 + c] += 5 * e;
                next[static_cast<std::size_t>(x + 1 + step) * 3 + c] += e;
            }
        }
        current.swap(next);
    }
    return image;
}

}  // namespace imaging
