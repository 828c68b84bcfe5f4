#include "imaging.h"

#include <algorithm>
#include <cstring>
#include <utility>

// SSE2 on every x86 processor this builds for: always on 64-bit, asked of
// the processor on 32-bit, where the rest of the code is built without it.
#if defined(__i386__) || defined(__x86_64__)
#define GLIM_SSE2_AVAILABLE 1
#include <emmintrin.h>
#else
#define GLIM_SSE2_AVAILABLE 0
#endif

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

bool covers(Size image, Size fitted, int samples) {
    return image.width >= static_cast<long long>(fitted.width) * samples &&
           image.height >= static_cast<long long>(fitted.height) * samples;
}

int reducedScaleDenominator(Size stored, Size fitted, int samples) {
    for (int denominator = 8; denominator > 1; denominator /= 2) {
        auto reducedLength = [denominator](int length) {
            return static_cast<int>((static_cast<long long>(length) + denominator - 1) / denominator);
        };
        const Size reduced{reducedLength(stored.width), reducedLength(stored.height)};
        if (covers(reduced, fitted, samples)) return denominator;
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

std::vector<BoxScaler::Column> BoxScaler::columnsOf(int from, int to) {
    std::vector<Column> columns(static_cast<std::size_t>(to), Column{0, 0, 0, 0});
    const std::vector<Share> split = shares(from, to);
    int s = 0;
    for (int d = 0; d < to; ++d) {
        Column& column = columns[static_cast<std::size_t>(d)];
        const std::uint32_t before = d > 0 ? columns[static_cast<std::size_t>(d) - 1].tailWeight : 0;
        if (before) column.headWeight = static_cast<std::uint32_t>(to) - before;
        if (column.headWeight) ++s;
        column.fullBegin = s;
        while (s < from && split[static_cast<std::size_t>(s)].first == d && split[static_cast<std::size_t>(s)].weight == to) ++s;
        column.fullEnd = s;
        // The next pixel is split with the column after, or it is that
        // column's own.
        if (s < from && split[static_cast<std::size_t>(s)].first == d)
            column.tailWeight = static_cast<std::uint32_t>(split[static_cast<std::size_t>(s)].weight);
    }
    return columns;
}

BoxScaler::BoxScaler(Size source, Size destination, Rgb background, Summing summing)
    : source_(source),
      destination_(destination),
      background_(background),
      summing_(summing == Summing::Wide && fastestSumming() == Summing::Wide ? Summing::Wide : Summing::Portable),
      columns_(columnsOf(source.width, destination.width)),
      rows_(shares(source.height, destination.height)),
      sums_(static_cast<std::size_t>(destination.width) * 4 * 2),
      divisor_(static_cast<std::uint64_t>(source.width) * static_cast<std::uint64_t>(source.height)),
      half_(divisor_ / 2),
      inverse_(1.0 / static_cast<double>(divisor_)),
      result_(static_cast<std::size_t>(destination.width) * destination.height * 3) {}

namespace {

// (sum + half) / divisor, rounded down, is its product with the inverse
// plus kNudge, rounded down: the product is within 2^-44 of the quotient,
// whose fraction, a multiple of 1 / divisor, is 0 or at least 2^-40 from
// the next whole number.
constexpr double kNudge = 1.0 / (1ull << 42);

// The forms a row's pixels come in: where each channel lies in a pixel of
// kBytes.  Sums are blue, green, red in either.
struct Bgra32 {
    static constexpr int kBytes = 4;
    static constexpr int kChannel[3] = {0, 1, 2};   // blue, green, red
};
struct Rgb24 {
    static constexpr int kBytes = 3;
    static constexpr int kChannel[3] = {2, 1, 0};
};

bool opaque(const std::uint8_t* pixels, int count) {
    unsigned all = 255;
    for (int x = 0; x < count; ++x) all &= pixels[4 * x + 3];
    return all == 255;
}

}  // namespace

template <class Form>
void BoxScaler::sumRowPortable(const std::uint8_t* row, const Column* columns, int count, std::uint32_t width,
                               std::uint64_t* first, std::uint64_t* second, std::uint32_t weight,
                               std::uint32_t nextWeight) {
    constexpr int kBytes = Form::kBytes;
    for (int d = 0; d < count; ++d, first += 4, second += 4) {
        const Column& column = columns[d];
        std::uint32_t sum[3] = {0, 0, 0};
        for (const std::uint8_t* pixel = row + column.fullBegin * kBytes; pixel < row + column.fullEnd * kBytes;
             pixel += kBytes) {
            sum[0] += pixel[Form::kChannel[0]];
            sum[1] += pixel[Form::kChannel[1]];
            sum[2] += pixel[Form::kChannel[2]];
        }
        for (int c = 0; c < 3; ++c) {
            std::uint32_t total = sum[c] * width;
            if (column.headWeight) total += row[(column.fullBegin - 1) * kBytes + Form::kChannel[c]] * column.headWeight;
            if (column.tailWeight) total += row[column.fullEnd * kBytes + Form::kChannel[c]] * column.tailWeight;
            first[c] += static_cast<std::uint64_t>(total) * weight;
            if (nextWeight) second[c] += static_cast<std::uint64_t>(total) * nextWeight;
        }
    }
}

#if GLIM_SSE2_AVAILABLE

namespace {

#define GLIM_SSE2 __attribute__((target("sse2")))

// One pixel's blue, green, red and a fourth lane, each in 32 bits.
template <class Form>
GLIM_SSE2 inline __m128i pixelAt(const std::uint8_t* pixel);

template <>
GLIM_SSE2 inline __m128i pixelAt<Bgra32>(const std::uint8_t* pixel) {
    std::int32_t bits;
    std::memcpy(&bits, pixel, sizeof bits);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero);
}

template <>
GLIM_SSE2 inline __m128i pixelAt<Rgb24>(const std::uint8_t* pixel) {
    return _mm_setr_epi32(pixel[2], pixel[1], pixel[0], 0);
}

// The sums of count whole pixels from pixel on, as pixelAt gives one.
template <class Form>
GLIM_SSE2 inline __m128i runSum(const std::uint8_t* pixel, int count);

template <>
GLIM_SSE2 inline __m128i runSum<Bgra32>(const std::uint8_t* pixel, int count) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = zero;
    while (count >= 4) {
        // Four pixels a load, summed in 16 bits, which hold 128 loads
        // of two pixels' levels a lane.
        int loads = std::min(count / 4, 128);
        count -= loads * 4;
        __m128i narrow = zero;
        for (; loads > 0; --loads, pixel += 16) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
            narrow = _mm_add_epi16(narrow, _mm_add_epi16(_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero)));
        }
        sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_unpacklo_epi16(narrow, zero), _mm_unpackhi_epi16(narrow, zero)));
    }
    for (; count > 0; --count, pixel += 4) sum = _mm_add_epi32(sum, pixelAt<Bgra32>(pixel));
    return sum;
}

template <>
GLIM_SSE2 inline __m128i runSum<Rgb24>(const std::uint8_t* pixel, int count) {
    const __m128i zero = _mm_setzero_si128();
    __m128i redGreenBlue = zero;
    while (count >= 4) {
        // Four pixels, 12 bytes, a step: bytes 0 to 7 and 4 to 11 loaded,
        // which read nothing past the run, the second moved down two lanes,
        // so that pixels 2 and 3 fall on the lanes of pixels 0 and 1: the
        // first six 16-bit lanes take two levels a step, up to 128 steps.
        int steps = std::min(count / 4, 128);
        count -= steps * 4;
        __m128i narrow = zero;
        for (; steps > 0; --steps, pixel += 12) {
            const __m128i front = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel)), zero);
            const __m128i back =
                _mm_srli_si128(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + 4)), zero), 4);
            narrow = _mm_add_epi16(narrow, _mm_add_epi16(front, back));
        }
        // Pixel 1's lanes moved onto pixel 0's, both widened before they
        // are added: red, green, blue in lanes 0 to 2.
        const __m128i odd = _mm_srli_si128(narrow, 6);
        redGreenBlue = _mm_add_epi32(redGreenBlue, _mm_add_epi32(_mm_unpacklo_epi16(narrow, zero),
                                                                 _mm_unpacklo_epi16(odd, zero)));
    }
    __m128i sum = _mm_shuffle_epi32(redGreenBlue, _MM_SHUFFLE(3, 0, 1, 2));
    for (; count > 0; --count, pixel += 3) sum = _mm_add_epi32(sum, pixelAt<Rgb24>(pixel));
    return sum;
}

// Four 32-bit products, of which the low 32 bits are kept.
GLIM_SSE2 inline __m128i multiply(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Adds the four 32-bit sums times weight to four 64-bit sums.
GLIM_SSE2 inline void addWeighed(std::uint64_t* into, __m128i sums, __m128i weight) {
    const __m128i zero = _mm_setzero_si128();
    __m128i* low = reinterpret_cast<__m128i*>(into);
    __m128i* high = low + 1;
    _mm_storeu_si128(low, _mm_add_epi64(_mm_loadu_si128(low), _mm_mul_epu32(_mm_unpacklo_epi32(sums, zero), weight)));
    _mm_storeu_si128(high, _mm_add_epi64(_mm_loadu_si128(high), _mm_mul_epu32(_mm_unpackhi_epi32(sums, zero), weight)));
}

}  // namespace

template <class Form>
GLIM_SSE2 void BoxScaler::sumRowWide(const std::uint8_t* row, const Column* columns, int count, std::uint32_t width,
                                     std::uint64_t* first, std::uint64_t* second, std::uint32_t weight,
                                     std::uint32_t nextWeight) {
    constexpr int kBytes = Form::kBytes;
    const __m128i widthTimes = _mm_set1_epi32(static_cast<int>(width));
    const __m128i weightTimes = _mm_set1_epi32(static_cast<int>(weight));
    const __m128i nextWeightTimes = _mm_set1_epi32(static_cast<int>(nextWeight));
    for (int d = 0; d < count; ++d, first += 4, second += 4) {
        const Column& column = columns[d];
        __m128i sum = multiply(runSum<Form>(row + column.fullBegin * kBytes, column.fullEnd - column.fullBegin),
                               widthTimes);
        if (column.headWeight)
            sum = _mm_add_epi32(sum, multiply(pixelAt<Form>(row + (column.fullBegin - 1) * kBytes),
                                              _mm_set1_epi32(static_cast<int>(column.headWeight))));
        if (column.tailWeight)
            sum = _mm_add_epi32(sum, multiply(pixelAt<Form>(row + column.fullEnd * kBytes),
                                              _mm_set1_epi32(static_cast<int>(column.tailWeight))));
        addWeighed(first, sum, weightTimes);
        if (nextWeight) addWeighed(second, sum, nextWeightTimes);
    }
}

// Two sums at a time: a 64-bit whole number below 2^52 is the double
// whose low bits it fills above 2^52, less 2^52.
GLIM_SSE2 void BoxScaler::averageRowWide(std::uint64_t* sums, std::uint8_t* out, std::size_t width, std::uint64_t half,
                                         double inverse) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i exponent = _mm_set1_epi64x(0x4330000000000000ll);
    const __m128d two52 = _mm_set1_pd(4503599627370496.0);
    const __m128i halves = _mm_set1_epi64x(static_cast<long long>(half));
    const __m128d inverses = _mm_set1_pd(inverse), nudges = _mm_set1_pd(kNudge);
    for (std::size_t x = 0; x < width; ++x, out += 3, sums += 4) {
        __m128i* pair = reinterpret_cast<__m128i*>(sums);
        std::int32_t quotients[4];
        for (int p = 0; p < 2; ++p) {
            const __m128i n = _mm_add_epi64(_mm_loadu_si128(pair + p), halves);
            const __m128d value = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(n, exponent)), two52);
            const __m128i q = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(value, inverses), nudges));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(quotients + 2 * p), q);
            _mm_storeu_si128(pair + p, zero);
        }
        out[0] = static_cast<std::uint8_t>(quotients[2]);
        out[1] = static_cast<std::uint8_t>(quotients[1]);
        out[2] = static_cast<std::uint8_t>(quotients[0]);
    }
}

Summing fastestSumming() {
#if defined(__SSE2__)
    return Summing::Wide;
#else
    static const bool sse2 = __builtin_cpu_supports("sse2");
    return sse2 ? Summing::Wide : Summing::Portable;
#endif
}
#else
template <class Form>
void BoxScaler::sumRowWide(const std::uint8_t* row, const Column* columns, int count, std::uint32_t width,
                           std::uint64_t* first, std::uint64_t* second, std::uint32_t weight, std::uint32_t nextWeight) {
    sumRowPortable<Form>(row, columns, count, width, first, second, weight, nextWeight);
}

void BoxScaler::averageRowWide(std::uint64_t* sums, std::uint8_t* out, std::size_t width, std::uint64_t half,
                               double inverse) {
    averageRowPortable(sums, out, width, half, inverse);
}

Summing fastestSumming() { return Summing::Portable; }
#endif

template <class Form>
void BoxScaler::sumRow(const std::uint8_t* row) {
    const int dw = destination_.width, dh = destination_.height;
    const std::size_t rowValues = static_cast<std::size_t>(dw) * 4;
    const Share& share = rows_[static_cast<std::size_t>(nextRow_)];
    completeRowsBefore(share.first);
    const std::uint32_t weight = static_cast<std::uint32_t>(share.weight);
    std::uint64_t* first = &sums_[static_cast<std::size_t>(openRow_) * rowValues];
    std::uint64_t* second = &sums_[static_cast<std::size_t>(1 - openRow_) * rowValues];
    (summing_ == Summing::Wide ? sumRowWide<Form> : sumRowPortable<Form>)(
        row, columns_.data(), dw, static_cast<std::uint32_t>(dw), first, second, weight,
        static_cast<std::uint32_t>(dh) - weight);
}

void BoxScaler::addRows(const std::uint8_t* rows, int count, std::ptrdiff_t stride) {
    for (int r = 0; r < count && nextRow_ < source_.height; ++r, ++nextRow_) {
        const std::uint8_t* row = rows + r * stride;
        if (!opaque(row, source_.width)) {
            composed_.resize(static_cast<std::size_t>(source_.width) * 4);
            for (int x = 0; x < source_.width; ++x) {
                const std::uint8_t* pixel = row + 4 * x;
                std::uint8_t* to = &composed_[static_cast<std::size_t>(x) * 4];
                const std::uint32_t alpha = pixel[3], rest = 255 - alpha;
                to[0] = static_cast<std::uint8_t>((pixel[0] * alpha + background_.blue * rest + 127) / 255);
                to[1] = static_cast<std::uint8_t>((pixel[1] * alpha + background_.green * rest + 127) / 255);
                to[2] = static_cast<std::uint8_t>((pixel[2] * alpha + background_.red * rest + 127) / 255);
                to[3] = 255;
            }
            row = composed_.data();
        }
        sumRow<Bgra32>(row);
    }
}

void BoxScaler::addRgbRows(const std::uint8_t* rows, int count, std::ptrdiff_t stride) {
    for (int r = 0; r < count && nextRow_ < source_.height; ++r, ++nextRow_) sumRow<Rgb24>(rows + r * stride);
}

void BoxScaler::completeRowsBefore(int row) {
    const std::size_t width = static_cast<std::size_t>(destination_.width);
    for (; firstOpenRow_ < std::min(row, destination_.height); ++firstOpenRow_) {
        std::uint8_t* out = &result_[static_cast<std::size_t>(firstOpenRow_) * width * 3];
        std::uint64_t* sums = &sums_[static_cast<std::size_t>(openRow_) * width * 4];
        if (divisor_ > kLargestInvertedDivisor) {
            for (std::size_t x = 0; x < width; ++x, out += 3, sums += 4)
                for (int c = 0; c < 3; ++c) {
                    out[2 - c] = static_cast<std::uint8_t>((sums[c] + half_) / divisor_);
                    sums[c] = 0;
                }
        } else {
            (summing_ == Summing::Wide ? averageRowWide : averageRowPortable)(sums, out, width, half_, inverse_);
        }
        // The second open row becomes the first; the emptied one, the second.
        openRow_ = 1 - openRow_;
    }
}

void BoxScaler::averageRowPortable(std::uint64_t* sums, std::uint8_t* out, std::size_t width, std::uint64_t half,
                                   double inverse) {
    for (std::size_t x = 0; x < width; ++x, out += 3, sums += 4)
        for (int c = 0; c < 3; ++c) {
            out[2 - c] = static_cast<std::uint8_t>(static_cast<double>(sums[c] + half) * inverse + kNudge);
            sums[c] = 0;
        }
}

std::vector<std::uint8_t> BoxScaler::result() {
    completeRowsBefore(destination_.height);
    return std::move(result_);
}

namespace {

// Errors are carried in sixteenths; this rounds them back to whole levels,
// halves away from zero.
int sixteenths(int value) { return (value + 7 + (value >= 0)) >> 4; }

// In a cube the squared distance is the sum of one term per axis, so the
// nearest entry is the nearest level on each axis, and the first of equals
// (the lowest index, red the most significant) the lower of two levels
// equally near.  Per wanted level of one channel before it is clamped
// (a level plus an error of at most a level either way, from
// -kOffset): the channel's part of the entry's index, and the error left,
// the clamped level less the one the entry shows.
struct CubeAxis {
    static constexpr int kOffset = 256;
    std::uint8_t part[3 * 256];
    std::int16_t error[3 * 256];
    CubeAxis(const Palette& palette, int channel, int levels, int shift) {
        for (int wanted = -kOffset; wanted < 2 * 256; ++wanted) {
            const int value = wanted < 0 ? 0 : wanted > 255 ? 255 : wanted;
            int best = 0, bestDistance = 1 << 30;
            for (int level = 0; level < levels; ++level) {
                const int distance = (value - palette[3 * (level << shift) + channel]) *
                                     (value - palette[3 * (level << shift) + channel]);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = level;
                }
            }
            part[wanted + kOffset] = static_cast<std::uint8_t>(best << shift);
            error[wanted + kOffset] = static_cast<std::int16_t>(value - palette[3 * (best << shift) + channel]);
        }
    }
};

// One row of the diffusion, from left to right (step 3) or back (-3): the
// row's errors in current (cleared as they are taken), the next row's
// gathered in next, both with one padding pixel on each side.
template <int step>
void diffuseRow(const std::uint8_t* source, int width, std::uint8_t* row, int* current, int* next, const CubeAxis& red,
                const CubeAxis& green, const CubeAxis& blue) {
    for (int i = 0; i < width; ++i) {
        const int x = step > 0 ? i : width - 1 - i;
        const std::uint8_t* pixel = source + x * 3;
        int* here = current + (x + 1) * 3;
        int* below = next + (x + 1) * 3;
        const int r = pixel[0] + sixteenths(here[0]) + CubeAxis::kOffset;
        const int g = pixel[1] + sixteenths(here[1]) + CubeAxis::kOffset;
        const int b = pixel[2] + sixteenths(here[2]) + CubeAxis::kOffset;
        here[0] = here[1] = here[2] = 0;
        row[x] = static_cast<std::uint8_t>(red.part[r] | green.part[g] | blue.part[b]);
        const int e[3] = {red.error[r], green.error[g], blue.error[b]};
        for (int c = 0; c < 3; ++c) {
            here[step + c] += 7 * e[c];
            below[-step + c] += 3 * e[c];
            below[c] += 5 * e[c];
            below[step + c] += e[c];
        }
    }
}

}  // namespace

IndexImage ditherIntoSquare(const std::vector<std::uint8_t>& rgb, Placement placement, const Palette& palette) {
    const CubeAxis red(palette, 0, 8, 5), green(palette, 1, 8, 2), blue(palette, 2, 4, 0);
    IndexImage image;
    image.fill(kBackgroundIndex);
    const int width = placement.width;
    int errors[2][(kSide + 2) * 3] = {};
    for (int y = 0; y < placement.height; ++y) {
        int* current = errors[y % 2];
        int* next = errors[(y + 1) % 2];
        // The record keeps rows bottom first.
        std::uint8_t* row = &image[static_cast<std::size_t>(kSide - 1 - (placement.top + y)) * kSide + placement.left];
        const std::uint8_t* source = &rgb[static_cast<std::size_t>(y) * width * 3];
        if (y % 2 == 0)
            diffuseRow<3>(source, width, row, current, next, red, green, blue);
        else
            diffuseRow<-3>(source, width, row, current, next, red, green, blue);
        // The padding took error from the row's last pixel; it is never read.
        current[0] = current[1] = current[2] = 0;
        current[(width + 1) * 3] = current[(width + 1) * 3 + 1] = current[(width + 1) * 3 + 2] = 0;
    }
    return image;
}

}  // namespace imaging
