// DNG files written here, as cameras write them: the decoder tests' small
// ones and the benchmark's photographs share one writer.
#ifndef GLIM_TEST_DNG_H
#define GLIM_TEST_DNG_H

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging.h"

namespace dng {

using Bytes = std::vector<std::uint8_t>;

// What the file holds.  IFD0 holds the preview, a JPEG or an 8-bit RGB
// bitmap (or, with neither, is the sensor's data itself), and the
// orientation; the sensor's data are 16-bit photosites behind an RGGB
// colour filter.
struct Contents {
    imaging::Size sensor;         // as stored
    int orientation = 1;          // as TIFF numbers it
    Bytes photosites;             // sensor.width x sensor.height, little-endian, top row first
    Bytes previewJpeg;            // a JPEG preview, or
    imaging::Size previewBitmap{0, 0};
    Bytes previewPixels;          // a bitmap preview of that size: RGB rows, top first
};

// The photosites of a picture as stored: each the channel its filter
// passes of the colour at x, y, in linear light (the file's colour matrix
// makes the camera's space linear sRGB's).
Bytes photositesOf(imaging::Size stored, const std::function<imaging::Rgb(int x, int y)>& colourAt);

// The whole file.
Bytes file(const Contents& contents);

}  // namespace dng

#endif
