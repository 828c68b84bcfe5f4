// What a picture format's decoder gives the thumbnail renderer: the
// picture's size, and its pixels at full size or reduced where the format
// can reduce while decoding.  Each format's decoder opens its pictures as a
// Source; Decoder::open (decoder.cpp) says which decoder takes which file.
#ifndef GLIM_HOSTS_SOURCE_H
#define GLIM_HOSTS_SOURCE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging.h"

namespace imaging {

class Source {
public:
    virtual ~Source() = default;

    // The size of the picture as it is stored.
    virtual Size size() const = 0;

    // A reduced image of at least twice fitted on either axis, so that the
    // box filter still averages several samples per pixel, as rows of
    // 32-bit blue, green, red, alpha pixels, top row first.  False when the
    // format cannot reduce, or not far enough to be worth it.
    virtual bool decodeReduced(Size fitted, std::vector<std::uint8_t>& pixels, Size& reduced) = 0;

    // Every row at full size, top first, handed to scaler a strip at a time.
    // Empty when all were decoded, otherwise why not.
    virtual std::string decodeInto(BoxScaler& scaler) = 0;
};

// A picture opened by a decoder, or why it could not be.
struct Opened {
    std::unique_ptr<Source> source;
    std::string reason;
};

}  // namespace imaging

#endif
