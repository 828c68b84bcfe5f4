// The order in which the worker pool takes its pictures: the ones expected
// to take longest first, so that a run does not end waiting on one large
// picture while the other workers sit idle.  The expectation comes from
// the file's size and what its header says (imaging/facts.h): the format,
// which picks the decoder, and the picture's size in pixels.  Portable: no
// Windows call.
#ifndef GLIM_COMMAND_POOL_ORDER_H
#define GLIM_COMMAND_POOL_ORDER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "facts.h"

namespace glimcommand {

// The expected decoding time, in nanoseconds, of a picture of fileBytes
// bytes with those facts, by the decoder that takes its format.
double expectedCost(const imaging::PictureFacts& facts, std::uint64_t fileBytes);

// The expected cost where no facts are read (PictureFacts{}) is by the
// bytes alone.  For a JPEG file (by its extension, any case), read at a
// reduced scale, the bytes tell the cost about as well as its header
// would, and reading every header costs a run more than the better order
// saves.
bool costFromBytesAlone(const std::string& path);

// The indices of costs, highest cost first; equal costs keep their order.
std::vector<std::size_t> costliestFirst(const std::vector<double>& costs);

}  // namespace glimcommand

#endif
