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

// The image has at least samples pixels for each of fitted on each axis:
// enough to scale from for a result of the fitted size.
bool covers(Size image, Size fitted, int samples);

// The denominator, of 8, 4, 2 and 1, of the smallest scale at which a
// decoder that reduces by those (rounding up, as libjpeg does) still gives
// at least samples times fitted on each axis; 1 when even full size does
// not.  Thumbnails ask for two, so that the area average takes several
// samples for every pixel; a picture shown whole only needs to cover its box.
int reducedScaleDenominator(Size stored, Size fitted, int samples);

// How the area average sums a row of pixels: in plain integers, one
// channel at a time, or four channels at a time in SSE2 registers where
// the processor has them.  Both give the same sums.
enum class Summing { Portable, Wide };
// Wide where the processor has SSE2, otherwise Portable.
Summing fastestSumming();

// Area-average downscaling, fed the source one strip of rows at a time so a
// large photograph never needs a second full-size copy.  Every destination
// pixel is the exact average of the source area it covers, weighed in whole
// numbers: a picture of one colour scales to that colour exactly.
class BoxScaler {
public:
    // Destination no larger than the source on either axis.  background is
    // what transparent source pixels are composed over.
    BoxScaler(Size source, Size destination, Rgb background, Summing summing = fastestSumming());

    // count rows of 32-bit blue, green, red, alpha pixels, the next ones of
    // the source from the top, stride bytes apart.
    void addRows(const std::uint8_t* rows, int count, std::ptrdiff_t stride);
    // count rows of 24-bit red, green, blue pixels, all opaque, stride
    // bytes apart: a decoder's rows as they come, with no pass to widen them.
    void addRgbRows(const std::uint8_t* rows, int count, std::ptrdiff_t stride);

    // The scaled image, red, green, blue per pixel, top row first, handed
    // over once every source row was added.
    std::vector<std::uint8_t> result();

private:
    // What one destination column is made of, on the source's axis: the
    // pixel it shares with the column before (fullBegin - 1, weighed
    // headWeight), the pixels wholly inside it [fullBegin, fullEnd), each
    // weighed the destination's width, and the pixel it shares with the
    // column after (fullEnd, weighed tailWeight).  A weight of 0: no such
    // pixel.
    struct Column {
        int fullBegin, fullEnd;
        std::uint32_t headWeight, tailWeight;
    };

    struct Share {
        int first;      // the destination index that takes weight
        int weight;     // the part of weight that goes to it; the rest to first + 1
    };
    static std::vector<Share> shares(int from, int to);
    static std::vector<Column> columnsOf(int from, int to);
    // One opaque row, of pixels in the form Form describes, summed per
    // destination column and added, weighed weight, into the sums of the
    // first open row, and weighed nextWeight into the second's.
    template <class Form>
    static void sumRowPortable(const std::uint8_t* row, const Column* columns, int count, std::uint32_t width,
                               std::uint64_t* first, std::uint64_t* second, std::uint32_t weight,
                               std::uint32_t nextWeight);
    template <class Form>
    static void sumRowWide(const std::uint8_t* row, const Column* columns, int count, std::uint32_t width,
                           std::uint64_t* first, std::uint64_t* second, std::uint32_t weight, std::uint32_t nextWeight);
    template <class Form>
    void sumRow(const std::uint8_t* row);
    // Destination rows before row are complete: they move from the sums
    // into the result.
    void completeRowsBefore(int row);
    // One destination row's sums, red, green and blue divided through,
    // into out, and emptied; only for a divisor that kLargestInvertedDivisor bounds.
    static void averageRowPortable(std::uint64_t* sums, std::uint8_t* out, std::size_t width, std::uint64_t half,
                                   double inverse);
    static void averageRowWide(std::uint64_t* sums, std::uint8_t* out, std::size_t width, std::uint64_t half,
                               double inverse);
    static constexpr std::uint64_t kLargestInvertedDivisor = 1ull << 40;

    Size source_, destination_;
    Rgb background_;
    Summing summing_;
    std::vector<Column> columns_;
    std::vector<Share> rows_;
    // A row with transparent pixels, composed over the background.
    std::vector<std::uint8_t> composed_;
    // A source row meets one destination row or two neighbours, so only
    // those two are summed at a time, four sums per pixel (blue, green, red
    // and one unused, as 32-bit pixels come, whatever form a row has); openRow_ is the one of the two
    // that is firstOpenRow_: a large result costs its pixels, not 32 bytes
    // of them.
    std::vector<std::uint64_t> sums_;
    int openRow_ = 0;
    int firstOpenRow_ = 0;
    // The average's divisor, the source's area; half of it, to round; its
    // inverse, for a first guess at each quotient.
    std::uint64_t divisor_, half_;
    double inverse_;
    std::vector<std::uint8_t> result_;
    int nextRow_ = 0;
};

// Builds the record image: the square filled with the background entry and
// the scaled picture (red, green, blue, top row first) mapped into it at
// placement with Floyd-Steinberg error diffusion, serpentine, each pixel
// onto the palette entry nearest to it (squared distance; the first of
// equals).  The palette is the library's 3-3-2 cube, entry 32 r + 4 g + b;
// its levels on each axis are read from it.  The error stays inside the
// picture, so the background is never speckled.  The result is in the
// record's row order, bottom row first.
IndexImage ditherIntoSquare(const std::vector<std::uint8_t>& rgb, Placement placement, const Palette& palette);

}  // namespace imaging

#endif
