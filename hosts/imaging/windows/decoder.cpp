#include "decoder.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "facts.h"
#include "file.h"
#include "formats.h"
#include "heif.h"
#include "jxl.h"
#include "raw.h"
#include "jpeg.h"
#include "pngread.h"
#include "webp.h"

namespace imaging {

namespace {

Rgb backgroundColour(const Palette& palette) {
    return {palette[3 * kBackgroundIndex], palette[3 * kBackgroundIndex + 1], palette[3 * kBackgroundIndex + 2]};
}

constexpr char kNotEnoughMemory[] = "not enough memory";

std::uint64_t pixelsOf(Size size) {
    return static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
}

// What the component holds of a picture it decodes whole: every pixel, in
// the stored samples or 32 bits, whichever is more; at least the file,
// which is all there is to go by where the header gives no size.
std::uint64_t componentMemory(const PictureFacts& facts, std::uint64_t fileSize) {
    return std::max(pixelsOf(facts.size) * static_cast<std::uint64_t>(std::max(4, facts.bytesPerPixel)), fileSize);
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
    case BundledDecoder::Raw: return openRaw(file);
    case BundledDecoder::Jxl: return openJxl(file);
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
    // Never destroyed: threads that were not waited for may still hold
    // claims while the process ends.
    static MemoryBudget& budget = *new MemoryBudget([] {
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof status;
        if (!GlobalMemoryStatusEx(&status)) return static_cast<std::uint64_t>(512) << 20;
        // Well short of the address space, which other allocations and
        // its fragmentation share, and of the machine's memory.
        return std::min<std::uint64_t>(status.ullTotalVirtual / 8 * 3, status.ullTotalPhys / 2);
    }());
    return budget;
}

Rendered Decoder::render(const std::string& path, const Palette& palette, const StopFlag& stop) {
    Rendered out;
    try {
        Fitted fitted =
            decode(path, {kSide, kSide}, kThumbnailSamples, backgroundColour(palette), CutShort::Refused, stop);
        out.reason = std::move(fitted.reason);
        out.stopped = fitted.stopped;
        out.read = fitted.read;
        out.orientation = fitted.orientation;
        if (!fitted.ok) return out;
        out.original = fitted.original;
        out.scaledDecoding = fitted.scaledDecoding;
        out.decoded = fitted.decoded;
        out.image = ditherIntoSquare(fitted.rgb, placeInSquare(fitted.size, kSide), palette);
        out.ok = true;
    } catch (const std::bad_alloc&) {
        out = Rendered();
        out.reason = kNotEnoughMemory;
    }
    return out;
}

Fitted Decoder::decodeFitted(const std::string& path, Size box, Rgb background, const StopFlag& stop) {
    if (box.width <= 0 || box.height <= 0) {
        Fitted out;
        out.reason = "no room to show the picture in";
        return out;
    }
    try {
        return decode(path, box, 1, background, CutShort::Taken, stop);
    } catch (const std::bad_alloc&) {
        Fitted out;
        out.reason = kNotEnoughMemory;
        return out;
    }
}

Fitted Decoder::decode(const std::string& path, Size box, int samples, Rgb background, CutShort cutShort,
                       const StopFlag& stop) {
    // Last out, the picture's sources gone: blocks a decoding cut short
    // left behind are not kept uncounted.
    struct PictureDone {
        BlockArena& buffers;
        ~PictureDone() { buffers.release(); }
    } done{jpegBuffers_};
    Fitted out;
    auto stopped = [&out] {
        out.reason = kStoppedReason;
        out.stopped = true;
        return out;
    };
    InputFile file(path);
    if (!file.problem().empty()) {
        out.reason = file.problem();
        return out;
    }
    out.read = {file.size(), file.written()};
    const PictureFacts facts = readPictureFacts(file.reader());
    // How the stored image is turned upright: as the header says, unless
    // the decoder knows better.
    int orientation = facts.orientation;
    out.orientation = orientation;

    Scaled scaled;
    Fitting fitting{};
    // Why the bundled decoder refused the picture, when that says more
    // than the component's refusal would.
    std::string bundledReason;
    const BundledDecoder bundled = bundledDecoderOf(path);
    if (bundled != BundledDecoder::None) {
        // libjpeg and libpng read the header alone, into small buffers of
        // their own; libwebp, libheif, LibRaw and libjxl read the whole
        // file first, which is claimed before they do.
        const bool readsWholeFile = bundled == BundledDecoder::Webp || bundled == BundledDecoder::Heif ||
                                    bundled == BundledDecoder::Raw || bundled == BundledDecoder::Jxl;
        auto reading = readsWholeFile ? std::make_unique<MemoryBudget::Claim>(budget_, file.size(), stop) : nullptr;
        if (reading && !reading->granted()) return stopped();
        Opened opened = openBundled(bundled, file, jpegBuffers_);
        if (opened.source) {
            if (opened.source->orientation() != 0) orientation = opened.source->orientation();
            fitting = fittingFor(opened.source->size(), orientation, box);
            const std::uint64_t needed =
                opened.source->memoryNeeded(fitting.fittedAsStored, samples) + resultMemory(fitting.fitted);
            // One claim at a time, or two decoders could each hold one and wait for the other.
            reading.reset();
            MemoryBudget::Claim claim(budget_, needed, opened.source->arenaBlocks(fitting.fittedAsStored, samples), stop);
            if (!claim.granted()) return stopped();
            for (const MemoryBlock& block : claim.takeReused()) jpegBuffers_.adopt(block);
            scaled = opened.source->scaleTo(fitting.fittedAsStored, samples, background, stop);
            // The decoder gives its blocks back to the arena, and the budget
            // keeps them, counted, for the next picture of their sizes.
            opened.source.reset();
            claim.endKeeping(jpegBuffers_.surrender());
            if (cutShort == CutShort::Taken && !scaled.cutShort.empty()) {
                scaled.rgb = std::move(scaled.cutShort);
                out.incomplete = std::move(scaled.reason);
            }
            if (scaled.rgb.empty()) orientation = facts.orientation;
        } else if (!opened.otherFormat) {
            bundledReason = opened.reason;
        }
    }
    if (scaled.rgb.empty() && scaled.conclusive) {
        if (scaled.reason == kStoppedReason) return stopped();
        out.reason = scaled.reason;
        return out;
    }
    if (scaled.rgb.empty() && !scaled.reason.empty()) bundledReason = scaled.reason;
    if (scaled.rgb.empty()) {
        // The box bounds the result; the component's own share is the
        // whole picture, or the file where its header gives no size.
        const std::uint64_t needed = componentMemory(facts, file.size()) + resultMemory(fitInto(facts.size, box));
        MemoryBudget::Claim claim(budget_, needed, stop);
        if (!claim.granted()) return stopped();
        if (!wic_) wic_.emplace();
        Opened opened = openThroughWic(*wic_, path);
        if (!opened.source) {
            out.reason = bundledReason.empty() ? opened.reason : bundledReason;
            return out;
        }
        const Size stored = opened.source->size();
        if (stored.width <= 0 || stored.height <= 0) {
            out.reason = "the picture has no pixels";
            return out;
        }
        fitting = fittingFor(stored, orientation, box);
        scaled = opened.source->scaleTo(fitting.fittedAsStored, samples, background, stop);
        if (scaled.rgb.empty()) {
            if (scaled.reason == kStoppedReason) return stopped();
            out.reason = bundledReason.empty() ? scaled.reason : bundledReason;
            return out;
        }
    }
    out.original = fitting.upright;
    out.size = fitting.fitted;
    out.scaledDecoding = scaled.reduced;
    out.decoded = scaled.decoded;
    out.orientation = orientation;
    out.rgb = orientUpright(scaled.rgb, fitting.fittedAsStored, orientation);
    out.ok = true;
    return out;
}

}  // namespace imaging
