// Turning decoded pixels into a thumbnail image: fitting into the square,
// area-average scaling and error diffusion into the library palette.
// Portable: no Windows header, so the arithmetic can be checked anywhere.
#ifndef GLIM_HOSTS_IMAGING_H
#define GLIM_HOSTS_IMAGING_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

constexpr int kSide = 96;
constexpr std::size_t kPixels = kSide * kSide;
// Source pixels per thumbnail pixel on each axis, at the least, where the
// decoder reduces while decoding: several, for the area average.
constexpr int kThumbnailSamples = 2;
// The stock thumbnails' background: what a picture that does not fill the
// square is centred on.
constexpr std::uint8_t kBackgroundIndex = 182;

using Palette = std::array<std::uint8_t, 768>;   // red, green, blue per entry
using IndexImage = std::array<std::uint8_t, kPixels>;

struct Rgb {
    std::uint8_t red, green, blue;
};

struct Size {
    int width, height;
};

// Where a picture lands in the square: its scaled size and its top-left
// corner, counted from the top of the upright image.
struct Placement {
    int left, top, width, height;
};

// The size a width x height picture takes inside a side x side square with
// its aspect ratio kept.  Pictures that already fit are not enlarged: a
// small icon blown up by a box filter only gets blurred.
Size fitInside(int width, int height, int side);
// The same inside a box of any shape: the longer side, relative to the
// box, fills it; the other rounds to the nearest pixel.
Size fitInto(Size picture, Size box);
Placement placeInSquare(Size fitted, int side);

// Pictures are stored turned or mirrored as the EXIF orientation (1 to 8)
// says; these bring them upright.  The size of the upright picture:
// orientations 5 to 8 swap the axes.
Size orientedSize(Size stored, int orientation);

// An image (red, green, blue per pixel, top row first) of the stored size
// turned and mirrored upright; it is orientedSize(stored, orientation).
std::vector<std::uint8_t> orientUpright(const std::vector<std::uint8_t>& rgb, Size stored, int orientation);

// The denominator, of 8, 4, 2 and 1, of the smallest scale at which a
// decoder that reduces by those (rounding up, as libjpeg does) still gives
// at least samples times fitted on each axis; 1 when even full size does
// not.  Thumbnails ask for two, so that the area average takes several
// samples for every pixel; a picture shown whole only needs to cover its box.
int reducedScaleDenominator(Size stored, Size fitted, int samples);

// Area-average downscaling, fed the source one strip of rows at a time so a
// large photograph never needs a second full-size copy.  Every destination
// pixel is the exact average of the source area it covers, weighed in whole
// numbers: a picture of one colour scales to that colour exactly.
class BoxScaler {
public:
    // Destination no larger than the source on either axis.  background is
    // what transparent source pixels are composed over.
    BoxScaler(Size source, Size destination, Rgb background);

    // count rows of 32-bit blue, green, red, alpha pixels, the next ones of
    // the source from the top, stride bytes apart.
    void addRows(const std::uint8_t* rows, int count, std::ptrdiff_t stride);

    // The scaled image, red, green, blue per pixel, top row first, handed
    // over once every source row was added.
    std::vector<std::uint8_t> result();

private:
    struct Share {
        int first;      // the destination index that takes weight
        int weight;     // the part of weight that goes to it; the rest to first + 1
    };
    static std::vector<Share> shares(int from, int to);
    // Destination rows before row are complete: they move from the sums
    // into the result.
    void completeRowsBefore(int row);

    Size source_, destination_;
    Rgb background_;
    std::vector<Share> columns_, rows_;
    std::vector<std::uint32_t> rowSums_;     // one source row, per destination column
    // A source row meets one destination row or two neighbours, so only
    // those two are summed at a time, from firstOpenRow_: a large result
    // costs its pixels, not eight bytes per channel of them.
    std::vector<std::uint64_t> sums_;
    int firstOpenRow_ = 0;
    std::vector<std::uint8_t> result_;
    int nextRow_ = 0;
};

// The palette entry nearest to a colour (squared distance; the first of equals).
std::uint8_t nearestEntry(const Palette& palette, int red, int green, int blue);

// Builds the record image: the square filled with the background entry and
// the scaled picture (red, green, blue, top row first) mapped into it at
// placement with Floyd-Steinberg error diffusion, serpentine.  The error
// stays inside the picture, so the background is never speckled.  The
// result is in the record's row order, bottom row first.
IndexImage ditherIntoSquare(const std::vector<std::uint8_t>& rgb, Placement placement, const Palette& palette);

}  // namespace imaging

#endif
