#include "pool.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <utility>

#include "facts.h"
#include "file.h"
#include "pool_order.h"

namespace glimcommand {

namespace {

// Decoded pictures that may wait for the caller, per worker: enough that
// no worker waits on a caller that keeps up, few enough that their images
// take a small part of the memory.
constexpr unsigned kAheadPerWorker = 4;

// A JPEG's cost is told by its size on disk, without opening it; every
// other picture's header is read.  A file that cannot be read costs
// nothing to decode: the decoder finds out at once and says why.
double costOfFile(const RenderJob& job) {
    if (costFromBytesAlone(job.path)) return expectedCost(imaging::PictureFacts{}, job.bytes);
    imaging::InputFile file(job.path);
    if (!file.problem().empty()) return 0;
    return expectedCost(imaging::readPictureFacts(file.reader()), file.size());
}

}  // namespace

imaging::Rendered renderWithDecoder(imaging::Decoder& decoder, const std::string& path,
                                    const imaging::Palette& palette) {
    return decoder.render(path, palette);
}

RenderPool::RenderPool(const std::vector<RenderJob>& jobs, const imaging::Palette& palette, unsigned threads,
                       RenderPicture render)
    : jobs_(jobs),
      palette_(palette),
      render_(std::move(render)),
      budget_(std::min(kDecodingBudget, imaging::processMemoryBudget().total())),
      costs_(jobs.size()),
      turns_(kAheadPerWorker * threads),
      estimating_(threads) {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

RenderPool::~RenderPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wanted_.notify_all();
    for (std::thread& t : workers_) t.join();
}

Outcome RenderPool::next() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !done_.empty(); });
    Outcome outcome = std::move(done_.front());
    done_.pop_front();
    // Only a worker held back by the pictures waiting here may take one
    // now; one that found no picture left sleeps on (waking it is a round
    // trip to Wine's server each time).
    const bool mayTake = turns_.mayTake(done_.size());
    lock.unlock();
    if (mayTake) wanted_.notify_one();
    return outcome;
}

void RenderPool::again(std::size_t index) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        turns_.again(index);
    }
    wanted_.notify_one();
}

// The last worker done with the costs puts the pictures in order.
void RenderPool::estimateCosts() {
    for (std::size_t i; (i = nextCost_++) < jobs_.size();) costs_[i] = costOfFile(jobs_[i]);
    std::unique_lock<std::mutex> lock(mutex_);
    if (--estimating_ == 0) {
        turns_.setOrder(costliestFirst(costs_));
        ordered_.notify_all();
    } else {
        ordered_.wait(lock, [this] { return estimating_ == 0; });
    }
}

bool RenderPool::take(std::size_t& index) {
    std::unique_lock<std::mutex> lock(mutex_);
    wanted_.wait(lock, [this] { return ending_ || turns_.mayTake(done_.size()); });
    if (ending_) return false;
    index = turns_.take();
    return true;
}

void RenderPool::work() {
    imaging::Decoder decoder(budget_);
    estimateCosts();
    for (std::size_t index; take(index);) {
        Outcome outcome{index, {}};
        // No exception may end the process from here: the picture gets the reason.
        try {
            outcome.rendered = render_(decoder, jobs_[index].path, palette_);
        } catch (const std::bad_alloc&) {
            outcome.rendered.reason = "not enough memory";
        } catch (...) {
            outcome.rendered.reason = "the decoder failed";
        }
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(outcome));
        ready_.notify_one();
    }
}

}  // namespace glimcommand
