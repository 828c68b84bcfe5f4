#include "formats.h"

namespace imaging {

// The decoders that Decoder::open (decoder.cpp) gives a format of its own
// add their extensions here, whether or not the system has a codec for it.
std::vector<std::string> bundledExtensions() { return {".JPG", ".JPEG", ".JPE", ".JFIF"}; }

}  // namespace imaging
