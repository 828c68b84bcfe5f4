// Pictures decoded into thumbnail images, on any thread.
#ifndef GLIM_HOSTS_DECODER_H
#define GLIM_HOSTS_DECODER_H

#include <string>

#include "budget.h"
#include "imaging.h"
#include "source.h"
#include "wic.h"

namespace imaging {

// What became of one picture.
struct Rendered {
    bool ok = false;
    std::string reason;            // why not, when not ok
    Size original{0, 0};           // upright, as the picture is shown
    int orientation = 1;           // the EXIF orientation that was applied
    bool scaledDecoding = false;   // the decoder handed over a reduced image
    IndexImage image{};
};

// Pictures with this extension (".jpg" or "jpg", any case) are decoded by
// a decoder bundled with the hosts, whatever the system's codecs: JPEG by
// libjpeg-turbo, WebP by libwebp.
bool bundledDecoderFor(const std::string& extension);

// The memory that every Decoder of the process shares unless given its
// own: a part of what the process can address and the machine holds.
MemoryBudget& processMemoryBudget();

// One thread's decoding: it holds that thread's decoders, so threads that
// each have their own share nothing but the memory budget.
class Decoder {
public:
    Decoder() : budget_(processMemoryBudget()) {}
    explicit Decoder(MemoryBudget& budget) : budget_(budget) {}

    // Decodes the picture at path and renders its thumbnail image: turned
    // upright, fitted, centred on the background entry, diffused onto
    // palette.  A JPEG or WebP picture that its bundled decoder refuses is
    // handed to the Windows Imaging Component, like every other format.
    Rendered render(const std::string& path, const Palette& palette);

private:
    MemoryBudget& budget_;
    Wic wic_;
};

}  // namespace imaging

#endif
