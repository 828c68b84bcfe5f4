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
#include <deque>
#include <string>
#include <utility>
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

// Which picture a worker takes next: one to be decoded again (it changed
// while it was decoded) before the rest, which go in the order set; and
// none while `ahead` decoded pictures wait for the caller, who writes them
// one at a time: a caller slower than the workers would otherwise hold
// every decoded picture of a big folder at once.  The pool calls it under
// its lock.
class Turns {
public:
    explicit Turns(std::size_t ahead) : ahead_(ahead) {}

    void setOrder(std::vector<std::size_t> order) { order_ = std::move(order); }
    void again(std::size_t index) { again_.push_back(index); }

    // Whether a worker may take a picture while `waiting` decoded ones
    // wait for the caller.
    bool mayTake(std::size_t waiting) const;
    // The picture to take; only when mayTake.
    std::size_t take();

private:
    std::size_t ahead_;
    std::vector<std::size_t> order_;
    std::size_t next_ = 0;   // in order_
    std::deque<std::size_t> again_;
};

}  // namespace glimcommand

#endif
