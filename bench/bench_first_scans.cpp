// What stopping after a progressive JPEG's first scans costs in quality
// and saves in time: each picture given is decoded by the hosts' JPEG
// decoder at 1/8 from its first scans and from all of them, both
// area-averaged to the thumbnail's fitted size; the two images are
// compared (PSNR over red, green and blue, and the largest difference of
// a level) and each decode timed (the best of the rounds).
//   bench_first_scans PICTURE.jpg...
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "clock.h"
#include "file.h"
#include "imaging.h"
#include "jpeg.h"

namespace {

constexpr int kRounds = 5;
constexpr imaging::Rgb kBackground{182, 182, 170};

struct Decode {
    std::vector<std::uint8_t> rgb;
    std::string problem;
    double seconds = 1e9;
    bool reduced = false;
};

Decode decode(const std::string& path, imaging::ProgressiveScans scans, imaging::Size& stored, imaging::Size& fitted) {
    Decode result;
    for (int round = 0; round < kRounds; ++round) {
        const double start = nowSeconds();
        imaging::InputFile file(path);
        imaging::Opened opened = imaging::openJpeg(file, scans);
        if (!opened.source) {
            result.problem = opened.reason;
            return result;
        }
        stored = opened.source->size();
        fitted = imaging::fitInside(stored.width, stored.height, imaging::kSide);
        imaging::Scaled scaled = opened.source->scaleTo(fitted, imaging::kThumbnailSamples, kBackground, imaging::StopFlag::never());
        result.seconds = std::min(result.seconds, nowSeconds() - start);
        if (scaled.rgb.empty()) {
            result.problem = scaled.reason;
            return result;
        }
        result.rgb = scaled.rgb;
        result.reduced = scaled.reduced;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_first_scans PICTURE.jpg...\n");
        return 2;
    }
    std::printf("%-36s %11s %9s %9s %9s %8s\n", "picture", "size", "first ms", "all ms", "PSNR dB", "largest");
    for (int i = 1; i < argc; ++i) {
        imaging::Size stored{}, fitted{};
        const Decode first = decode(argv[i], imaging::ProgressiveScans::FirstWhereEnough, stored, fitted);
        const Decode all = decode(argv[i], imaging::ProgressiveScans::All, stored, fitted);
        std::string name = argv[i];
        name = name.substr(name.find_last_of("\\/") + 1);
        if (!first.problem.empty() || !all.problem.empty()) {
            std::printf("%-36s %s\n", name.c_str(), (first.problem + all.problem).c_str());
            continue;
        }
        double squares = 0;
        int largest = 0;
        for (std::size_t k = 0; k < first.rgb.size(); ++k) {
            const int d = int(first.rgb[k]) - int(all.rgb[k]);
            squares += double(d) * d;
            largest = std::max(largest, std::abs(d));
        }
        const double mse = squares / double(first.rgb.size());
        char psnr[16];
        if (mse == 0)
            std::snprintf(psnr, sizeof psnr, "same");
        else
            std::snprintf(psnr, sizeof psnr, "%.1f", 10 * std::log10(255.0 * 255.0 / mse));
        char size[24];
        std::snprintf(size, sizeof size, "%dx%d", stored.width, stored.height);
        std::printf("%-36s %11s %9.1f %9.1f %9s %8d\n", name.c_str(), size, first.seconds * 1000, all.seconds * 1000,
                    psnr, largest);
    }
    return 0;
}
