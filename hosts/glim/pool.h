// Pictures decoded on worker threads while the main thread, the only one
// that calls the library, writes what they made.
#ifndef GLIM_COMMAND_POOL_H
#define GLIM_COMMAND_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decoder.h"

namespace glimcommand {

// What became of the picture at paths[index].
struct Outcome {
    std::size_t index;
    hosts::Result<imaging::Rendered> rendered;
};

// Each worker has its own imaging::Decoder; the caller takes the outcomes
// one by one on its own thread, in whatever order they finish.  The workers
// first find between them what each picture is expected to cost
// (pool_order.h), then decode the costliest first.
class RenderPool {
public:
    RenderPool(const std::vector<std::string>& paths, const imaging::Palette& palette, unsigned threads);
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Waits for the next picture to be done; call once per path.
    Outcome next();

private:
    void work();
    void estimateCosts();

    const std::vector<std::string>& paths_;
    const imaging::Palette& palette_;
    std::vector<double> costs_;
    std::vector<std::size_t> order_;      // indices of paths_, costliest first
    std::atomic<std::size_t> nextCost_{0};
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    unsigned estimating_;                 // workers not yet done with the costs
    std::condition_variable ordered_;
    std::condition_variable ready_;
    std::deque<Outcome> done_;
    std::vector<std::thread> workers_;
};

}  // namespace glimcommand

#endif
