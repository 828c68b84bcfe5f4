// Pictures decoded into thumbnail images, or whole and fitted to a box, on
// any thread.
#ifndef GLIM_HOSTS_DECODER_H
#define GLIM_HOSTS_DECODER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arena.h"
#include "budget.h"
#include "imaging.h"
#include "source.h"
#include "wic.h"

namespace imaging {

// A picture file as it was opened for decoding: its size and last-write
// time.  The file is held open, sharing no deletion, for the whole of its
// decoding, so no other file can be renamed over it meanwhile: what was
// decoded is the file of this stamp.
struct ReadStamp {
    std::uint64_t size = 0, written = 0;
};

// What became of one picture.
struct Rendered {
    bool ok = false;
    std::string reason;            // why not, when not ok
    bool stopped = false;          // not ok because it was asked to stop
    ReadStamp read;                // the file decoded
    Size original{0, 0};           // upright, as the picture is shown
    int orientation = 1;           // the EXIF orientation that was applied
    bool scaledDecoding = false;   // the decoder handed over a reduced image
    Size decoded{0, 0};            // the size of what it handed over, as stored
    IndexImage image{};
};

// A picture decoded to be shown whole.
struct Fitted {
    bool ok = false;
    std::string reason;            // why not, when not ok
    bool stopped = false;          // not ok because it was asked to stop
    ReadStamp read;                // the file decoded
    Size original{0, 0};           // upright, as the picture is shown
    int orientation = 1;           // the EXIF orientation that was applied
    bool scaledDecoding = false;   // the decoder handed over a reduced image
    Size decoded{0, 0};            // the size of what it handed over, as stored
    Size size{0, 0};               // upright, fitted into the box asked for
    std::vector<std::uint8_t> rgb;   // red, green, blue per pixel, top row first
    // Why rgb is not all of the picture, or empty: a JPEG file cut short
    // shows the rows before the cut, the rest grey as libjpeg fills it.
    std::string incomplete;
};

// The memory that every Decoder of the process shares unless given its
// own: a part of what the process can address and the machine holds.
MemoryBudget& processMemoryBudget();

// One thread's decoding: it holds that thread's decoders, so threads that
// each have their own share nothing but the memory budget.  Each call
// stops early, with stopped set, once its stop flag is requested (while it
// waits for memory, between strips of rows); one that runs out of memory
// gives "not enough memory" as its reason and throws nothing.
class Decoder {
public:
    Decoder() : budget_(processMemoryBudget()) {}
    explicit Decoder(MemoryBudget& budget) : budget_(budget) {}

    // Decodes the picture at path and renders its thumbnail image: turned
    // upright, fitted, centred on the background entry, diffused onto
    // palette.  A JPEG or WebP picture that its bundled decoder refuses is
    // handed to the Windows Imaging Component, like every other format.
    Rendered render(const std::string& path, const Palette& palette, const StopFlag& stop = StopFlag::never());

    // Decodes the picture at path turned upright and fitted into box (never
    // enlarged), transparent pixels composed over background: at the
    // smallest reduced scale that still covers the box where the decoder
    // reduces, otherwise area-averaged from full size.  A JPEG file cut
    // short is shown as far as it goes, saying so in incomplete (a
    // thumbnail is never made of one: render refuses it).
    Fitted decodeFitted(const std::string& path, Size box, Rgb background, const StopFlag& stop = StopFlag::never());

private:
    // What render and decodeFitted share: the picture upright in box, with
    // at least samples decoded pixels per pixel where the decoder reduces.
    // A picture cut short: refused, or taken as far as it decoded.
    enum class CutShort { Refused, Taken };
    Fitted decode(const std::string& path, Size box, int samples, Rgb background, CutShort cutShort,
                  const StopFlag& stop);

    MemoryBudget& budget_;
    // Started for the first picture that the component decodes: a thread
    // that meets none joins no COM apartment and loads no codec.
    std::optional<Wic> wic_;
    // The JPEG decoder's large buffers for the picture it decodes: those of
    // an earlier picture that the budget kept, and new ones.
    BlockArena jpegBuffers_;
};

}  // namespace imaging

#endif
