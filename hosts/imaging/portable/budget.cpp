#include "budget.h"

#include <algorithm>
#include <chrono>

namespace imaging {

namespace {

// How often a waiting claim looks at its stop flag, which cannot wake it.
constexpr std::chrono::milliseconds kStopPoll(10);

}  // namespace

MemoryBudget::Claim::Claim(MemoryBudget& budget, std::uint64_t bytes, const StopFlag& stop)
    : budget_(budget), bytes_(bytes), granted_(budget.acquire(bytes, stop)) {}

MemoryBudget::Claim::~Claim() {
    if (granted_) budget_.release(bytes_);
}

std::uint64_t MemoryBudget::claimed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return claimed_;
}

int MemoryBudget::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(queue_.size());
}

bool MemoryBudget::fits(std::uint64_t bytes) const {
    return claims_ == 0 || (claimed_ <= total_ && bytes <= total_ - claimed_);
}

bool MemoryBudget::acquire(std::uint64_t bytes, const StopFlag& stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto mine = queue_.insert(queue_.end(), bytes);
    for (;;) {
        if (stop.requested()) {
            const bool wasFirst = mine == queue_.begin();
            queue_.erase(mine);
            lock.unlock();
            // The claim behind may fit where this one did not.
            if (wasFirst) changed_.notify_all();
            return false;
        }
        if (mine == queue_.begin() && fits(bytes)) break;
        changed_.wait_for(lock, kStopPoll);
    }
    queue_.erase(mine);
    claimed_ += bytes;
    ++claims_;
    lock.unlock();
    // The next in turn may fit as well.
    changed_.notify_all();
    return true;
}

void MemoryBudget::release(std::uint64_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        claimed_ -= bytes;
        --claims_;
    }
    changed_.notify_all();
}

}  // namespace imaging
