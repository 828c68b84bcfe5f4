// What a picture format's decoder gives the renderer: the picture's stored
// size, what decoding it will take of memory, and its pixels area-averaged
// to the fitted size, decoded at full size in strips or at a reduced scale
// where the format can reduce while decoding.  Each format's decoder opens
// its pictures as a Source; Decoder (decoder.cpp) says which decoder takes
// which file.
#ifndef GLIM_HOSTS_SOURCE_H
#define GLIM_HOSTS_SOURCE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging.h"
#include "stop.h"

namespace imaging {

// Why a file is refused, in the words every decoder uses for it.
constexpr char kEndsBeforePicture[] = "the file is damaged or incomplete (it ends before its picture does)";

// A picture scaled to the fitted size, or why not.
struct Scaled {
    std::vector<std::uint8_t> rgb;   // red, green, blue per pixel, top row first, as stored
    std::string reason;              // why not, when rgb is empty
    bool reduced = false;            // the decoder itself reduced the picture
    Size decoded{0, 0};              // what the decoder handed to the area average
    // The file itself is at fault in a way another decoder would hide
    // (one cut short decodes padded with grey): no other decoder is asked.
    bool conclusive = false;
    // A file cut short that decoded as far as it goes: the picture scaled
    // as for rgb, the rows after the cut as the decoder fills them.  rgb
    // stays empty and reason says the file is incomplete, so that only a
    // caller that shows such a picture for what it is takes it.
    std::vector<std::uint8_t> cutShort;
};

// What scaleTo gives once it has stopped because it was asked to.
inline Scaled stoppedScaling() {
    Scaled scaled;
    scaled.reason = kStoppedReason;
    scaled.conclusive = true;
    return scaled;
}

class Source {
public:
    virtual ~Source() = default;

    // The size of the picture as it is stored.
    virtual Size size() const = 0;

    // The EXIF orientation (1 to 8) that turns the stored picture upright,
    // where the decoder knows it better than the file's header facts (a
    // camera raw file's own); 0 to go by those.
    virtual int orientation() const { return 0; }

    // The bytes that decoding to fitted will hold at its peak, besides a
    // few rows of pixels and the result.
    virtual std::uint64_t memoryNeeded(Size fitted, int samples) const = 0;

    // The sizes of the large blocks that decoding to fitted will take from
    // the arena it was opened with (arena.h), which memoryNeeded includes:
    // what a budget may hand over from an earlier picture.
    virtual std::vector<std::size_t> arenaBlocks(Size /*fitted*/, int /*samples*/) const { return {}; }

    // The picture area-averaged to fitted (no larger than size() on either
    // axis, in the stored orientation), transparent pixels composed over
    // background.  A decoder that reduces while decoding keeps at least
    // samples source pixels for each fitted one on each axis (see
    // reducedScaleDenominator).  Stops between strips of rows once stop is
    // requested: no pixels then, kStoppedReason as the reason, conclusive.
    virtual Scaled scaleTo(Size fitted, int samples, Rgb background, const StopFlag& stop) = 0;
};

// A picture opened by a decoder, or why it could not be.
struct Opened {
    std::unique_ptr<Source> source;
    std::string reason;
    // The file is not in the decoder's format at all, so its reason says
    // less about the file than another decoder's would.
    bool otherFormat = false;
};

}  // namespace imaging

#endif
