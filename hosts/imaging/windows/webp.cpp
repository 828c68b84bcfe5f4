#include "webp.h"

#include <webp/decode.h>

namespace imaging {

namespace {

// libwebp decodes from the whole file in memory; past this the file is
// left to another decoder rather than read.
constexpr std::uint64_t kLargestFile = 512ull << 20;

class WebpSource : public Source {
public:
    WebpSource(std::vector<std::uint8_t>&& file, const WebPBitstreamFeatures& features)
        : file_(std::move(file)), features_(features) {}

    Size size() const override { return {features_.width, features_.height}; }

    std::uint64_t memoryNeeded(Size fitted, int) const override {
        const std::uint64_t width = static_cast<std::uint64_t>(features_.width);
        // Lossless pictures are decoded whole before scaling; lossy ones a
        // few rows at a time.
        const std::uint64_t work = features_.format == 2 ? width * static_cast<std::uint64_t>(features_.height) * 4
                                                         : width * 4 * 64;
        return file_.size() + work + static_cast<std::uint64_t>(fitted.width) * fitted.height * 4;
    }

    // libwebp decodes in one call: a stop is seen before it starts.
    Scaled scaleTo(Size fitted, int, Rgb background, const StopFlag& stop) override {
        Scaled scaled;
        if (stop.requested()) {
            scaled.reason = kStoppedReason;
            scaled.conclusive = true;
            return scaled;
        }
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config)) {
            scaled.reason = "the WebP decoder cannot be set up";
            return scaled;
        }
        const Size stored = size();
        config.options.use_scaling = fitted.width != stored.width || fitted.height != stored.height;
        config.options.scaled_width = fitted.width;
        config.options.scaled_height = fitted.height;
        config.output.colorspace = MODE_BGRA;
        const VP8StatusCode status = WebPDecode(file_.data(), file_.size(), &config);
        if (status != VP8_STATUS_OK || config.output.width != fitted.width || config.output.height != fitted.height) {
            scaled.reason = status == VP8_STATUS_NOT_ENOUGH_DATA ? "the file is damaged or incomplete (it ends before its picture does)"
                            : status == VP8_STATUS_OUT_OF_MEMORY ? "not enough memory"
                                                                 : "damaged WebP data";
            WebPFreeDecBuffer(&config.output);
            return scaled;
        }
        // Already at the fitted size: the scaler only composes transparent
        // pixels over the background.
        BoxScaler scaler(fitted, fitted, background);
        scaler.addRows(config.output.u.RGBA.rgba, fitted.height, config.output.u.RGBA.stride);
        WebPFreeDecBuffer(&config.output);
        scaled.rgb = scaler.result();
        scaled.reduced = config.options.use_scaling != 0;
        return scaled;
    }

private:
    std::vector<std::uint8_t> file_;
    WebPBitstreamFeatures features_;
};

}  // namespace

Opened openWebp(const InputFile& file) {
    Opened opened;
    if (file.size() > kLargestFile) {
        opened.reason = "a WebP file too large to be read whole";
        return opened;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
    if (file.readAt(0, bytes.data(), bytes.size()) != bytes.size()) {
        opened.reason = "the file cannot be read";
        return opened;
    }
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        opened.otherFormat = status == VP8_STATUS_BITSTREAM_ERROR;
        opened.reason = status == VP8_STATUS_NOT_ENOUGH_DATA ? "damaged or incomplete: the file ends inside its WebP header"
                                                             : "damaged WebP header";
        return opened;
    }
    if (features.has_animation) {
        opened.reason = "an animated WebP picture, which the bundled decoder does not take";
        return opened;
    }
    opened.source.reset(new WebpSource(std::move(bytes), features));
    return opened;
}

}  // namespace imaging
