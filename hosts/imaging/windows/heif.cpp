/*
 * Decodes HEIF and AVIF pictures with libheif from a copy of the whole file in memory. openHeif
 * checks that the DLL loads, reads the file, parses it and hands bytes, context and primary image
 * to a HeifSource. The caller then asks memoryNeeded what a decoding will take and calls scaleTo,
 * which decodes the primary image or a large enough embedded thumbnail and averages it down to the
 * fitted size. Both methods choose the image through thumbnailFor, so with the same arguments the
 * estimate is for the image that gets decoded.
 */
#include "heif.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "delayed.h"

namespace imaging {

namespace {

// libheif reads from the whole file in memory, as libwebp does; past this
// the file is left to another decoder rather than read.
constexpr std::uint64_t kLargestFile = 512ull << 20;

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;

// What the file is called in messages: AVIF (AV1 in HEIF) or HEIF.
const char* kindOf(const std::vector<std::uint8_t>& file) {
    // At most the first 64 bytes are looked at, fewer in a shorter file. A null answer or another
    // type counts as HEIF.
    const char* mime = heif_get_file_mime_type(file.data(), static_cast<int>(std::min<std::size_t>(file.size(), 64)));
    return mime && std::strcmp(mime, "image/avif") == 0 ? "AVIF" : "HEIF";
}

// Why libheif refused the file, in the words the other decoders use.
std::string describe(const heif_error& error, const char* kind) {
    // The subcode is tested before the code, since a file cut short would otherwise fall through
    // to the default and be called damaged.
    if (error.subcode == heif_suberror_End_of_data) return kEndsBeforePicture;
    switch (error.code) {
    case heif_error_Memory_allocation_error: return "not enough memory";
    case heif_error_Unsupported_feature:
    case heif_error_Unsupported_filetype:
        return std::string("a ") + kind + " picture in a form the bundled decoder does not read: " + error.message;
    default: return std::string("damaged ") + kind + " data: " + error.message;
    }
}

// The size an image handle says, as it is shown: libheif gives it with the
// file's rotation applied.
Size sizeOf(const heif_image_handle* handle) {
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

class HeifSource : public Source {
public:
    // kind_ is worked out from the member file_, which is declared before it and so already
    // filled; the parameter file has been moved from by then.
    HeifSource(std::vector<std::uint8_t>&& file, Context&& context, Handle&& primary)
        : file_(std::move(file)), kind_(kindOf(file_)), context_(std::move(context)), primary_(std::move(primary)) {}

    Size size() const override { return sizeOf(primary_.get()); }

    // The file, and the image chosen decoded whole: its samples as the
    // HEVC decoder keeps them and as libheif copies and converts them (two
    // bytes each past eight bits), and the 8-bit RGBA result.
    std::uint64_t memoryNeeded(Size fitted, int samples) const override {
        Handle thumbnail = thumbnailFor(fitted, samples);
        const heif_image_handle* chosen = thumbnail ? thumbnail.get() : primary_.get();
        const Size decoded = sizeOf(chosen);
        const std::uint64_t sampleBytes = heif_image_handle_get_luma_bits_per_pixel(chosen) > 8 ? 2 : 1;
        // Four bytes per pixel are the RGBA result and nine samples the working copies: 13 bytes
        // per pixel at eight bits, 22 above. An 8-bit image of 4000 by 3000 thus counts
        // 156,000,000 bytes, plus the file.
        return file_.size() + static_cast<std::uint64_t>(decoded.width) * static_cast<std::uint64_t>(decoded.height) *
                                  (4 + 9 * sampleBytes);
    }

    // libheif decodes the image in one call: a stop is seen before it starts.
    Scaled scaleTo(Size fitted, int samples, Rgb background, const StopFlag& stop) override {
        Scaled scaled;
        if (stop.requested()) return stoppedScaling();
        Handle thumbnail = thumbnailFor(fitted, samples);
        const heif_image_handle* chosen = thumbnail ? thumbnail.get() : primary_.get();
        const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
        if (!options) {
            scaled.reason = "not enough memory";
            return scaled;
        }
        // Deeper samples are brought down to eight bits, which the four bytes per pixel assumed in
        // the loop below depend on.
        options->convert_hdr_to_8bit = 1;
        heif_image* decodedImage = nullptr;
        const heif_error error =
            heif_decode_image(chosen, &decodedImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get());
        // Takes ownership before the error is looked at, so the image is released on each way out.
        const Image image(decodedImage);
        if (error.code != heif_error_Ok || !image) {
            scaled.reason = describe(error, kind_);
            // A conclusive refusal makes Decoder::decode report this reason at once and not try
            // the Windows component.
            scaled.conclusive = true;
            return scaled;
        }
        const Size decoded{heif_image_get_width(image.get(), heif_channel_interleaved),
                           heif_image_get_height(image.get(), heif_channel_interleaved)};
        int stride = 0;
        std::uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        if (!pixels || decoded.width <= 0 || decoded.height <= 0) {
            scaled.reason = std::string("damaged ") + kind_ + " data: the decoded image has no pixels";
            scaled.conclusive = true;
            return scaled;
        }
        // fitted was derived from the size in the file's header, but the decoded image may differ.
        // With 1440 by 1080 wanted, an image of 1000 by 750 is refused here, so the scaler is
        // never asked to enlarge.
        if (decoded.width < fitted.width || decoded.height < fitted.height) {
            scaled.reason = std::string("damaged ") + kind_ + " data: the decoded image is smaller than the file says";
            scaled.conclusive = true;
            return scaled;
        }
        BoxScaler scaler(decoded, fitted, background);
        for (int y = 0; y < decoded.height; ++y) {
            // libheif's stride may be more than four times the width, so rows are found by it; the
            // wider type keeps the offset of a large image from overflowing int.
            std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            // Swaps red and blue within libheif's own buffer, so the scaler gets blue first: 10,
            // 20, 30, 255 becomes 30, 20, 10, 255.
            for (int x = 0; x < decoded.width; ++x) std::swap(row[4 * x], row[4 * x + 2]);
            scaler.addRows(row, 1, stride);
        }
        scaled.rgb = scaler.result();
        scaled.reduced = thumbnail != nullptr;
        scaled.decoded = decoded;
        return scaled;
    }

private:
    // The smallest of the file's own thumbnails that covers samples times
    // fitted, or null when none does.
    Handle thumbnailFor(Size fitted, int samples) const {
        const int count = heif_image_handle_get_number_of_thumbnails(primary_.get());
        if (count <= 0) return nullptr;
        std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
        heif_image_handle_get_list_of_thumbnail_IDs(primary_.get(), ids.data(), count);
        Handle best;
        for (heif_item_id id : ids) {
            heif_image_handle* found = nullptr;
            // A thumbnail that cannot be opened is passed over; the primary image remains to fall
            // back on.
            if (heif_image_handle_get_thumbnail(primary_.get(), id, &found).code != heif_error_Ok) continue;
            Handle thumbnail(found);
            const Size size = sizeOf(thumbnail.get());
            if (!covers(size, fitted, samples)) continue;
            // Areas are compared in 64 bits, as a product of two ints could overflow; of equal
            // areas the first stays. For 100 by 75 at 2 samples, 160 by 120 is too small, and 320
            // by 240 wins over 640 by 480.
            if (!best || static_cast<long long>(size.width) * size.height <
                             static_cast<long long>(sizeOf(best.get()).width) * sizeOf(best.get()).height)
                best = std::move(thumbnail);
        }
        return best;
    }

    // Must stay declared before context_ and primary_: members are destroyed in reverse order, so
    // the handle and the context go while the bytes they refer to still exist.
    std::vector<std::uint8_t> file_;   // libheif reads it in place
    const char* kind_;
    Context context_;
    Handle primary_;
};

}  // namespace

Opened openHeif(const InputFile& file) {
    Opened opened;
    // This comes before any call into libheif, because the first such call is what needs the DLL.
    opened.reason = libheifProblem();
    if (!opened.reason.empty()) return opened;
    std::vector<std::uint8_t> bytes;
    opened.reason = file.readWhole(bytes, kLargestFile, "HEIF or AVIF");
    if (!opened.reason.empty()) return opened;
    // Only a definite no counts as another format, which makes the decoder drop this reason in
    // favour of the component's. An unsupported or uncertain type goes on, so that libheif's own
    // error can say why.
    if (heif_check_filetype(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 64))) ==
        heif_filetype_no) {
        opened.otherFormat = true;
        opened.reason = "not a HEIF or AVIF file";
        return opened;
    }
    Context context(heif_context_alloc());
    if (!context) {
        opened.reason = "not enough memory";
        return opened;
    }
    // The hosts decode one picture per thread already.
    heif_context_set_max_decoding_threads(context.get(), 0);
    const char* kind = kindOf(bytes);
    // The context keeps pointing into bytes, which must neither be resized nor freed while it
    // lives. On an early return context is destroyed first, being declared later.
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr);
    if (error.code != heif_error_Ok) {
        opened.reason = describe(error, kind);
        return opened;
    }
    heif_image_handle* primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
    Handle handle(primary);
    if (error.code != heif_error_Ok || !handle) {
        opened.reason = describe(error, kind);
        return opened;
    }
    const Size size = sizeOf(handle.get());
    if (size.width <= 0 || size.height <= 0) {
        opened.reason = std::string("damaged ") + kind + " data: the picture has no pixels";
        return opened;
    }
    // Moving the vector hands over its buffer without relocating it, so the context's pointers
    // into the file stay valid inside the HeifSource.
    opened.source.reset(new HeifSource(std::move(bytes), std::move(context), std::move(handle)));
    return opened;
}

}  // namespace imaging
