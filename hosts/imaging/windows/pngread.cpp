#include "pngread.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <libpng16/png.h>

namespace imaging {

namespace {

const char* const kEndsEarly = "the file is damaged or incomplete (it ends before its picture does)";

// What libpng works on for one picture, in one plain block: the functions
// that call libpng return to their own setjmp when it fails, and no C++
// object with a destructor lies between the two.
struct Session {
    png_structp png;
    png_infop info;
    char message[200];
    struct Input {
        const InputFile* file;
        std::uint64_t position;
        bool endReached;   // the file ended before libpng had all it wanted
        std::size_t buffered, used;
        png_byte buffer[64 * 1024];
    } input;
};

[[noreturn]] void returnToCaller(png_structp png, png_const_charp message) {
    Session* session = static_cast<Session*>(png_get_error_ptr(png));
    std::snprintf(session->message, sizeof session->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are what libpng decodes around (a damaged ancillary chunk).
void ignoreWarning(png_structp, png_const_charp) {}

void readInput(png_structp png, png_bytep into, std::size_t count) {
    Session::Input* input = &static_cast<Session*>(png_get_error_ptr(png))->input;
    while (count > 0) {
        if (input->used == input->buffered) {
            input->buffered = input->file->readAt(input->position, input->buffer, sizeof input->buffer);
            input->position += input->buffered;
            input->used = 0;
            if (input->buffered == 0) {
                input->endReached = true;
                png_error(png, "the file ends early");
            }
        }
        const std::size_t part = std::min(count, input->buffered - input->used);
        std::memcpy(into, input->buffer + input->used, part);
        input->used += part;
        into += part;
        count -= part;
    }
}

// Creates the reader on file and reads every chunk up to the image data;
// false with the session's message when libpng refuses them.
bool readHeader(Session* session, const InputFile* file) {
    session->message[0] = '\0';
    session->input = {};
    session->input.file = file;
    session->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, session, returnToCaller, ignoreWarning);
    session->info = session->png ? png_create_info_struct(session->png) : nullptr;
    if (!session->info) {
        std::snprintf(session->message, sizeof session->message, "not enough memory");
        return false;
    }
    if (setjmp(png_jmpbuf(session->png))) return false;
    png_set_read_fn(session->png, nullptr, readInput);
    png_read_info(session->png, session->info);
    return true;
}

// Pictures with no alpha channel and no transparent colour are read as
// 8-bit red, green, blue rows, which the scaler sums as they come: 8-bit
// colour untransformed, palettes and grey widened, 16 bits rounded to 8.
// Every other form as 8-bit blue, green, red, alpha, a transparent colour
// made alpha and opaque pixels given an opaque one.  The bytes of a pixel
// as asked.
int setRowForm(Session* session) {
    png_structp png = session->png;
    png_infop info = session->info;
    if (setjmp(png_jmpbuf(png))) return 0;
    const bool opaque = !(png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if (opaque) return 3;
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    return 4;
}

// Reads the image's rows, or the first pass's alone, into strip (stripRows
// rows of the whole width) and on into scaler, a strip at a time; the whole
// interlaced picture into the rows that wholeRows points to (made before,
// as no C++ object may lie between libpng's jump and its setjmp here), then
// scaler.  False with the session's message when libpng fails, and once
// stop is requested.
bool decodeRows(Session* session, int bytesPerPixel, bool firstPassOnly, std::uint8_t* strip, int stripRows,
                png_bytep* wholeRows, BoxScaler* scaler, const StopFlag& stop) {
    png_structp png = session->png;
    png_infop info = session->info;
    if (setjmp(png_jmpbuf(png))) return false;
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    const int passes = interlaced && !firstPassOnly ? png_set_interlace_handling(png) : 1;
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const png_uint_32 rows = firstPassOnly ? PNG_PASS_ROWS(height, 0) : height;
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * bytesPerPixel)
        png_error(png, "rows of another form than asked for");
    // libpng writes the whole width's bytes into every row, a pass's row
    // too (its pixels first, the rest of no use): the strip's rows are that
    // long, and the scaler takes the pass's pixels from each.
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(width) * bytesPerPixel;
    auto addRows = [scaler, bytesPerPixel](const std::uint8_t* rows, int count, std::ptrdiff_t rowStride) {
        if (bytesPerPixel == 3)
            scaler->addRgbRows(rows, count, rowStride);
        else
            scaler->addRows(rows, count, rowStride);
    };
    if (wholeRows) {
        // Pass by pass, row by row, as png_read_image goes, so that a stop is seen per strip.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) {
                if (y % static_cast<png_uint_32>(stripRows) == 0 && stop.requested()) return false;
                png_read_row(png, wholeRows[y], nullptr);
            }
        addRows(wholeRows[0], static_cast<int>(height), stride);
        return true;
    }
    for (png_uint_32 y = 0; y < rows;) {
        if (stop.requested()) return false;
        const png_uint_32 count = std::min<png_uint_32>(rows - y, static_cast<png_uint_32>(stripRows));
        for (png_uint_32 r = 0; r < count; ++r) png_read_row(png, strip + r * stride, nullptr);
        addRows(strip, static_cast<int>(count), stride);
        y += count;
    }
    return true;
}

constexpr int kStripRows = 32;

class PngSource : public Source {
public:
    explicit PngSource(std::unique_ptr<Session> session) : session_(std::move(session)) {}
    ~PngSource() override { png_destroy_read_struct(&session_->png, &session_->info, nullptr); }

    Size size() const override {
        return {static_cast<int>(png_get_image_width(session_->png, session_->info)),
                static_cast<int>(png_get_image_height(session_->png, session_->info))};
    }

    std::uint64_t memoryNeeded(Size fitted, int samples) const override {
        const Size stored = size();
        // A strip of rows of up to four bytes a pixel, and libpng's own two
        // rows of up to 16 bits a channel; an interlaced picture read whole,
        // all its rows.
        std::uint64_t bytes = static_cast<std::uint64_t>(stored.width) * (4 * kStripRows + 16);
        if (interlaced() && !firstPassEnough(fitted, samples))
            bytes += static_cast<std::uint64_t>(stored.width) * static_cast<std::uint64_t>(stored.height) * 4;
        return bytes;
    }

    Scaled scaleTo(Size fitted, int samples, Rgb background, const StopFlag& stop) override {
        Scaled scaled;
        const Size stored = size();
        const bool firstPassOnly = interlaced() && firstPassEnough(fitted, samples);
        const Size decoded = firstPassOnly ? Size{static_cast<int>(PNG_PASS_COLS(stored.width, 0)),
                                                  static_cast<int>(PNG_PASS_ROWS(stored.height, 0))}
                                           : stored;
        BoxScaler scaler(decoded, fitted, background);
        const int bytesPerPixel = setRowForm(session_.get());
        std::vector<std::uint8_t> strip, whole;
        std::vector<png_bytep> wholeRows;
        if (bytesPerPixel && interlaced() && !firstPassOnly) {
            const std::size_t stride = static_cast<std::size_t>(stored.width) * bytesPerPixel;
            whole.resize(stride * static_cast<std::size_t>(stored.height));
            for (int y = 0; y < stored.height; ++y) wholeRows.push_back(&whole[static_cast<std::size_t>(y) * stride]);
        } else {
            strip.resize(static_cast<std::size_t>(stored.width) * bytesPerPixel * kStripRows);
        }
        if (!bytesPerPixel ||
            !decodeRows(session_.get(), bytesPerPixel, firstPassOnly, strip.data(), kStripRows,
                        wholeRows.empty() ? nullptr : wholeRows.data(), &scaler, stop)) {
            if (stop.requested()) return stoppedScaling();
            scaled.reason = failureReason();
            // A cut, a checksum that does not match, data that does not
            // inflate: the file is at fault, and another decoder would
            // only show less of it.  Memory may be there next time.
            scaled.conclusive = session_->input.endReached || scaled.reason.find("damaged or incomplete") != std::string::npos;
            return scaled;
        }
        scaled.rgb = scaler.result();
        scaled.reduced = firstPassOnly;
        return scaled;
    }

private:
    std::string failureReason() const {
        const std::string message = session_->message;
        if (session_->input.endReached) return kEndsEarly;
        if (message.find("CRC") != std::string::npos || message.find("incorrect data check") != std::string::npos)
            return "the file is damaged or incomplete (a checksum does not match)";
        if (message.find("memory") != std::string::npos) return "not enough memory";
        return "the file is damaged or incomplete (" + message + ")";
    }
    bool interlaced() const { return png_get_interlace_type(session_->png, session_->info) == PNG_INTERLACE_ADAM7; }
    // The first pass holds every eighth pixel of every eighth row, the
    // first of each: enough where 1/8 of the picture (rounded up) keeps
    // samples pixels for each fitted one, as a JPEG's 1/8 would.
    bool firstPassEnough(Size fitted, int samples) const {
        return reducedScaleDenominator(size(), fitted, samples) == 8;
    }

    std::unique_ptr<Session> session_;
};

}  // namespace

Opened openPng(const InputFile& file) {
    Opened opened;
    png_byte signature[8];
    if (file.readAt(0, signature, sizeof signature) != sizeof signature || png_sig_cmp(signature, 0, sizeof signature)) {
        opened.otherFormat = true;
        opened.reason = "not a PNG file";
        return opened;
    }
    std::unique_ptr<Session> session(new Session);
    const bool read = readHeader(session.get(), &file);
    if (read && png_get_image_width(session->png, session->info) <= 0x7FFFFFFFu &&
        png_get_image_height(session->png, session->info) <= 0x7FFFFFFFu) {
        opened.source.reset(new PngSource(std::move(session)));
        return opened;
    }
    opened.reason = session->input.endReached ? "the file is damaged or incomplete (it ends inside its PNG header)"
                                              : std::string("the PNG header is refused: ") + session->message;
    png_destroy_read_struct(&session->png, &session->info, nullptr);
    return opened;
}

}  // namespace imaging
