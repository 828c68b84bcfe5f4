/*
 * Turns one picture file into a thumbnail in palette colours. The extension picks a bundled
 * decoder to try first, and the Windows Imaging Component takes over when that yields no image,
 * unless the refusal is conclusive. Either way the source is scaled in its stored orientation
 * under a claim on the memory budget, then turned upright and diffused. A failure returns early
 * with a reason, and ok stays false.
 */
#include "decoder.h"

#include <algorithm>

#include "facts.h"
#include "file.h"
#include "jpeg.h"
#include "webp.h"

namespace imaging {

namespace {

enum class Bundled { None, Jpeg, Webp };

// Takes a path or a bare extension: "a.jpg", ".jpg" and "jpg" all give "JPG". A dot before the
// last separator belongs to a folder, so "C:\a.b\photo" gives an empty string. Only ASCII letters
// are raised.
std::string upperExtension(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    const std::size_t dot = path.find_last_of('.');
    std::string extension;
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        extension = path.substr(dot + 1);
    else if (separator == std::string::npos)
        extension = path;
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return extension;
}

Bundled bundledFor(const std::string& extension) {
    const std::string upper = upperExtension(extension);
    if (upper == "JPG" || upper == "JPEG" || upper == "JPE" || upper == "JFIF") return Bundled::Jpeg;
    if (upper == "WEBP") return Bundled::Webp;
    return Bundled::None;
}

Rgb backgroundColour(const Palette& palette) {
    return {palette[3 * kBackgroundIndex], palette[3 * kBackgroundIndex + 1], palette[3 * kBackgroundIndex + 2]};
}

// What the component holds of a picture it decodes whole: every pixel, in
// the stored samples or 32 bits, whichever is more.
std::uint64_t componentMemory(const PictureFacts& facts) {
    // The casts come before the product, which could overflow 32 bits. A picture of 6000 x 4000 at
    // 3 bytes a pixel counts 4 and claims 96,000,000 bytes.
    return static_cast<std::uint64_t>(facts.size.width) * static_cast<std::uint64_t>(facts.size.height) *
           static_cast<std::uint64_t>(std::max(4, facts.bytesPerPixel));
}

// The sizes of one picture's thumbnail: fitted upright, and the same in
// the orientation the picture is stored in, which its decoder scales to.
struct Fitting {
    Size upright, fitted, fittedAsStored;
};

// orientedSize serves both directions because exchanging width and height undoes itself: with EXIF
// orientation 6 a stored 4000 x 3000 is upright 3000 x 4000, and the fitted size is exchanged back
// for the decoder.
Fitting fittingFor(Size stored, int orientation) {
    Fitting f;
    f.upright = orientedSize(stored, orientation);
    f.fitted = fitInside(f.upright.width, f.upright.height, kSide);
    f.fittedAsStored = orientedSize(f.fitted, orientation);
    return f;
}

}  // namespace

bool bundledDecoderFor(const std::string& extension) { return bundledFor(extension) != Bundled::None; }

// Made on the first call, once even when threads race for it. With 2 GiB of address space and 8
// GiB of memory it is the lesser of 768 MiB and 4 GiB, so 768 MiB; if the query fails it is 512
// MiB.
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
    InputFile file(path);
    if (!file.problem().empty()) {
        out.reason = file.problem();
        return out;
    }
    const PictureFacts facts = readPictureFacts(file.reader());
    out.orientation = facts.orientation;
    const Rgb background = backgroundColour(palette);

    Scaled scaled;
    Fitting fitting{};
    // Why the bundled decoder refused the picture, when that says more
    // than the component's refusal would.
    std::string bundledReason;
    const Bundled bundled = bundledFor(path);
    if (bundled != Bundled::None) {
        Opened opened = bundled == Bundled::Jpeg ? openJpeg(file) : openWebp(file);
        if (opened.source) {
            fitting = fittingFor(opened.source->size(), facts.orientation);
            // May wait for other threads. The claim ends with this block, before the component's
            // claim below is made; threads that held one claim while waiting for a second could
            // block each other.
            MemoryBudget::Claim claim(budget_, opened.source->memoryNeeded(fitting.fittedAsStored));
            scaled = opened.source->scaleTo(fitting.fittedAsStored, background);
            if (scaled.rgb.empty() && scaled.conclusive) {
                out.reason = scaled.reason;
                return out;
            }
            bundledReason = scaled.reason;
        } else if (!opened.otherFormat) {
            // Left unset for a file that holds another format than its name says, so that the
            // component's own reason is reported if it fails too.
            bundledReason = opened.reason;
        }
    }
    if (scaled.rgb.empty()) {
        MemoryBudget::Claim claim(budget_, componentMemory(facts));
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
        // Computed afresh, since the bundled path may never have set it and this source reports
        // its own size.
        fitting = fittingFor(stored, facts.orientation);
        scaled = opened.source->scaleTo(fitting.fittedAsStored, background);
        if (scaled.rgb.empty()) {
            out.reason = bundledReason.empty() ? scaled.reason : bundledReason;
            return out;
        }
    }
    out.original = fitting.upright;
    out.scaledDecoding = scaled.reduced;
    out.image = ditherIntoSquare(orientUpright(scaled.rgb, fitting.fittedAsStored, facts.orientation),
                                 placeInSquare(fitting.fitted, kSide), palette);
    out.ok = true;
    return out;
}

}  // namespace imaging
