/*
 * Grants memory claims in turn and keeps finished pictures' blocks for reuse. A Claim queues in
 * acquire, which at the head of the queue matches kept blocks to the sizes wanted, evicts others
 * that stand in the way and counts the bytes; release undoes the count and takes blocks back. One
 * mutex guards all the counters and lists, while freeing is done outside it so that other threads
 * are not held up.
 */
#include "budget.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace imaging {

namespace {

// How often a waiting claim looks at its stop flag, which cannot wake it.
constexpr std::chrono::milliseconds kStopPoll(10);

const std::vector<std::size_t> kNoBlocks;

void freeAll(const std::vector<MemoryBlock>& blocks) {
    for (const MemoryBlock& block : blocks) std::free(block.memory);
}

}  // namespace

MemoryBudget::~MemoryBudget() {
    for (const Kept& kept : kept_) std::free(kept.block.memory);
}

MemoryBudget::Claim::Claim(MemoryBudget& budget, std::uint64_t bytes, const StopFlag& stop)
    : Claim(budget, bytes, kNoBlocks, stop) {}

// acquire writes to bytes_ and reused_ through references, so granted_ has to stay declared after
// both: members are initialised in the order of their declaration.
MemoryBudget::Claim::Claim(MemoryBudget& budget, std::uint64_t bytes, const std::vector<std::size_t>& reusable,
                           const StopFlag& stop)
    : budget_(budget), bytes_(bytes), granted_(budget.acquire(bytes_, reusable, reused_, stop)) {}

// Reused blocks the caller never took go back to the kept ones; after takeReused the list is
// empty.
MemoryBudget::Claim::~Claim() {
    if (granted_) budget_.release(bytes_, std::move(reused_));
}

std::vector<MemoryBlock> MemoryBudget::Claim::takeReused() { return std::move(reused_); }

void MemoryBudget::Claim::endKeeping(std::vector<MemoryBlock> blocks) {
    // A claim that was not granted has nothing counted to give back, so its blocks are freed
    // rather than kept.
    if (!granted_) {
        freeAll(blocks);
        return;
    }
    blocks.insert(blocks.end(), reused_.begin(), reused_.end());
    reused_.clear();
    // Stops the destructor from releasing the same bytes again.
    granted_ = false;
    budget_.release(bytes_, std::move(blocks));
}

std::uint64_t MemoryBudget::claimed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return claimed_;
}

std::uint64_t MemoryBudget::kept() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keptBytes_;
}

int MemoryBudget::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(queue_.size());
}

namespace {

template <typename Iterator, typename Matches>
bool isMatched(Iterator block, const Matches& matched) {
    return std::any_of(matched.begin(), matched.end(), [&](const auto& m) { return m.block == block; });
}

}  // namespace

std::vector<MemoryBudget::Match> MemoryBudget::match(const std::vector<std::size_t>& reusable) {
    std::vector<Match> matched;
    for (std::size_t size : reusable) {
        auto best = kept_.end();
        // Each kept block serves one size at most. With blocks of 100 and 101 MB and two requests
        // for 100 MB, the first takes the 100 and the second the 101.
        for (auto block = kept_.begin(); block != kept_.end(); ++block)
            if (!isMatched(block, matched) && servesRequest(block->block.size, size) &&
                (best == kept_.end() || block->block.size < best->block.size))
                best = block;
        if (best != kept_.end()) matched.push_back({best, size});
    }
    return matched;
}

bool MemoryBudget::fitsGivingBack(std::uint64_t bytes, const std::vector<Match>& matched,
                                  std::vector<MemoryBlock>& givenBack) {
    std::uint64_t matchedBytes = 0;
    for (const Match& m : matched) matchedBytes += m.block->block.size;
    const bool alone = claims_ == 0;
    // claimed_ can exceed total_ while an oversized claim runs, so that is tested before the
    // unsigned subtraction.
    if (!alone && (claimed_ > total_ || bytes > total_ - claimed_)) return false;
    // The kept blocks it does not reuse go, oldest first, while they are
    // what stands in the way.
    auto oldest = kept_.begin();
    // Matched blocks are left out because bytes already includes them. With a total of 1000, 600
    // claimed, 300 wanted and unmatched blocks of 60 and 140, 500 exceeds the 400 left; dropping
    // the 60 gives 440, so the 140 goes too. While keptBytes_ exceeds matchedBytes an unmatched
    // block remains, so the search for one ends.
    while (keptBytes_ > matchedBytes && (alone ? bytes + keptBytes_ - matchedBytes > total_
                                               : bytes + keptBytes_ - matchedBytes > total_ - claimed_)) {
        while (isMatched(oldest, matched)) ++oldest;
        keptBytes_ -= oldest->block.size;
        givenBack.push_back(oldest->block);
        // Erasing from a list leaves the iterators in matched valid.
        oldest = kept_.erase(oldest);
    }
    return true;
}

bool MemoryBudget::acquire(std::uint64_t& bytes, const std::vector<std::size_t>& reusable,
                           std::vector<MemoryBlock>& reused, const StopFlag& stop) {
    std::vector<MemoryBlock> givenBack;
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
        if (mine == queue_.begin()) {
            const std::vector<Match> matched = match(reusable);
            // Reusing a block of 1,010,000 bytes for a request of 1,000,000 adds 10,000 to the
            // claim. It is added to bytes only once granted, since each pass matches anew.
            std::uint64_t beyond = 0;
            for (const Match& m : matched) beyond += m.block->block.size - m.asked;
            if (fitsGivingBack(bytes + beyond, matched, givenBack)) {
                bytes += beyond;
                for (const Match& m : matched) {
                    keptBytes_ -= m.block->block.size;
                    reused.push_back(m.block->block);
                    kept_.erase(m.block);
                }
                ++grants_;
                // Runs after the matched blocks have left the list, so a block can still be reused
                // by the very grant at which it expires.
                for (auto kept = kept_.begin(); kept != kept_.end();) {
                    if (kept->lastGrant > grants_) {
                        ++kept;
                        continue;
                    }
                    keptBytes_ -= kept->block.size;
                    givenBack.push_back(kept->block);
                    kept = kept_.erase(kept);
                }
                break;
            }
        }
        changed_.wait_for(lock, kStopPoll);
    }
    // The lock is still held from the check that the claim fits, so no other claim can take the
    // room before it is counted.
    queue_.erase(mine);
    claimed_ += bytes;
    ++claims_;
    lock.unlock();
    freeAll(givenBack);
    // The next in turn may fit as well.
    changed_.notify_all();
    return true;
}

void MemoryBudget::release(std::uint64_t bytes, std::vector<MemoryBlock> keep) {
    std::vector<MemoryBlock> givenBack;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        claimed_ -= bytes;
        --claims_;
        for (const MemoryBlock& block : keep) {
            // claims_ is already reduced here. With 10 grants made and one other claim still held,
            // lastGrant is 12: the block survives grant 11 and is dropped at grant 12 unless that
            // one reuses it.
            kept_.push_back({block, grants_ + static_cast<std::uint64_t>(claims_) + 1});
            keptBytes_ += block.size;
        }
        while (!kept_.empty() && claimed_ + keptBytes_ > total_) {
            keptBytes_ -= kept_.front().block.size;
            givenBack.push_back(kept_.front().block);
            kept_.pop_front();
        }
    }
    freeAll(givenBack);
    // Wakes every waiter because only the first in the queue can proceed, and waking a single one
    // might pick another.
    changed_.notify_all();
}

}  // namespace imaging
