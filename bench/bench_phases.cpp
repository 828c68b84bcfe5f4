// Where a thumbnail's time goes, phase by phase, on one thread: for each
// picture given, the whole render (decode, area average, orientation,
// diffusion onto the palette), the diffusion alone on the picture's fitted
// image, and the area average alone fed rows of the size its decoder hands
// over (the stored size reduced as a JPEG is reduced, otherwise whole).
// The decoder's own share is what is left.  Best of the rounds per picture,
// summed over the pictures.
//   bench_phases [--rounds N] PICTURE...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clock.h"
#include "glim32.h"
#include "decoder.h"
#include "facts.h"
#include "file.h"
#include "formats.h"
#include "imaging.h"

namespace {

constexpr imaging::Rgb kBackground{182, 182, 170};

template <typename Work>
double bestOf(int rounds, Work work) {
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const double start = nowSeconds();
        work();
        best = std::min(best, nowSeconds() - start);
    }
    return best;
}

// The size the picture's decoder hands to the area average.
imaging::Size decodedSize(const std::string& path, imaging::Size stored, imaging::Size fitted) {
    if (imaging::bundledDecoderOf(path) != imaging::BundledDecoder::Jpeg) return stored;
    const int d = imaging::reducedScaleDenominator(stored, fitted, imaging::kThumbnailSamples);
    return {(stored.width + d - 1) / d, (stored.height + d - 1) / d};
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--rounds") == 0) {
        rounds = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench_phases [--rounds N] PICTURE...\n");
        return 2;
    }
    imaging::Palette palette;
    const BYTE* library = GLIMGetPalette(nullptr);
    std::memcpy(palette.data(), library, palette.size());

    imaging::Decoder decoder;
    double render = 0, dither = 0, box = 0, boxPortable = 0;
    long long boxPixels = 0, ditherPixels = 0;
    int pictures = 0;
    for (int i = first; i < argc; ++i) {
        const std::string path = argv[i];
        imaging::Rendered rendered;
        const double renderSeconds = bestOf(rounds, [&] { rendered = decoder.render(path, palette); });
        if (!rendered.ok) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), rendered.reason.c_str());
            continue;
        }
        ++pictures;
        render += renderSeconds;

        const imaging::Size fitted = imaging::fitInside(rendered.original.width, rendered.original.height, imaging::kSide);
        const imaging::Placement placement = imaging::placeInSquare(fitted, imaging::kSide);
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(fitted.width) * fitted.height * 3);
        for (std::size_t k = 0; k < rgb.size(); ++k) rgb[k] = static_cast<std::uint8_t>(k * 2654435761u >> 24);
        constexpr int kRepeats = 20;
        dither += bestOf(rounds, [&] {
                      for (int r = 0; r < kRepeats; ++r) imaging::ditherIntoSquare(rgb, placement, palette);
                  }) / kRepeats;
        ditherPixels += static_cast<long long>(fitted.width) * fitted.height;

        // As stored: the decoder scales before the picture is turned upright.
        const imaging::Size stored = imaging::orientedSize(rendered.original, rendered.orientation);
        const imaging::Size fittedAsStored = imaging::orientedSize(fitted, rendered.orientation);
        const imaging::Size decoded = decodedSize(path, stored, fittedAsStored);
        constexpr int kStrip = 32;
        std::vector<std::uint8_t> strip(static_cast<std::size_t>(decoded.width) * 4 * kStrip);
        for (std::size_t k = 0; k < strip.size(); ++k)
            strip[k] = (k & 3) == 3 ? 255 : static_cast<std::uint8_t>(k * 2654435761u >> 24);
        auto average = [&](imaging::Summing summing) {
            return bestOf(rounds, [&] {
                imaging::BoxScaler scaler(decoded, fittedAsStored, kBackground, summing);
                for (int y = 0; y < decoded.height; y += kStrip)
                    scaler.addRows(strip.data(), std::min(kStrip, decoded.height - y), decoded.width * 4);
                scaler.result();
            });
        };
        box += average(imaging::fastestSumming());
        boxPortable += average(imaging::Summing::Portable);
        boxPixels += static_cast<long long>(decoded.width) * decoded.height;
    }
    if (pictures == 0) return 1;
    std::printf("%d pictures, best of %d rounds each, one thread\n", pictures, rounds);
    std::printf("%-44s %10s %12s %9s\n", "phase", "ms total", "ms a picture", "ns/pixel");
    std::printf("%-44s %10.1f %12.2f\n", "render (all phases)", render * 1e3, render * 1e3 / pictures);
    std::printf("%-44s %10.1f %12.2f %9.2f\n", imaging::fastestSumming() == imaging::Summing::Wide ? "area average of the decoded rows (SSE2)" : "area average of the decoded rows", box * 1e3, box * 1e3 / pictures,
                box * 1e9 / static_cast<double>(boxPixels));
    std::printf("%-44s %10.1f %12.2f %9.2f\n", "  the same summed in plain integers", boxPortable * 1e3,
                boxPortable * 1e3 / pictures, boxPortable * 1e9 / static_cast<double>(boxPixels));
    std::printf("%-44s %10.1f %12.2f %9.2f\n", "diffusion onto the palette", dither * 1e3, dither * 1e3 / pictures,
                dither * 1e9 / static_cast<double>(ditherPixels));
    std::printf("%-44s %10.1f %12.2f\n", "decoder and the rest", (render - box - dither) * 1e3,
                (render - box - dither) * 1e3 / pictures);
    return 0;
}
