// Pictures read back for comparison, through the Windows Imaging Component
// alone: a decoding that shares no code with the hosts' own decoders.
#ifndef GLIM_TEST_PICTURES_H
#define GLIM_TEST_PICTURES_H

#include <string>
#include <vector>

#include "imaging.h"

struct Picture {
    int width = 0, height = 0;
    std::vector<imaging::Rgb> pixels;   // top row first
    imaging::Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The first frame of the picture file at path (UTF-8) as 24-bit colour;
// an empty picture when the component cannot read it.
Picture decodePicture(const std::string& path);

// The width and height the picture file declares, without decoding it;
// 0 x 0 when the component cannot read it.
imaging::Size pictureSize(const std::string& path);

// The extensions of every decoder that the component enumerates, upper
// case with the dot; none when the component cannot be used.
std::vector<std::string> enumeratedDecoderExtensions();

#endif
