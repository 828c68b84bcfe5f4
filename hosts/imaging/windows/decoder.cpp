#include "decoder.h"

#include <algorithm>
#include <utility>

#include "facts.h"
#include "file.h"
#include "formats.h"
#include "heif.h"
#include "jpeg.h"
#include "pngread.h"
#include "webp.h"

namespace imaging {

namespace {

Rgb backgroundColour(const Palette& palette) {
    return {palette[3 * kBackgroundIndex], palette[3 * kBackgroundIndex + 1], palette[3 * kBackgroundIndex + 2]};
}

// What the component holds of a picture it decodes whole: every pixel, in
// the stored samples or 32 bits, whichever is more.
std::uint64_t componentMemory(const PictureFacts& facts) {
    return static_cast<std::uint64_t>(facts.size.width) * static_cast<std::uint64_t>(facts.size.height) *
           static_cast<std::uint64_t>(std::max(4, facts.bytesPerPixel));
}

// The sizes of one picture decoded into a box: fitted upright, and the
// same in the orientation the picture is stored in, which its decoder
// scales to.
struct Fitting {
    Size upright, fitted, fittedAsStored;
};

Fitting fittingFor(Size stored, int orientation, Size box) {
    Fitting f;
    f.upright = orientedSize(stored, orientation);
    f.fitted = fitInto(f.upright, box);
    f.fittedAsStored = orientedSize(f.fitted, orientation);
    return f;
}

// The picture opened by its bundled decoder; a JPEG decoder's large
// buffers come from the thread's arena.
Opened openBundled(BundledDecoder decoder, const InputFile& file, BlockArena& jpegBuffers) {
    switch (decoder) {
    case BundledDecoder::Jpeg: return openJpeg(file, ProgressiveScans::FirstWhereEnough, &jpegBuffers);
    case BundledDecoder::Png: return openPng(file);
    case BundledDecoder::Webp: return openWebp(file);
    case BundledDecoder::Heif: return openHeif(file);
    case BundledDecoder::None: break;
    }
    return Opened{};
}

// The result, scaled and then turned upright: two copies at once.
std::uint64_t resultMemory(Size box) {
    return static_cast<std::uint64_t>(box.width) * static_cast<std::uint64_t>(box.height) * 3 * 2;
}

}  // namespace

MemoryBudget& processMemoryBudget() {
    static MemoryBudget budget([] {
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof status;
        if (!GlobalMemoryStatusEx(&status)) return static_cast<std::uint64_t>(512) << 20;
        // Well short of the address space, which other allocations and
        // its fragmentation share, and of the machine's memory.
        return std::min<std::uint64_t>(status.ullTotalVirtual / 8 * 3, status.ullTotalPhys / 2);
    }());
    return budget;
}

Rendered Decoder::render(const std::string& path, const Palette& palette) {
    Rendered out;
    Fitted fitted = decode(path, {kSide, kSide}, kThumbnailSamples, backgroundColour(palette));
    out.reason = std::move(fitted.reason);
    out.orientation = fitted.orientation;
    if (!fitted.ok) return out;
    out.original = fitted.original;
    out.scaledDecoding = fitted.scaledDecoding;
    out.decoded = fitted.decoded;
    out.image = ditherIntoSquare(fitted.rgb, placeInSquare(fitted.size, kSide), palette);
    out.ok = true;
    return out;
}

Fitted Decoder::decodeFitted(const std::string& path, Size box, Rgb background) {
    if (box.width <= 0 || box.height <= 0) {
        Fitted out;
        out.reason = "no room to show the picture in";
        return out;
    }
    return decode(path, box, 1, background);
}

MemoryBudget::Claim Decoder::claimMemory(std::uint64_t bytes) {
    // The buffers this thread keeps are no claim: a thread that is to wait
    // for the others' memory keeps none meanwhile.
    if (budget_.claimed() + bytes > budget_.total()) jpegBuffers_.release();
    return MemoryBudget::Claim(budget_, bytes);
}

Fitted Decoder::decode(const std::string& path, Size box, int samples, Rgb background) {
    // Last out: the picture's sources are gone by then.
    struct PictureDone {
        BlockArena& buffers;
        ~PictureDone() { buffers.pictureDone(); }
    } done{jpegBuffers_};
    Fitted out;
    InputFile file(path);
    if (!file.problem().empty()) {
        out.reason = file.problem();
        return out;
    }
    const PictureFacts facts = readPictureFacts(file.reader());
    out.orientation = facts.orientation;

    Scaled scaled;
    Fitting fitting{};
    // Why the bundled decoder refused the picture, when that says more
    // than the component's refusal would.
    std::string bundledReason;
    const BundledDecoder bundled = bundledDecoderOf(path);
    if (bundled != BundledDecoder::None) {
        Opened opened = openBundled(bundled, file, jpegBuffers_);
        if (opened.source) {
            fitting = fittingFor(opened.source->size(), facts.orientation, box);
            MemoryBudget::Claim claim = claimMemory(opened.source->memoryNeeded(fitting.fittedAsStored, samples) +
                                                    resultMemory(fitting.fitted));
            scaled = opened.source->scaleTo(fitting.fittedAsStored, samples, background);
            if (scaled.rgb.empty() && scaled.conclusive) {
                out.reason = scaled.reason;
                return out;
            }
            bundledReason = scaled.reason;
        } else if (!opened.otherFormat) {
            bundledReason = opened.reason;
        }
    }
    if (scaled.rgb.empty()) {
        // The box bounds the result; the component's own share is the
        // whole picture.
        MemoryBudget::Claim claim = claimMemory(componentMemory(facts) + resultMemory(fitInto(facts.size, box)));
        Opened opened = openThroughWic(wic_, path);
        if (!opened.source) {
            out.reason = bundledReason.empty() ? opened.reason : bundledReason;
            return out;
        }
        const Size stored = opened.source->size();
        if (stored.width <= 0 || stored.height <= 0) {
            out.reason = "the picture has no pixels";
            return out;
        }
        fitting = fittingFor(stored, facts.orientation, box);
        scaled = opened.source->scaleTo(fitting.fittedAsStored, samples, background);
        if (scaled.rgb.empty()) {
            out.reason = bundledReason.empty() ? scaled.reason : bundledReason;
            return out;
        }
    }
    out.original = fitting.upright;
    out.size = fitting.fitted;
    out.scaledDecoding = scaled.reduced;
    out.decoded = scaled.decoded;
    out.rgb = orientUpright(scaled.rgb, fitting.fittedAsStored, facts.orientation);
    out.ok = true;
    return out;
}

}  // namespace imaging
