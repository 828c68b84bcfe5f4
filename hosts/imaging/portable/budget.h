// Memory shared by the threads that decode: each picture claims what its
// decoding will take before it starts, and waits while the claims of the
// others leave too little, so that many large pictures at once do not
// exhaust the process.  Claims are granted in the order they were made: a
// large one waits for room, and the smaller ones made after it wait behind
// it rather than take the room as it comes free.  The large blocks of a
// picture done are kept for later pictures of those sizes (arena.h) and
// count against the budget while kept: a claim that needs their room gives
// the oldest back to the system, and so do the claims granted after them
// that do not reuse them, one more than were held when they were kept
// (with one thread, the next picture keeps what it does not take no
// longer than it decodes).  Portable: no Windows call.
#ifndef GLIM_HOSTS_BUDGET_H
#define GLIM_HOSTS_BUDGET_H

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "arena.h"
#include "stop.h"

namespace imaging {

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes) : total_(bytes) {}
    // Gives the kept blocks back to the system.
    ~MemoryBudget();
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Bytes claimed until the claim is destroyed.  The constructor waits
    // for its turn and for room; it gives up when stop is requested
    // meanwhile, and the claim is then not granted and holds nothing.
    class Claim {
    public:
        Claim(MemoryBudget& budget, std::uint64_t bytes, const StopFlag& stop = StopFlag::never());
        // The same for a picture that will ask for blocks of the sizes in
        // reusable, which bytes includes: each kept block that serves one
        // of them (servesRequest) is handed to the claim when it is
        // granted, with what it has beyond the size asked for added to the
        // claim, and the room of those kept blocks is not needed twice.
        Claim(MemoryBudget& budget, std::uint64_t bytes, const std::vector<std::size_t>& reusable,
              const StopFlag& stop = StopFlag::never());
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

        bool granted() const { return granted_; }
        // The bytes claimed, what the reused blocks add included.
        std::uint64_t bytes() const { return bytes_; }
        // The kept blocks handed to this claim, now the caller's (once).
        std::vector<MemoryBlock> takeReused();
        // Ends the claim and keeps blocks (the caller's no longer) for later
        // claims, in the same step, so that their bytes count throughout.
        void endKeeping(std::vector<MemoryBlock> blocks);

    private:
        MemoryBudget& budget_;
        std::uint64_t bytes_;
        std::vector<MemoryBlock> reused_;
        bool granted_;
    };

    std::uint64_t total() const { return total_; }
    std::uint64_t claimed() const;
    // The bytes of the blocks kept for reuse.
    std::uint64_t kept() const;
    // Claims made and not yet granted.
    int waiting() const;

private:
    // A claim larger than the whole budget waits until it is the only one:
    // a picture is never refused for its size alone.  Adds what the reused
    // blocks have beyond the sizes asked for to bytes.
    bool acquire(std::uint64_t& bytes, const std::vector<std::size_t>& reusable, std::vector<MemoryBlock>& reused,
                 const StopFlag& stop);
    void release(std::uint64_t bytes, std::vector<MemoryBlock> keep);
    struct Kept {
        MemoryBlock block;
        std::uint64_t lastGrant;   // the last claim granted that may reuse it
    };
    struct Match {
        std::list<Kept>::iterator block;
        std::size_t asked;   // the size it serves
    };
    // Whether a claim of bytes reusing the kept blocks at matched fits
    // now; where the room of the kept blocks it does not reuse is all it
    // lacks, the oldest of them are taken out into givenBack.
    bool fitsGivingBack(std::uint64_t bytes, const std::vector<Match>& matched, std::vector<MemoryBlock>& givenBack);
    // The kept blocks that serve the sizes in reusable, one each, the
    // smallest that serves each size in turn; none for a size none serves.
    std::vector<Match> match(const std::vector<std::size_t>& reusable);

    const std::uint64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t claimed_ = 0;
    int claims_ = 0;
    // The bytes of the claims waiting, oldest first: only the first may be granted.
    std::list<std::uint64_t> queue_;
    // Blocks of pictures done, oldest first, and their bytes.
    std::list<Kept> kept_;
    std::uint64_t keptBytes_ = 0;
    std::uint64_t grants_ = 0;
};

}  // namespace imaging

#endif
