// Memory shared by the threads that decode: each picture claims what its
// decoding will take before it starts, and waits while the claims of the
// others leave too little, so that many large pictures at once do not
// exhaust the process.  Claims are granted in the order they were made: a
// large one waits for room, and the smaller ones made after it wait behind
// it rather than take the room as it comes free.  Portable: no Windows call.
#ifndef GLIM_HOSTS_BUDGET_H
#define GLIM_HOSTS_BUDGET_H

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

#include "stop.h"

namespace imaging {

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes) : total_(bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Bytes claimed until the claim is destroyed.  The constructor waits
    // for its turn and for room; it gives up when stop is requested
    // meanwhile, and the claim is then not granted and holds nothing.
    class Claim {
    public:
        Claim(MemoryBudget& budget, std::uint64_t bytes, const StopFlag& stop = StopFlag::never());
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

        bool granted() const { return granted_; }

    private:
        MemoryBudget& budget_;
        std::uint64_t bytes_;
        bool granted_;
    };

    std::uint64_t total() const { return total_; }
    std::uint64_t claimed() const;
    // Claims made and not yet granted.
    int waiting() const;

private:
    // A claim larger than the whole budget waits until it is the only one:
    // a picture is never refused for its size alone.
    bool acquire(std::uint64_t bytes, const StopFlag& stop);
    void release(std::uint64_t bytes);
    bool fits(std::uint64_t bytes) const;

    const std::uint64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t claimed_ = 0;
    int claims_ = 0;
    // The bytes of the claims waiting, oldest first: only the first may be granted.
    std::list<std::uint64_t> queue_;
};

}  // namespace imaging

#endif
