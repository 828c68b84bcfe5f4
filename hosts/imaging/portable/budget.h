// Memory shared by the threads that decode: each picture claims what its
// decoding will take before it starts, and waits while the claims of the
// others leave too little, so that many large pictures at once do not
// exhaust the process.  Portable: no Windows call.
#ifndef GLIM_HOSTS_BUDGET_H
#define GLIM_HOSTS_BUDGET_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace imaging {

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes) : total_(bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Bytes claimed until the claim is destroyed.
    class Claim {
    public:
        Claim(MemoryBudget& budget, std::uint64_t bytes);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

    private:
        MemoryBudget& budget_;
        std::uint64_t bytes_;
    };

    std::uint64_t total() const { return total_; }
    std::uint64_t claimed() const;
    // Claims made and not yet granted.
    int waiting() const;

private:
    // A claim larger than the whole budget waits until it is the only one:
    // a picture is never refused for its size alone.
    void acquire(std::uint64_t bytes);
    void release(std::uint64_t bytes);

    const std::uint64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::uint64_t claimed_ = 0;
    int claims_ = 0;
    int waiting_ = 0;
};

}  // namespace imaging

#endif
