#include "pool.h"

#include <windows.h>

#include "facts.h"
#include "file.h"
#include "pool_order.h"

namespace glimcommand {

namespace {

// A JPEG's cost is told by its size on disk, without opening it; every
// other picture's header is read.  A file that cannot be read costs
// nothing to decode: the decoder finds out at once and says why.
double costOfFile(const std::string& path) {
    if (costFromBytesAlone(path)) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
        return expectedCost(imaging::PictureFacts{},
                            static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
    }
    imaging::InputFile file(path);
    if (!file.problem().empty()) return 0;
    return expectedCost(imaging::readPictureFacts(file.reader()), file.size());
}

}  // namespace

RenderPool::RenderPool(const std::vector<std::string>& paths, const imaging::Palette& palette, unsigned threads)
    : paths_(paths), palette_(palette), costs_(paths.size()), estimating_(threads) {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

RenderPool::~RenderPool() {
    for (std::thread& t : workers_) t.join();
}

Outcome RenderPool::next() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !done_.empty(); });
    Outcome outcome = std::move(done_.front());
    done_.pop_front();
    return outcome;
}

// The last worker done with the costs puts the pictures in order.
void RenderPool::estimateCosts() {
    for (std::size_t i; (i = nextCost_++) < paths_.size();) costs_[i] = costOfFile(paths_[i]);
    std::unique_lock<std::mutex> lock(mutex_);
    if (--estimating_ == 0) {
        order_ = costliestFirst(costs_);
        ordered_.notify_all();
    } else {
        ordered_.wait(lock, [this] { return estimating_ == 0; });
    }
}

void RenderPool::work() {
    imaging::Decoder decoder;
    estimateCosts();
    for (;;) {
        const std::size_t taken = next_++;
        if (taken >= order_.size()) return;
        const std::size_t index = order_[taken];
        Outcome outcome{index, decoder.render(paths_[index], palette_)};
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(outcome));
        ready_.notify_one();
    }
}

}  // namespace glimcommand
