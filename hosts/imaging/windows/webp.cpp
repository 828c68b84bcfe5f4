#include "webp.h"

#include <cstring>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>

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
        if (stop.requested()) return stoppedScaling();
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
            scaled.reason = status == VP8_STATUS_NOT_ENOUGH_DATA ? kEndsBeforePicture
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
        scaled.decoded = fitted;
        return scaled;
    }

private:
    std::vector<std::uint8_t> file_;
    WebPBitstreamFeatures features_;
};

// The length a RIFF file's header gives it, header included; 0 when the
// bytes do not start with one.
std::uint64_t riffLength(const std::vector<std::uint8_t>& file) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0) return 0;
    return 8 + (static_cast<std::uint64_t>(file[4]) | static_cast<std::uint64_t>(file[5]) << 8 |
                static_cast<std::uint64_t>(file[6]) << 16 | static_cast<std::uint64_t>(file[7]) << 24);
}

struct DemuxDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
struct AnimationDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// An animation's first frame, as libwebp's animation decoder composes it
// on the canvas (what a browser shows before the animation starts).
class AnimatedWebpSource : public Source {
public:
    AnimatedWebpSource(std::vector<std::uint8_t>&& file, const WebPBitstreamFeatures& features)
        : file_(std::move(file)), canvas_{features.width, features.height} {}

    Size size() const override { return canvas_; }

    // The file, the canvas and the decoder's copy of it as the frame's
    // disposal leaves it, and the frame itself, which a lossless one
    // holds whole while it decodes.
    std::uint64_t memoryNeeded(Size, int) const override {
        return file_.size() + static_cast<std::uint64_t>(canvas_.width) * static_cast<std::uint64_t>(canvas_.height) * 4 * 3;
    }

    // libwebp composes the frame in one call: a stop is seen before it starts.
    Scaled scaleTo(Size fitted, int, Rgb background, const StopFlag& stop) override {
        Scaled scaled;
        if (stop.requested()) return stoppedScaling();
        const WebPData data{file_.data(), file_.size()};
        // The demultiplexer checks the whole file's structure first, so that
        // a refusal of the animation decoder below can only be for memory.
        const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&data));
        if (!demuxer) {
            scaled.reason = file_.size() < riffLength(file_) ? kEndsBeforePicture : "damaged WebP data";
            scaled.conclusive = true;
            return scaled;
        }
        WebPAnimDecoderOptions options;
        if (!WebPAnimDecoderOptionsInit(&options)) {
            scaled.reason = "the WebP decoder cannot be set up";
            return scaled;
        }
        options.color_mode = MODE_BGRA;
        options.use_threads = 0;
        const std::unique_ptr<WebPAnimDecoder, AnimationDeleter> decoder(WebPAnimDecoderNew(&data, &options));
        if (!decoder) {
            scaled.reason = "not enough memory";
            return scaled;
        }
        std::uint8_t* frame = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp)) {
            scaled.reason = "damaged WebP data in the first frame";
            scaled.conclusive = true;
            return scaled;
        }
        BoxScaler scaler(canvas_, fitted, background);
        scaler.addRows(frame, canvas_.height, static_cast<std::ptrdiff_t>(canvas_.width) * 4);
        scaled.rgb = scaler.result();
        scaled.decoded = canvas_;
        return scaled;
    }

private:
    std::vector<std::uint8_t> file_;
    Size canvas_;
};

}  // namespace

Opened openWebp(const InputFile& file) {
    Opened opened;
    std::vector<std::uint8_t> bytes;
    opened.reason = file.readWhole(bytes, kLargestFile, "WebP");
    if (!opened.reason.empty()) return opened;
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        opened.otherFormat = status == VP8_STATUS_BITSTREAM_ERROR;
        opened.reason = status == VP8_STATUS_NOT_ENOUGH_DATA ? "damaged or incomplete: the file ends inside its WebP header"
                                                             : "damaged WebP header";
        return opened;
    }
    if (features.has_animation)
        opened.source.reset(new AnimatedWebpSource(std::move(bytes), features));
    else
        opened.source.reset(new WebpSource(std::move(bytes), features));
    return opened;
}

}  // namespace imaging
