// Pictures decoded into thumbnail images, on any thread.
#ifndef GLIM_HOSTS_DECODER_H
#define GLIM_HOSTS_DECODER_H

#include <string>

#include "imaging.h"
#include "source.h"
#include "wic.h"

namespace imaging {

// What became of one picture.
struct Rendered {
    bool ok = false;
    std::string reason;            // why not, when not ok
    Size original{0, 0};
    bool scaledDecoding = false;   // the decoder handed over a reduced image
    IndexImage image{};
};

// One thread's decoding: it holds that thread's decoders, so threads that
// each have their own share nothing.
class Decoder {
public:
    // Decodes the picture at path and renders its thumbnail image: fitted,
    // centred on the background entry, diffused onto palette.
    Rendered render(const std::string& path, const Palette& palette);

private:
    Opened open(const std::string& path);

    Wic wic_;
};

}  // namespace imaging

#endif
