// The order in which the worker pool takes its pictures: the ones expected
// to take longest first, so that a run does not end waiting on one large
// picture while the other workers sit idle.  The expectation comes from the
// file's size and, where the first bytes of the file name it cheaply, the
// picture's size in pixels.  Portable: no Windows header.
#ifndef GLIM_COMMAND_POOL_ORDER_H
#define GLIM_COMMAND_POOL_ORDER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glimcommand {

enum class PictureFormat { Unknown, Jpeg, Png, Gif, Bmp, WebP };

// What a file's first bytes say: its format, and the picture's width and
// height (0 when they are not within those bytes).  A progressive JPEG is
// told apart: all of its scans are held and decoded, even at a reduced scale.
struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;
    std::uint32_t width = 0, height = 0;
    bool progressive = false;
};

// How many of a file's first bytes readHeader wants: enough to reach past
// the metadata that cameras put before a JPEG's frame header.
constexpr std::size_t kHeaderBytes = 64 * 1024;

PictureHeader readHeader(const std::uint8_t* bytes, std::size_t count);

// The expected decoding time, in nanoseconds, of a picture of fileBytes
// bytes with that header, by the decoder that takes its format.
double expectedCost(const PictureHeader& header, std::uint64_t fileBytes);

// The indices of costs, highest cost first; equal costs keep their order.
std::vector<std::size_t> costliestFirst(const std::vector<double>& costs);

}  // namespace glimcommand

#endif
