// A DNG file made of a photograph, as a camera writes one: the photograph's
// pixels behind the sensor's RGGB filter in linear light, and a JPEG
// preview beside them.  bench/glim-vs-convert makes its DNG set with it.
//   dng_from_photo SENSOR.ppm PREVIEW.jpg OUT.dng
// SENSOR.ppm: the picture as the sensor saw it, binary PPM of 8-bit sRGB.
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "dng.h"

namespace {

bool readWhole(const char* path, dng::Bytes& bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char block[1 << 16];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The PPM's size and where its pixels start; false unless it is a binary
// 8-bit one.  Comments may stand between the numbers: ImageMagick writes
// a PNG's there.
bool ppmHeader(const dng::Bytes& ppm, imaging::Size& size, std::size_t& pixelsAt) {
    std::size_t at = 0;
    auto number = [&](int& value) {
        for (;;) {
            while (at < ppm.size() && std::isspace(ppm[at])) ++at;
            if (at >= ppm.size() || ppm[at] != '#') break;
            while (at < ppm.size() && ppm[at] != '\n') ++at;
        }
        value = 0;
        const std::size_t start = at;
        while (at < ppm.size() && std::isdigit(ppm[at]) && value < 1000000) value = value * 10 + (ppm[at++] - '0');
        return at > start;
    };
    int maximum = 0;
    if (ppm.size() < 2 || ppm[0] != 'P' || ppm[1] != '6') return false;
    at = 2;
    if (!number(size.width) || !number(size.height) || !number(maximum) || maximum != 255 || size.width <= 0 ||
        size.height <= 0 || at >= ppm.size())
        return false;
    pixelsAt = at + 1;   // one white-space byte after the maximum
    return ppm.size() - pixelsAt >= static_cast<std::size_t>(size.width) * size.height * 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: dng_from_photo SENSOR.ppm PREVIEW.jpg OUT.dng\n");
        return 2;
    }
    dng::Bytes ppm, preview;
    imaging::Size sensor{0, 0};
    std::size_t pixelsAt = 0;
    if (!readWhole(argv[1], ppm) || !ppmHeader(ppm, sensor, pixelsAt)) {
        std::fprintf(stderr, "dng_from_photo: %s is no binary 8-bit PPM that can be read\n", argv[1]);
        return 1;
    }
    if (!readWhole(argv[2], preview) || preview.size() < 4 || preview[0] != 0xFF || preview[1] != 0xD8) {
        std::fprintf(stderr, "dng_from_photo: %s is no JPEG that can be read\n", argv[2]);
        return 1;
    }
    const std::uint8_t* pixels = ppm.data() + pixelsAt;
    dng::Contents contents;
    contents.sensor = sensor;
    contents.photosites = dng::photositesOf(sensor, [&](int x, int y) {
        const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * sensor.width + x) * 3;
        return imaging::Rgb{p[0], p[1], p[2]};
    });
    ppm = {};
    contents.previewJpeg = preview;
    const dng::Bytes file = dng::file(contents);
    std::FILE* out = std::fopen(argv[3], "wb");
    bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (out && std::fclose(out) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "dng_from_photo: cannot write %s\n", argv[3]);
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
