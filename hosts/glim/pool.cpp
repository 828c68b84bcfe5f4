#include "pool.h"

namespace glimcommand {

RenderPool::RenderPool(const std::vector<std::string>& paths, const imaging::Palette& palette, unsigned threads)
    : paths_(paths), palette_(palette) {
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

void RenderPool::work() {
    imaging::Decoder decoder;
    for (;;) {
        const std::size_t index = next_++;
        if (index >= paths_.size()) return;
        Outcome outcome{index, decoder.render(paths_[index], palette_)};
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(outcome));
        ready_.notify_one();
    }
}

}  // namespace glimcommand
