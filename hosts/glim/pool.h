// Pictures decoded on worker threads while the main thread, the only one
// that calls the library, writes what they made.
#ifndef GLIM_COMMAND_POOL_H
#define GLIM_COMMAND_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decoder.h"
#include "pool_order.h"

namespace glimcommand {

// A picture to decode, and its size in bytes as the folder's listing gave it.
struct RenderJob {
    std::string path;
    std::uint64_t bytes = 0;
};

// What became of the picture of jobs[index].
struct Outcome {
    std::size_t index;
    imaging::Rendered rendered;
};

// How a worker makes one picture's thumbnail image with its own decoder.
using RenderPicture =
    std::function<imaging::Rendered(imaging::Decoder&, const std::string& path, const imaging::Palette&)>;

// Decoder::render, which every pool uses but a test's.
imaging::Rendered renderWithDecoder(imaging::Decoder& decoder, const std::string& path,
                                    const imaging::Palette& palette);

// Each worker has its own imaging::Decoder; the caller takes the outcomes
// one by one on its own thread, in whatever order they finish.  The workers
// first find between them what each picture is expected to cost
// (pool_order.h), then decode the costliest first, a few pictures ahead of
// the caller at most.  They share a memory budget of their own,
// kDecodingBudget, so that what a run holds at its peak follows that
// budget rather than the number of workers: each of them decoding a large
// JPEG of several scans read whole at once would hold some 50 MB apiece.
// A quarter of a gigabyte in all for a run, less what the process holds
// besides the decoding (some 40 MB under Wine) and a margin for what the
// claims do not count (the decoders' small objects, the heap's own).
constexpr std::uint64_t kDecodingBudget = std::uint64_t{176} << 20;

class RenderPool {
public:
    // A picture whose rendering throws gets the reason and the workers go
    // on: "not enough memory" for std::bad_alloc.
    RenderPool(const std::vector<RenderJob>& jobs, const imaging::Palette& palette, unsigned threads,
               RenderPicture render = renderWithDecoder);
    // Waits for the workers to finish the picture each one holds.
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Waits for the next picture to be done; once per job and once more
    // for each again().
    Outcome next();
    // Decodes jobs[index] once more, before any picture not yet begun:
    // the picture changed while it was decoded.
    void again(std::size_t index);

private:
    void work();
    void estimateCosts();
    // The next job for a worker, or false when the pool is ending.
    bool take(std::size_t& index);

    const std::vector<RenderJob>& jobs_;
    const imaging::Palette& palette_;
    const RenderPicture render_;
    imaging::MemoryBudget budget_;
    std::vector<double> costs_;
    std::atomic<std::size_t> nextCost_{0};
    Turns turns_;                         // of indices of jobs_
    bool ending_ = false;
    std::mutex mutex_;
    unsigned estimating_;                 // workers not yet done with the costs
    std::condition_variable ordered_;
    std::condition_variable ready_;
    std::condition_variable wanted_;
    std::deque<Outcome> done_;
    std::vector<std::thread> workers_;
};

}  // namespace glimcommand

#endif
