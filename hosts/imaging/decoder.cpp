#include "decoder.h"

#include <cstdio>

namespace imaging {

namespace {

// Pictures beyond this are refused before their pixels are asked for: the
// 32-bit address space would not hold many of them at once.
constexpr unsigned long long kLargestPixels = 100ull * 1000 * 1000;

Rgb backgroundColour(const Palette& palette) {
    return {palette[3 * kBackgroundIndex], palette[3 * kBackgroundIndex + 1], palette[3 * kBackgroundIndex + 2]};
}

}  // namespace

// The one place that picks a decoder for a file.  The Windows Imaging
// Component reads every format the hosts list; a format given a decoder of
// its own is opened by that decoder here, before the component is asked.
Opened Decoder::open(const std::string& path) { return openThroughWic(wic_, path); }

Rendered Decoder::render(const std::string& path, const Palette& palette) {
    Rendered out;
    Opened opened = open(path);
    if (!opened.source) {
        out.reason = opened.reason;
        return out;
    }
    Source& source = *opened.source;
    out.original = source.size();
    const unsigned long long pixels = static_cast<unsigned long long>(out.original.width) * out.original.height;
    if (out.original.width <= 0 || out.original.height <= 0 || pixels > kLargestPixels) {
        char text[96];
        std::snprintf(text, sizeof text, "a picture of %d x %d pixels is beyond what is decoded", out.original.width,
                      out.original.height);
        out.reason = text;
        return out;
    }
    const Size fitted = fitInside(out.original.width, out.original.height, kSide);
    const Placement placement = placeInSquare(fitted, kSide);
    const Rgb background = backgroundColour(palette);

    std::vector<std::uint8_t> reducedPixels;
    Size reduced{};
    if (source.decodeReduced(fitted, reducedPixels, reduced)) {
        BoxScaler scaler(reduced, fitted, background);
        scaler.addRows(reducedPixels.data(), reduced.height, static_cast<std::ptrdiff_t>(reduced.width) * 4);
        out.image = ditherIntoSquare(scaler.result(), placement, palette);
        out.scaledDecoding = true;
        out.ok = true;
        return out;
    }
    BoxScaler scaler(out.original, fitted, background);
    out.reason = source.decodeInto(scaler);
    if (!out.reason.empty()) return out;
    out.image = ditherIntoSquare(scaler.result(), placement, palette);
    out.ok = true;
    return out;
}

}  // namespace imaging
