// libjpeg-turbo, libwebp and libpng (on zlib) as this build bundles them:
// decoding at reduced scale, the same pixels from the same coefficients
// however a JPEG holds them, the first scan of a progressive JPEG on its
// own, zlib's streams inflated back whole however their matches lie,
// errors and damaged files handed back to the caller, and libjpeg-turbo's
// and libpng's SIMD code in use.
// The pictures hold four flat colours, one in each quarter (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <libpng16/png.h>
#include <webp/decode.h>
#include <zlib.h>

#include "windows_headers_first.h"

extern "C" {
// Internal to libjpeg-turbo but global in its static library: whether the
// SIMD version of a step runs on this processor.  A build without the SIMD
// code has versions of these that answer 0.
int jsimd_can_ycc_rgb(void);
int jsimd_can_idct_islow(void);
int jsimd_can_idct_4x4(void);
int jsimd_can_h2v2_fancy_upsample(void);
// Internal to libpng, linked only where it was built with its SSE2 filters.
void png_init_filter_functions_sse2(png_structp, unsigned int);
}

namespace {

struct Colour {
    int red, green, blue;
};
// Top left, top right, bottom left, bottom right.
constexpr Colour kQuarters[4] = {{200, 40, 40}, {30, 60, 200}, {40, 170, 60}, {220, 200, 60}};

std::vector<unsigned char> read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each channel within the tolerance of lossy coding.
::testing::AssertionResult near(Colour actual, Colour expected, int tolerance) {
    if (std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance &&
        std::abs(actual.blue - expected.blue) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.red << ", " << actual.green << ", " << actual.blue
                                         << ") is not within " << tolerance << " of (" << expected.red << ", "
                                         << expected.green << ", " << expected.blue << ")";
}

// ---------------------------------------------------------------------------
// libjpeg
// ---------------------------------------------------------------------------

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf resume;
};

// libjpeg's default error_exit ends the process: this one returns to the
// setjmp of the decoding function instead.  Only libjpeg's C frames lie
// between the two.
[[noreturn]] void return_to_decoder(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->resume, 1);
}

// Warnings (damaged data that libjpeg decodes around) are counted, not printed.
void count_warning(j_common_ptr cinfo, int level) {
    if (level < 0) cinfo->err->num_warnings++;
}

struct DecodedJpeg {
    bool decoded = false;
    int error_code = 0;  // JERR_... when not decoded
    long warnings = 0;
    bool progressive = false;
    int scans_shown = 0;  // the scan the output pass ended at, in buffered-image mode
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;

    Colour at(unsigned x, unsigned y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Decodes at 1/denominator; with first_scan_only, in buffered-image mode
// as far as the first scan only.
DecodedJpeg decode_jpeg(const std::vector<unsigned char>& file, unsigned denominator, bool first_scan_only) {
    // Everything the error path uses exists before setjmp: the jump skips no
    // C++ object's destructor.
    DecodedJpeg result;
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = return_to_decoder;
    errors.manager.emit_message = count_warning;
    if (setjmp(errors.resume)) {
        result.error_code = errors.manager.msg_code;
        jpeg_destroy_decompress(&cinfo);
        return result;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    result.progressive = jpeg_has_multiple_scans(&cinfo);
    cinfo.scale_num = 1;
    cinfo.scale_denom = denominator;
    cinfo.out_color_space = JCS_RGB;
    cinfo.buffered_image = first_scan_only;
    // Before the AC scans have come, block smoothing makes up AC coefficients
    // from the neighbouring blocks' DC values; the chroma of a 4:2:0 file,
    // decoded through a 2 x 2 IDCT at 1/8, then drifts by some 14 levels.
    // The DC values alone are the block averages.
    cinfo.do_block_smoothing = !first_scan_only;
    jpeg_start_decompress(&cinfo);
    result.width = cinfo.output_width;
    result.height = cinfo.output_height;
    result.rgb.resize(static_cast<size_t>(result.width) * result.height * 3);
    auto read_rows = [&] {
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &result.rgb[static_cast<size_t>(cinfo.output_scanline) * result.width * 3];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    };
    if (first_scan_only) {
        jpeg_start_output(&cinfo, cinfo.input_scan_number);
        read_rows();
        jpeg_finish_output(&cinfo);
        result.scans_shown = cinfo.output_scan_number;
        jpeg_abort_decompress(&cinfo);
    } else {
        read_rows();
        jpeg_finish_decompress(&cinfo);
    }
    result.warnings = errors.manager.num_warnings;
    jpeg_destroy_decompress(&cinfo);
    result.decoded = true;
    return result;
}

struct JpegScaleCase {
    const char* file;
    unsigned denominator;
    bool first_scan_only;
    unsigned width, height;  // 250 x 130 divided, rounded up
};

class JpegScale : public ::testing::TestWithParam<JpegScaleCase> {};

TEST_P(JpegScale, GivesTheScaledSizeAndBothColours) {
    const JpegScaleCase& c = GetParam();
    std::vector<unsigned char> file = read_file(c.file);
    ASSERT_FALSE(file.empty()) << c.file;
    DecodedJpeg jpeg = decode_jpeg(file, c.denominator, c.first_scan_only);
    ASSERT_TRUE(jpeg.decoded) << "libjpeg error " << jpeg.error_code;
    EXPECT_EQ(jpeg.warnings, 0);
    ASSERT_EQ(jpeg.width, c.width);
    ASSERT_EQ(jpeg.height, c.height);
    // The middle of each quarter, away from the seams.
    for (int quarter = 0; quarter < 4; ++quarter) {
        unsigned x = c.width * (quarter % 2 ? 3 : 1) / 4, y = c.height * (quarter / 2 ? 3 : 1) / 4;
        EXPECT_TRUE(near(jpeg.at(x, y), kQuarters[quarter], 6)) << "at " << x << ", " << y;
    }
    if (c.first_scan_only) {
        EXPECT_TRUE(jpeg.progressive);
        EXPECT_EQ(jpeg.scans_shown, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Decodes, JpegScale, ::testing::Values(
    JpegScaleCase{"four-colours.jpg", 8, false, 32, 17},
    JpegScaleCase{"four-colours.jpg", 4, false, 63, 33},
    JpegScaleCase{"four-colours.jpg", 2, false, 125, 65},
    JpegScaleCase{"four-colours.jpg", 1, false, 250, 130},
    JpegScaleCase{"four-colours-progressive.jpg", 8, false, 32, 17},
    JpegScaleCase{"four-colours-progressive.jpg", 8, true, 32, 17},
    JpegScaleCase{"four-colours-progressive.jpg", 2, true, 125, 65}));

// The same coefficients written again losslessly, so that they come back
// through other parts of libjpeg: a progressive file (its own entropy
// decoder, and the coefficient buffer of a file of several scans), a file
// with a restart marker after every MCU (the entropy decoder's careful
// path), and an arithmetic-coded one.  Empty if libjpeg refuses.
enum class Rewriting { Progressive, Restarts, Arithmetic };

std::vector<unsigned char> rewrite_jpeg(const std::vector<unsigned char>& file, Rewriting how) {
    std::vector<unsigned char> result;
    // Zeroed, so that destroying one that was never created does nothing.
    jpeg_decompress_struct source{};
    jpeg_compress_struct destination{};
    JpegErrors errors;
    unsigned char* written = nullptr;
    unsigned long size = 0;
    source.err = jpeg_std_error(&errors.manager);
    destination.err = &errors.manager;
    errors.manager.error_exit = return_to_decoder;
    errors.manager.emit_message = count_warning;
    if (!setjmp(errors.resume)) {
        jpeg_create_decompress(&source);
        jpeg_create_compress(&destination);
        jpeg_mem_src(&source, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&source, TRUE);
        jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&source);
        jpeg_copy_critical_parameters(&source, &destination);
        if (how == Rewriting::Progressive) jpeg_simple_progression(&destination);
        if (how == Rewriting::Restarts) destination.restart_interval = 1;
        if (how == Rewriting::Arithmetic) destination.arith_code = TRUE;
        jpeg_mem_dest(&destination, &written, &size);
        jpeg_write_coefficients(&destination, coefficients);
        jpeg_finish_compress(&destination);
        jpeg_finish_decompress(&source);
        result.assign(written, written + size);
    }
    jpeg_destroy_compress(&destination);
    jpeg_destroy_decompress(&source);
    std::free(written);
    return result;
}

struct SameCoefficientsCase {
    const char* file;
    Rewriting rewriting;
};

std::ostream& operator<<(std::ostream& out, const SameCoefficientsCase& c) {
    static const char* const kRewritings[] = {"progressive", "restart markers", "arithmetic-coded"};
    return out << c.file << " against it " << kRewritings[static_cast<int>(c.rewriting)];
}

class SameCoefficients : public ::testing::TestWithParam<SameCoefficientsCase> {};

// A single-scan file of Huffman codes decoded at 1/8 passes over the AC
// coefficients of each luminance block through a table of its own and
// clears only what the 1 x 1 IDCT reads: it must give exactly the pixels
// that the other ways of decoding the same coefficients give, at 1/8 and at
// every other scale.
TEST_P(SameCoefficients, GiveTheSamePixelsAtEveryScale) {
    const SameCoefficientsCase& c = GetParam();
    const std::vector<unsigned char> file = read_file(c.file);
    ASSERT_FALSE(file.empty()) << c.file;
    const std::vector<unsigned char> rewritten = rewrite_jpeg(file, c.rewriting);
    ASSERT_FALSE(rewritten.empty());
    for (unsigned denominator : {8u, 4u, 2u, 1u}) {
        const DecodedJpeg original = decode_jpeg(file, denominator, false);
        const DecodedJpeg other = decode_jpeg(rewritten, denominator, false);
        ASSERT_TRUE(original.decoded && other.decoded) << "1/" << denominator;
        EXPECT_EQ(original.warnings + other.warnings, 0) << "1/" << denominator;
        ASSERT_EQ(other.width, original.width) << "1/" << denominator;
        ASSERT_EQ(other.height, original.height) << "1/" << denominator;
        const auto first = std::mismatch(original.rgb.begin(), original.rgb.end(), other.rgb.begin());
        EXPECT_TRUE(first.first == original.rgb.end())
            << "1/" << denominator << ": byte " << (first.first - original.rgb.begin()) << " of "
            << original.rgb.size() << " is " << int(*first.first) << ", not " << int(*first.second);
    }
}

// Noise over a plasma, so that the blocks hold AC coefficients of every
// length, some too long for the skip table, and runs of zeroes (see
// CMakeLists.txt); 4:2:0, 4:2:2, 4:4:4 and grey.
INSTANTIATE_TEST_SUITE_P(Jpeg, SameCoefficients, ::testing::Values(
    SameCoefficientsCase{"detail-420.jpg", Rewriting::Progressive},
    SameCoefficientsCase{"detail-420.jpg", Rewriting::Restarts},
    SameCoefficientsCase{"detail-420.jpg", Rewriting::Arithmetic},
    SameCoefficientsCase{"detail-420-coarse.jpg", Rewriting::Progressive},
    SameCoefficientsCase{"detail-422.jpg", Rewriting::Progressive},
    SameCoefficientsCase{"detail-444.jpg", Rewriting::Progressive},
    SameCoefficientsCase{"detail-444.jpg", Rewriting::Restarts},
    SameCoefficientsCase{"detail-grey.jpg", Rewriting::Progressive}));

TEST(Jpeg, AFileThatIsNoJpegComesBackAsAnError) {
    const std::string text = "GIF89a is not what this file holds";
    DecodedJpeg jpeg = decode_jpeg(std::vector<unsigned char>(text.begin(), text.end()), 8, false);
    EXPECT_FALSE(jpeg.decoded);
    EXPECT_EQ(jpeg.error_code, JERR_NO_SOI);
}

TEST(Jpeg, AFileCutShortInItsHeaderComesBackAsAnError) {
    std::vector<unsigned char> file = read_file("four-colours.jpg");
    ASSERT_GT(file.size(), 100u);
    file.resize(100);
    DecodedJpeg jpeg = decode_jpeg(file, 8, false);
    EXPECT_FALSE(jpeg.decoded);
    EXPECT_NE(jpeg.error_code, 0);
}

// libjpeg decodes what there is of a file cut short in its data, pads the
// rest and says so only by a warning: a caller that wants to refuse such a
// file looks at num_warnings.
TEST(Jpeg, AFileCutShortInItsDataDecodesWithAWarning) {
    std::vector<unsigned char> file = read_file("four-colours.jpg");
    // Halfway through the entropy-coded data after the (only) scan header.
    const unsigned char start_of_scan[] = {0xFF, 0xDA};
    auto scan = std::search(file.begin(), file.end(), std::begin(start_of_scan), std::end(start_of_scan));
    ASSERT_NE(scan, file.end());
    file.resize((scan - file.begin()) + (file.end() - scan) / 2);
    DecodedJpeg jpeg = decode_jpeg(file, 8, false);
    ASSERT_TRUE(jpeg.decoded) << "libjpeg error " << jpeg.error_code;
    EXPECT_EQ(jpeg.width, 32u);
    EXPECT_GT(jpeg.warnings, 0);
}

TEST(Jpeg, TheSimdCodeRunsForTheStepsOfADecode) {
    EXPECT_EQ(jsimd_can_idct_islow(), 1);
    EXPECT_EQ(jsimd_can_idct_4x4(), 1);
    EXPECT_EQ(jsimd_can_ycc_rgb(), 1);
    EXPECT_EQ(jsimd_can_h2v2_fancy_upsample(), 1);
}

TEST(Jpeg, TheWindowsHeadersReadFirstLeaveTheStructureSizesAlone) {
    EXPECT_EQ(jpeg_create_decompress_error_after_windows_headers(), 0);
}

// ---------------------------------------------------------------------------
// libwebp
// ---------------------------------------------------------------------------

struct WebpCase {
    const char* file;
    int format;             // WebPBitstreamFeatures::format: 1 lossy, 2 lossless
    int width, height;      // asked for; 0 x 0 for the full 300 x 200
    int tolerance;
};

class WebpScale : public ::testing::TestWithParam<WebpCase> {};

TEST_P(WebpScale, GivesTheAskedSizeAndBothColours) {
    const WebpCase& c = GetParam();
    std::vector<unsigned char> file = read_file(c.file);
    ASSERT_FALSE(file.empty()) << c.file;
    WebPDecoderConfig config;
    ASSERT_TRUE(WebPInitDecoderConfig(&config));
    ASSERT_EQ(WebPGetFeatures(file.data(), file.size(), &config.input), VP8_STATUS_OK);
    EXPECT_EQ(config.input.width, 300);
    EXPECT_EQ(config.input.height, 200);
    EXPECT_EQ(config.input.format, c.format);
    EXPECT_FALSE(config.input.has_alpha);
    EXPECT_FALSE(config.input.has_animation);

    const int width = c.width ? c.width : 300, height = c.height ? c.height : 200;
    config.options.use_scaling = c.width != 0;
    config.options.scaled_width = c.width;
    config.options.scaled_height = c.height;
    config.output.colorspace = MODE_BGRA;  // the byte order of a Windows DIB
    ASSERT_EQ(WebPDecode(file.data(), file.size(), &config), VP8_STATUS_OK);
    const WebPRGBABuffer& pixels = config.output.u.RGBA;
    EXPECT_EQ(config.output.width, width);
    EXPECT_EQ(config.output.height, height);
    auto at = [&](int x, int y) {
        const uint8_t* p = pixels.rgba + static_cast<size_t>(y) * pixels.stride + static_cast<size_t>(x) * 4;
        EXPECT_EQ(p[3], 255);
        return Colour{p[2], p[1], p[0]};
    };
    if (config.output.width == width && config.output.height == height) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            int x = width * (quarter % 2 ? 3 : 1) / 4, y = height * (quarter / 2 ? 3 : 1) / 4;
            EXPECT_TRUE(near(at(x, y), kQuarters[quarter], c.tolerance)) << "at " << x << ", " << y;
        }
    }
    WebPFreeDecBuffer(&config.output);
}

INSTANTIATE_TEST_SUITE_P(Decodes, WebpScale, ::testing::Values(
    WebpCase{"four-colours.webp", 1, 0, 0, 8},
    WebpCase{"four-colours.webp", 1, 75, 50, 8},
    WebpCase{"four-colours.webp", 1, 97, 61, 8},
    WebpCase{"four-colours-lossless.webp", 2, 0, 0, 0},
    WebpCase{"four-colours-lossless.webp", 2, 30, 20, 0}));

// The refusals that send a file on to another decoder.
TEST(Webp, DamagedFilesAreRefused) {
    std::vector<unsigned char> whole = read_file("four-colours.webp");
    ASSERT_GT(whole.size(), 100u);
    const std::string text = "RIFF and WEBP, but no picture after them";
    const std::vector<std::vector<unsigned char>> damaged = {
        std::vector<unsigned char>(whole.begin(), whole.begin() + 40),
        std::vector<unsigned char>(whole.begin(), whole.begin() + whole.size() / 2),
        std::vector<unsigned char>(text.begin(), text.end()),
    };
    for (const std::vector<unsigned char>& file : damaged) {
        WebPDecoderConfig config;
        ASSERT_TRUE(WebPInitDecoderConfig(&config));
        config.output.colorspace = MODE_BGRA;
        EXPECT_NE(WebPDecode(file.data(), file.size(), &config), VP8_STATUS_OK) << file.size() << " bytes";
        WebPFreeDecBuffer(&config.output);
    }
}

// ---------------------------------------------------------------------------
// zlib
// ---------------------------------------------------------------------------

// What a stream is made of: runs of one byte, repeats from 2 to 9 bytes
// back (around the eight bytes that the copy of a match moves at once),
// repeats from up to 32 KiB back (from the window, when the output is
// taken in pieces), literals, or all of them by turns.
enum class Matches { Runs, Near, Far, Literals, Mixed };

struct InflateCase {
    Matches matches;
    int window_bits;        // as deflateInit2 and inflateInit2 take them: raw, zlib or gzip
    unsigned output_piece;  // the output room given to each call of inflate
};

std::ostream& operator<<(std::ostream& out, const InflateCase& c) {
    static const char* const names[] = {"runs", "near", "far", "literals", "mixed"};
    return out << names[static_cast<int>(c.matches)] << ", window bits " << c.window_bits << ", pieces of "
               << c.output_piece;
}

std::vector<unsigned char> made_of(Matches matches, std::size_t size, unsigned seed) {
    std::vector<unsigned char> data;
    data.reserve(size);
    std::uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    while (data.size() < size) {
        const Matches part = matches == Matches::Mixed ? static_cast<Matches>(next() % 4) : matches;
        const std::size_t length = std::min<std::size_t>(1 + next() % 600, size - data.size());
        const std::size_t back = part == Matches::Near ? 2 + next() % 8 : 1 + next() % 32768;
        for (std::size_t i = 0; i < length; ++i) {
            if (part == Matches::Runs)
                data.push_back(i == 0 ? static_cast<unsigned char>(next()) : data.back());
            else if (part == Matches::Literals || data.size() < back)
                data.push_back(static_cast<unsigned char>(next()));
            else
                data.push_back(data[data.size() - back]);
        }
    }
    return data;
}

class Inflate : public ::testing::TestWithParam<InflateCase> {};

// Deflated at every level and inflated again in pieces of output: every
// byte back as it was, through the fast loop's copies from the output and
// from the window, its window wrapping round where the pieces are smaller.
TEST_P(Inflate, GivesBackEveryByteOfEveryKindOfMatch) {
    const InflateCase& c = GetParam();
    for (int level = 1; level <= 9; level += 4) {
        const std::vector<unsigned char> data = made_of(c.matches, 300000, 1000u + static_cast<unsigned>(level));
        z_stream deflating{};
        ASSERT_EQ(deflateInit2(&deflating, level, Z_DEFLATED, c.window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::vector<unsigned char> deflated(deflateBound(&deflating, data.size()));
        deflating.next_in = const_cast<unsigned char*>(data.data());
        deflating.avail_in = static_cast<uInt>(data.size());
        deflating.next_out = deflated.data();
        deflating.avail_out = static_cast<uInt>(deflated.size());
        ASSERT_EQ(deflate(&deflating, Z_FINISH), Z_STREAM_END);
        deflated.resize(deflating.total_out);
        deflateEnd(&deflating);

        z_stream inflating{};
        ASSERT_EQ(inflateInit2(&inflating, c.window_bits), Z_OK);
        inflating.next_in = deflated.data();
        inflating.avail_in = static_cast<uInt>(deflated.size());
        // One byte of room beyond the data, so that a stream that would
        // give more is seen to.
        std::vector<unsigned char> inflated(data.size() + 1);
        int result = Z_OK;
        while (result == Z_OK && inflating.total_out < inflated.size()) {
            inflating.next_out = inflated.data() + inflating.total_out;
            inflating.avail_out =
                static_cast<uInt>(std::min<std::size_t>(c.output_piece, inflated.size() - inflating.total_out));
            result = inflate(&inflating, Z_NO_FLUSH);
        }
        EXPECT_EQ(result, Z_STREAM_END) << "level " << level;
        EXPECT_EQ(inflating.total_out, data.size()) << "level " << level;
        inflated.resize(data.size());
        EXPECT_TRUE(inflated == data) << "level " << level;
        inflateEnd(&inflating);
    }
}

// Pieces of 300 bytes leave the fast loop little room; of 5761, a PNG row
// of 1920 pixels of three bytes and its filter byte; and the whole.  A
// window of 512 bytes wraps round often.
INSTANTIATE_TEST_SUITE_P(Zlib, Inflate, ::testing::Values(
    InflateCase{Matches::Runs, 15, 5761},
    InflateCase{Matches::Near, 15, 300},
    InflateCase{Matches::Near, -15, 1u << 20},
    InflateCase{Matches::Far, 15, 5761},
    InflateCase{Matches::Far, 31, 300},
    InflateCase{Matches::Literals, 15, 5761},
    InflateCase{Matches::Mixed, 15, 300},
    InflateCase{Matches::Mixed, 15, 5761},
    InflateCase{Matches::Mixed, -10, 5761},
    InflateCase{Matches::Mixed, 31, 1u << 20}));

// The checksum by its definition, a byte at a time: the sum of the bytes
// and the sum of those sums, each modulo 65521, both starting from start.
unsigned long adler32_by_definition(unsigned long start, const unsigned char* bytes, std::size_t size) {
    unsigned long sum = start & 0xFFFF, sums = start >> 16;
    for (std::size_t i = 0; i < size; ++i) {
        sum = (sum + bytes[i]) % 65521;
        sums = (sums + sum) % 65521;
    }
    return sum | sums << 16;
}

// Over every length up to a few pieces and around the longest run that is
// summed before the sums are reduced (5552 bytes), in one call and in
// pieces of any length, from sums near the top of their range, over noise
// and over bytes of 255 (the largest sums): the checksum of its definition.
TEST(Zlib, Adler32IsTheChecksumOfItsDefinition) {
    std::vector<unsigned char> noise = made_of(Matches::Literals, 40000, 7), full(40000, 0xFF);
    for (const std::vector<unsigned char>* data : {&noise, &full}) {
        const char* name = data == &noise ? "noise" : "bytes of 255";
        for (unsigned long start : {1ul, 0xFFF0FFF0ul, 0x0001FFF0ul, 0xFFF00001ul}) {
            for (std::size_t size = 0; size < 600; ++size)
                ASSERT_EQ(adler32(start, data->data(), static_cast<uInt>(size)),
                          adler32_by_definition(start, data->data(), size))
                    << name << ", " << size << " bytes from " << std::hex << start;
            for (std::size_t size = 5530; size < 5580; ++size)
                ASSERT_EQ(adler32(start, data->data(), static_cast<uInt>(size)),
                          adler32_by_definition(start, data->data(), size))
                    << name << ", " << size << " bytes from " << std::hex << start;
        }
        unsigned long pieces = 1, expected = 1;
        for (std::size_t at = 0, size = 1; at < data->size(); at += size, size = size * 7 % 9001 + 1) {
            size = std::min(size, data->size() - at);
            pieces = adler32(pieces, data->data() + at, static_cast<uInt>(size));
            expected = adler32_by_definition(expected, data->data() + at, size);
            ASSERT_EQ(pieces, expected) << name << ", up to byte " << at + size;
        }
    }
}

// ---------------------------------------------------------------------------
// libpng
// ---------------------------------------------------------------------------

// Rows filtered by Paeth (what ImageMagick writes when told to), which
// libpng undoes with its SSE2 code for three and four bytes a pixel.
TEST(Png, DecodesFilteredRowsWithItsSse2Filters) {
    EXPECT_NE(reinterpret_cast<void*>(&png_init_filter_functions_sse2), nullptr);
    EXPECT_EQ(std::string(zlibVersion()), ZLIB_VERSION);
    for (const char* name : {"four-colours.png", "four-colours-alpha.png"}) {
        const std::vector<unsigned char> file = read_file(name);
        ASSERT_FALSE(file.empty()) << name;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << name << ": " << image.message;
        image.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << name << ": " << image.message;
        ASSERT_EQ(image.width, 300u);
        ASSERT_EQ(image.height, 200u);
        auto at = [&](unsigned x, unsigned y) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            return Colour{p[0], p[1], p[2]};
        };
        EXPECT_TRUE(near(at(20, 20), kQuarters[0], 0)) << name;
        EXPECT_TRUE(near(at(280, 20), kQuarters[1], 0)) << name;
        EXPECT_TRUE(near(at(20, 180), kQuarters[2], 0)) << name;
        EXPECT_TRUE(near(at(280, 180), kQuarters[3], 0)) << name;
    }
}

TEST(Png, ACutFileComesBackAsAnError) {
    std::vector<unsigned char> file = read_file("four-colours.png");
    ASSERT_GT(file.size(), 100u);
    file.resize(file.size() / 2);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> rgb(300 * 200 * 3);
    const bool read = png_image_begin_read_from_memory(&image, file.data(), file.size()) &&
                      (image.format = PNG_FORMAT_RGB, png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_FALSE(read);
    png_image_free(&image);
}

}  // namespace
