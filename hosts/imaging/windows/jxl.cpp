#include "jxl.h"

#include <jxl/decode.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace imaging {

namespace {

// libjxl reads from the whole file in memory, as libwebp does; past this
// the file is left to another decoder rather than read.
constexpr std::uint64_t kLargestFile = 512ull << 20;

// The scale of a VarDCT picture's DC, which libjxl can stop at.
constexpr int kDcScale = 8;

constexpr char kDamaged[] = "damaged JPEG XL data";

struct DecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};
using JxlDecoderHolder = std::unique_ptr<JxlDecoder, DecoderDeleter>;

int scaledDown(int length, int scale) { return (length + scale - 1) / scale; }

// What libjxl hands over, in whatever order its groups come, as 32-bit
// blue, green, red, alpha pixels: averaged into cells of scale x scale
// pixels, or at scale 1 the pixels themselves.  In a cell, colours are
// weighed by their alpha, so that a transparent pixel's colour counts for
// nothing.
class Cells {
public:
    Cells(Size picture, int scale, int channels)
        : picture_(picture), scale_(scale), channels_(channels),
          size_{scaledDown(picture.width, scale), scaledDown(picture.height, scale)},
          pixels_(static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height) * 4, 0),
          sums_(scale > 1 ? pixels_.size() : 0, 0.0f) {}

    Size size() const { return size_; }

    static void receive(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels) {
        static_cast<Cells*>(opaque)->add(static_cast<int>(x), static_cast<int>(y), static_cast<int>(count),
                                         static_cast<const float*>(pixels));
    }

    // Nothing received yet.
    void clear() {
        std::fill(pixels_.begin(), pixels_.end(), 0);
        std::fill(sums_.begin(), sums_.end(), 0.0f);
    }

    // The pixels, top row first, once everything was received.
    const std::vector<std::uint8_t>& bgra() {
        if (scale_ > 1) averageCells();
        return pixels_;
    }

private:
    static std::uint8_t toByte(float value) {
        return static_cast<std::uint8_t>(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f);
    }

    void add(int x, int y, int count, const float* pixels) {
        if (y < 0 || y >= picture_.height || x < 0 || x >= picture_.width) return;
        count = std::min(count, picture_.width - x);
        if (scale_ == 1) {
            std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * size_.width + x) * 4];
            for (int i = 0; i < count; ++i, pixels += channels_, pixel += 4) {
                for (int c = 0; c < 3; ++c) pixel[2 - c] = toByte(pixels[c]);
                pixel[3] = channels_ == 4 ? toByte(pixels[3]) : 255;
            }
            return;
        }
        float* row = &sums_[static_cast<std::size_t>(y / scale_) * size_.width * 4];
        for (int i = 0; i < count; ++i, pixels += channels_) {
            float* cell = row + static_cast<std::size_t>((x + i) / scale_) * 4;
            const float alpha = channels_ == 4 ? std::min(std::max(pixels[3], 0.0f), 1.0f) : 1.0f;
            for (int c = 0; c < 3; ++c) cell[c] += pixels[c] * alpha;
            cell[3] += alpha;
        }
    }

    void averageCells() {
        for (int cy = 0; cy < size_.height; ++cy) {
            const int rows = std::min(scale_, picture_.height - cy * scale_);
            for (int cx = 0; cx < size_.width; ++cx) {
                const int columns = std::min(scale_, picture_.width - cx * scale_);
                const std::size_t at = (static_cast<std::size_t>(cy) * size_.width + cx) * 4;
                const float alpha = sums_[at + 3];
                std::uint8_t* pixel = &pixels_[at];
                for (int c = 0; c < 3; ++c) pixel[2 - c] = alpha > 0 ? toByte(sums_[at + c] / alpha) : 0;
                pixel[3] = toByte(alpha / static_cast<float>(rows * columns));
            }
        }
    }

    Size picture_;
    int scale_, channels_;
    Size size_;
    std::vector<std::uint8_t> pixels_;
    std::vector<float> sums_;   // past scale 1: red, green, blue weighed by alpha, and alpha, per cell
};

// The output libjxl is asked for: sRGB, in the colour or grey the file has.
JxlColorEncoding srgb(bool grey) {
    JxlColorEncoding encoding{};
    encoding.color_space = grey ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
    encoding.white_point = JXL_WHITE_POINT_D65;
    encoding.primaries = JXL_PRIMARIES_SRGB;
    encoding.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    encoding.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
    return encoding;
}

// libjxl's EXIF-numbered orientation, as the renderer takes it.
int orientationOf(const JxlBasicInfo& info) {
    const int orientation = static_cast<int>(info.orientation);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

class JxlSource : public Source {
public:
    JxlSource(std::vector<std::uint8_t>&& file, const JxlBasicInfo& info)
        : file_(std::move(file)), info_(info),
          stored_{static_cast<int>(info.xsize), static_cast<int>(info.ysize)} {}

    Size size() const override { return stored_; }

    int orientation() const override { return orientationOf(info_); }

    // The file; libjxl's own working memory, taken as that of a picture
    // decoded whole whatever the scale (a modular picture keeps every
    // sample as a 32-bit integer, a plane per channel, and libjxl may
    // decode whole a picture it was asked to stop at the DC of); and the
    // cells, their pixels and past scale 1 their sums.
    std::uint64_t memoryNeeded(Size fitted, int samples) const override {
        const bool atDc = covers(dcSize(), fitted, samples);
        const Size cells = atDc ? dcSize() : stored_;
        return file_.size() +
               static_cast<std::uint64_t>(stored_.width) * static_cast<std::uint64_t>(stored_.height) * 16 +
               static_cast<std::uint64_t>(cells.width) * static_cast<std::uint64_t>(cells.height) * (atDc ? 4 + 16 : 4);
    }

    // libjxl decodes the whole file in one call: a stop is seen before it starts.
    Scaled scaleTo(Size fitted, int samples, Rgb background, const StopFlag& stop) override {
        if (stop.requested()) return stoppedScaling();
        Scaled scaled;
        auto refused = [&scaled](const char* reason) {
            scaled.reason = reason;
            scaled.conclusive = true;
            return scaled;
        };
        const bool atDc = covers(dcSize(), fitted, samples);
        const JxlDecoderHolder decoder(JxlDecoderCreate(nullptr));
        if (!decoder) return refused("not enough memory");
        JxlDecoder* d = decoder.get();
        const int events = JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE | (atDc ? JXL_DEC_FRAME_PROGRESSION : 0);
        if (JxlDecoderSubscribeEvents(d, events) != JXL_DEC_SUCCESS ||
            JxlDecoderSetKeepOrientation(d, JXL_TRUE) != JXL_DEC_SUCCESS ||
            JxlDecoderSetUnpremultiplyAlpha(d, JXL_TRUE) != JXL_DEC_SUCCESS ||
            (atDc && JxlDecoderSetProgressiveDetail(d, kDC) != JXL_DEC_SUCCESS) ||
            JxlDecoderSetInput(d, file_.data(), file_.size()) != JXL_DEC_SUCCESS)
            return refused(kDamaged);
        const int channels = info_.alpha_bits > 0 ? 4 : 3;
        const JxlPixelFormat format{static_cast<std::uint32_t>(channels), JXL_TYPE_FLOAT, JXL_NATIVE_ENDIAN, 0};
        Cells cells(stored_, atDc ? kDcScale : 1, channels);
        bool reduced = false;
        for (bool done = false; !done;) {
            switch (JxlDecoderProcessInput(d)) {
            case JXL_DEC_COLOR_ENCODING: {
                // Only a picture stored in XYB can be given in another
                // encoding; one stored otherwise is taken as it is.
                const JxlColorEncoding wanted = srgb(info_.num_color_channels == 1);
                JxlDecoderSetPreferredColorProfile(d, &wanted);
                break;
            }
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
                if (JxlDecoderSetImageOutCallback(d, &format, &Cells::receive, &cells) != JXL_DEC_SUCCESS)
                    return refused(kDamaged);
                break;
            case JXL_DEC_FRAME_PROGRESSION:
                // The DC alone, drawn into the whole picture; where libjxl
                // cannot draw it (a frame blended onto others), the frame
                // decoded whole.
                if (JxlDecoderFlushImage(d) == JXL_DEC_SUCCESS) {
                    reduced = true;
                    done = true;
                } else {
                    cells.clear();
                }
                break;
            case JXL_DEC_FULL_IMAGE: done = true; break;   // of an animation, the first frame
            case JXL_DEC_NEED_MORE_INPUT: return refused(kEndsBeforePicture);
            case JXL_DEC_SUCCESS: return refused("damaged JPEG XL data: the file holds no picture");
            case JXL_DEC_ERROR: return refused(kDamaged);
            default: break;
            }
        }
        // The cells cover fitted: they are the DC only where that does.
        const Size decoded = cells.size();
        const std::vector<std::uint8_t>& pixels = cells.bgra();
        BoxScaler scaler(decoded, fitted, background);
        scaler.addRows(pixels.data(), decoded.height, static_cast<std::ptrdiff_t>(decoded.width) * 4);
        scaled.rgb = scaler.result();
        scaled.reduced = reduced;
        // Where libjxl did not stop at the DC (a picture it keeps no DC
        // of, such as a modular or a small one), it decoded every pixel.
        scaled.decoded = reduced || !atDc ? decoded : stored_;
        return scaled;
    }

private:
    Size dcSize() const { return {scaledDown(stored_.width, kDcScale), scaledDown(stored_.height, kDcScale)}; }

    std::vector<std::uint8_t> file_;   // libjxl reads it in place
    JxlBasicInfo info_;
    Size stored_;
};

}  // namespace

Opened openJxl(const InputFile& file) {
    Opened opened;
    std::vector<std::uint8_t> bytes;
    opened.reason = file.readWhole(bytes, kLargestFile, "JPEG XL");
    if (!opened.reason.empty()) return opened;
    const JxlSignature signature = JxlSignatureCheck(bytes.data(), bytes.size());
    if (signature == JXL_SIG_NOT_ENOUGH_BYTES || signature == JXL_SIG_INVALID) {
        opened.otherFormat = true;
        opened.reason = "not a JPEG XL file";
        return opened;
    }
    const JxlDecoderHolder decoder(JxlDecoderCreate(nullptr));
    if (!decoder) {
        opened.reason = "not enough memory";
        return opened;
    }
    JxlBasicInfo info{};
    // libjxl would otherwise turn the picture upright itself and report it
    // as stored so: the size and orientation here are the stored ones.
    if (JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), bytes.data(), bytes.size()) != JXL_DEC_SUCCESS) {
        opened.reason = kDamaged;
        return opened;
    }
    switch (JxlDecoderProcessInput(decoder.get())) {
    case JXL_DEC_BASIC_INFO:
        if (JxlDecoderGetBasicInfo(decoder.get(), &info) == JXL_DEC_SUCCESS) break;
        opened.reason = kDamaged;
        return opened;
    case JXL_DEC_NEED_MORE_INPUT: opened.reason = kEndsBeforePicture; return opened;
    default: opened.reason = kDamaged; return opened;
    }
    if (info.xsize == 0 || info.ysize == 0 || info.xsize > 0x7FFFFFFF || info.ysize > 0x7FFFFFFF) {
        opened.reason = "damaged JPEG XL data: the picture has no pixels";
        return opened;
    }
    opened.source.reset(new JxlSource(std::move(bytes), info));
    return opened;
}

}  // namespace imaging
