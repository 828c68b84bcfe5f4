// LibRaw's header includes winsock2.h, which must come before windows.h.
#include <libraw/libraw.h>

#include "raw.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "delayed.h"
#include "jpeg.h"

namespace imaging {

namespace {

// LibRaw reads from the whole file in memory; past this the file is left
// to another decoder rather than read.
constexpr std::uint64_t kLargestFile = 1024ull << 20;

struct RawDeleter {
    void operator()(libraw_data_t* raw) const { libraw_close(raw); }
};
struct ProcessedDeleter {
    void operator()(libraw_processed_image_t* image) const { libraw_dcraw_clear_mem(image); }
};
using Processed = std::unique_ptr<libraw_processed_image_t, ProcessedDeleter>;

// LibRaw's flip, in dcraw's terms (4 swaps the axes, 2 mirrors top to
// bottom, 1 left to right), as an EXIF orientation.
int exifOrientation(int flip) {
    static const int kOrientations[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return kOrientations[flip & 7];
}

// Why LibRaw refused the file, in the words the other decoders use.
std::string describe(int error) {
    switch (error) {
    case LIBRAW_IO_ERROR: return kEndsBeforePicture;
    case LIBRAW_UNSUFFICIENT_MEMORY:
    case LIBRAW_TOO_BIG: return "not enough memory";
    case LIBRAW_FILE_UNSUPPORTED: return "a camera raw file of a kind the bundled decoder does not read";
    default: return std::string("damaged camera raw data: ") + libraw_strerror(error);
    }
}

// What LibRaw met while it read the sensor's data, which it decodes
// around: the file ending before the data does, or data it cannot read.
struct DataFaults {
    bool endReached = false;
    bool damaged = false;
};

void noteDataFault(void* context, const char*, const int offset) {
    DataFaults* faults = static_cast<DataFaults*>(context);
    if (offset < 0)
        faults->endReached = true;
    else
        faults->damaged = true;
}

// A bitmap of 8-bit red, green, blue rows into the scaler, a strip of
// rows at a time as 32-bit blue, green, red, alpha.
void addRgbRows(BoxScaler& scaler, const std::uint8_t* rgb, Size size) {
    constexpr int kStripRows = 32;
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(size.width) * 4 * kStripRows);
    for (int y = 0; y < size.height; y += kStripRows) {
        const int rows = std::min(kStripRows, size.height - y);
        const std::uint8_t* from = rgb + static_cast<std::size_t>(y) * size.width * 3;
        for (std::size_t i = 0, count = static_cast<std::size_t>(rows) * size.width; i < count; ++i, from += 3) {
            strip[4 * i] = from[2];
            strip[4 * i + 1] = from[1];
            strip[4 * i + 2] = from[0];
            strip[4 * i + 3] = 255;
        }
        scaler.addRows(strip.data(), rows, static_cast<std::ptrdiff_t>(size.width) * 4);
    }
}

class RawSource : public Source {
public:
    RawSource(std::vector<std::uint8_t>&& file, std::unique_ptr<libraw_data_t, RawDeleter>&& raw)
        : file_(std::move(file)), raw_(std::move(raw)) {}

    Size size() const override { return {raw_->sizes.width, raw_->sizes.height}; }
    int orientation() const override { return exifOrientation(raw_->sizes.flip); }

    // The file, and either the preview (its bytes and a few rows) or the
    // sensor's data: 16 bits a photosite, four 16-bit channels a pixel of
    // the image demosaiced, and its 8-bit copy.
    std::uint64_t memoryNeeded(Size fitted, int samples) const override {
        std::uint64_t bytes = file_.size();
        if (previewMayCover(fitted, samples))
            return bytes + raw_->thumbnail.tlength + static_cast<std::uint64_t>(preview().width) * 4 * 128;
        const Size decoded = sensorDecodedSize(fitted, samples);
        bytes += static_cast<std::uint64_t>(raw_->sizes.raw_width) * raw_->sizes.raw_height * 2;
        return bytes + static_cast<std::uint64_t>(decoded.width) * static_cast<std::uint64_t>(decoded.height) * (8 + 3);
    }

    Scaled scaleTo(Size fitted, int samples, Rgb background, const StopFlag& stop) override {
        if (previewMayCover(fitted, samples)) {
            Scaled scaled = scalePreview(fitted, samples, background, stop);
            if (!scaled.rgb.empty() || scaled.reason == kStoppedReason) return scaled;
        }
        return scaleSensorData(fitted, samples, background, stop);
    }

private:
    Size preview() const { return {raw_->thumbnail.twidth, raw_->thumbnail.theight}; }

    bool previewMayCover(Size fitted, int samples) const { return covers(preview(), fitted, samples); }

    // The embedded preview, when it is one that is read here and covers
    // samples times fitted; empty otherwise.
    Scaled scalePreview(Size fitted, int samples, Rgb background, const StopFlag& stop) {
        Scaled scaled;
        if (libraw_unpack_thumb(raw_.get()) != LIBRAW_SUCCESS) return scaled;
        const libraw_thumbnail_t& thumbnail = raw_->thumbnail;
        const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(thumbnail.thumb);
        if (!bytes) return scaled;
        if (thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG) {
            Opened opened = openJpeg(readFromMemory(bytes, thumbnail.tlength));
            if (!opened.source || !covers(opened.source->size(), fitted, samples)) return scaled;
            scaled = opened.source->scaleTo(fitted, samples, background, stop);
            scaled.reduced = true;
            scaled.conclusive = scaled.reason == kStoppedReason;
            return scaled;
        }
        const Size size = preview();
        if (thumbnail.tformat != LIBRAW_THUMBNAIL_BITMAP || thumbnail.tcolors != 3 ||
            thumbnail.tlength < static_cast<unsigned>(size.width) * size.height * 3)
            return scaled;
        BoxScaler scaler(size, fitted, background);
        addRgbRows(scaler, bytes, size);
        scaled.rgb = scaler.result();
        scaled.reduced = true;
        scaled.decoded = size;
        return scaled;
    }

    // The sensor's data demosaiced at half size where that covers samples
    // times fitted, else at full size.
    Size sensorDecodedSize(Size fitted, int samples) const {
        const Size half{raw_->sizes.width / 2, raw_->sizes.height / 2};
        return covers(half, fitted, samples) ? half : size();
    }

    // LibRaw asks as it goes through its stages whether to go on.
    static int goOnUnlessStopped(void* stop, LibRaw_progress, int, int) {
        return static_cast<const StopFlag*>(stop)->requested() ? 1 : 0;
    }

    Scaled scaleSensorData(Size fitted, int samples, Rgb background, const StopFlag& stop) {
        Scaled scaled;
        scaled.conclusive = true;
        libraw_output_params_t& params = raw_->params;
        params.half_size = sensorDecodedSize(fitted, samples).width < size().width;
        params.user_flip = 0;   // turned upright with the other formats
        params.use_camera_wb = 1;
        params.output_bps = 8;
        DataFaults faults;
        libraw_set_dataerror_handler(raw_.get(), noteDataFault, &faults);
        libraw_set_progress_handler(raw_.get(), goOnUnlessStopped, const_cast<StopFlag*>(&stop));
        int error = stop.requested() ? LIBRAW_CANCELLED_BY_CALLBACK : libraw_unpack(raw_.get());
        if (error == LIBRAW_SUCCESS) error = libraw_dcraw_process(raw_.get());
        if (stop.requested()) return stoppedScaling();
        if (error != LIBRAW_SUCCESS) {
            scaled.reason = faults.endReached ? kEndsBeforePicture : describe(error);
            return scaled;
        }
        if (faults.endReached || faults.damaged) {
            scaled.reason = faults.endReached ? kEndsBeforePicture : "damaged camera raw data";
            return scaled;
        }
        const Processed image(libraw_dcraw_make_mem_image(raw_.get(), &error));
        if (!image || error != LIBRAW_SUCCESS) {
            scaled.reason = describe(error);
            return scaled;
        }
        const Size decoded{image->width, image->height};
        if (image->type != LIBRAW_IMAGE_BITMAP || image->colors != 3 || image->bits != 8 ||
            decoded.width < fitted.width || decoded.height < fitted.height) {
            scaled.reason = "damaged camera raw data: its image is not of the size it says";
            return scaled;
        }
        BoxScaler scaler(decoded, fitted, background);
        addRgbRows(scaler, image->data, decoded);
        scaled.rgb = scaler.result();
        scaled.reduced = params.half_size != 0;
        scaled.decoded = decoded;
        return scaled;
    }

    std::vector<std::uint8_t> file_;   // LibRaw reads it in place
    std::unique_ptr<libraw_data_t, RawDeleter> raw_;
};

}  // namespace

Opened openRaw(const InputFile& file) {
    Opened opened;
    opened.reason = librawProblem();
    if (!opened.reason.empty()) return opened;
    std::vector<std::uint8_t> bytes;
    opened.reason = file.readWhole(bytes, kLargestFile, "camera raw");
    if (!opened.reason.empty()) return opened;
    std::unique_ptr<libraw_data_t, RawDeleter> raw(libraw_init(0));
    if (!raw) {
        opened.reason = "not enough memory";
        return opened;
    }
    const int error = libraw_open_buffer(raw.get(), bytes.data(), bytes.size());
    if (error != LIBRAW_SUCCESS) {
        opened.otherFormat = error == LIBRAW_FILE_UNSUPPORTED;
        opened.reason = describe(error);
        return opened;
    }
    if (raw->sizes.width == 0 || raw->sizes.height == 0) {
        opened.reason = "damaged camera raw data: the picture has no pixels";
        return opened;
    }
    opened.source.reset(new RawSource(std::move(bytes), std::move(raw)));
    return opened;
}

}  // namespace imaging
