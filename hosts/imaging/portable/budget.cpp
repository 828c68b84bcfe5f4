#include "budget.h"

namespace imaging {

MemoryBudget::Claim::Claim(MemoryBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {
    budget_.acquire(bytes_);
}

MemoryBudget::Claim::~Claim() { budget_.release(bytes_); }

std::uint64_t MemoryBudget::claimed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return claimed_;
}

int MemoryBudget::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

void MemoryBudget::acquire(std::uint64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    released_.wait(lock, [&] { return claims_ == 0 || (claimed_ <= total_ && bytes <= total_ - claimed_); });
    --waiting_;
    claimed_ += bytes;
    ++claims_;
}

void MemoryBudget::release(std::uint64_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        claimed_ -= bytes;
        --claims_;
    }
    released_.notify_all();
}

}  // namespace imaging
