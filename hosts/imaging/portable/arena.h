// Large blocks of memory for the decoding of one picture on one thread:
// what a decoder asks for (libjpeg's coefficient buffers, some 50 MB for a
// progressive 16-megapixel photograph) is served from blocks an earlier
// picture of those sizes used, handed over by the memory budget
// (budget.h), so that their pages stay mapped and the picture takes no
// page fault for them; when the picture is done its blocks go back to the
// budget, which keeps them, counted, for the next.  Not thread-safe: one
// per thread.  Portable: no Windows call.
#ifndef GLIM_HOSTS_ARENA_H
#define GLIM_HOSTS_ARENA_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// A block of memory from std::malloc, and its size.
struct MemoryBlock {
    void* memory;
    std::size_t size;
};

// Whether a block of blockSize may serve a request of size: it holds it,
// and wastes at most a sixty-fourth of it.
bool servesRequest(std::size_t blockSize, std::size_t size);

class BlockArena {
public:
    BlockArena() = default;
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A free block to serve later requests; the arena owns it from now on.
    void adopt(MemoryBlock block);

    // A block of at least size bytes (its contents undefined): the smallest
    // free one that serves it (servesRequest), otherwise a new one.  nullptr
    // when the system has no memory for it.
    void* take(std::size_t size);
    // Gives back a block that take handed out; it stays held for reuse.
    void give(void* block);

    // Every free block, which the arena no longer owns; those in use stay.
    std::vector<MemoryBlock> surrender();
    // Every free block goes back to the system.
    void release();

    // Blocks held, in use or free, and their bytes.
    std::size_t blocks() const { return blocks_.size(); }
    std::size_t heldBytes() const;
    // The most bytes held at once since the arena was made.
    std::size_t peakBytes() const { return peak_; }
    // Blocks asked of the system since the arena was made.
    std::size_t blocksMade() const { return made_; }

private:
    struct Block {
        MemoryBlock block;
        bool inUse;
    };
    std::vector<Block> blocks_;
    std::size_t made_ = 0;
    std::size_t peak_ = 0;
};

// The coefficient blocks of one component of a progressive JPEG while they
// are out of libjpeg's window onto them: blocks of 64 coefficients of two
// bytes, the first of which, the DC coefficient, is kept for every block
// and the other 63 only for a block where one of them is not zero.  Until
// the AC scans of a picture come, which a thumbnail at 1/8 does not wait
// for, that is 6 bytes a block where the whole array holds 128.  Not
// thread-safe: one per component of a picture.
class CompactBlocks {
public:
    static constexpr std::size_t kCoefficients = 64;
    static constexpr std::size_t kBlockBytes = kCoefficients * 2;

    // count blocks, every coefficient zero.  Throws std::bad_alloc.
    explicit CompactBlocks(std::size_t count);

    std::size_t count() const { return dc_.size(); }
    // Blocks first to first + count - 1 from the blocks at from, in
    // libjpeg's layout (native 16-bit coefficients, natural order); false,
    // nothing stored, when they are not all among this store's.  Throws
    // std::bad_alloc when a block's AC coefficients find no room.
    bool store(std::size_t first, std::size_t count, const void* from);
    // The same blocks as stored last (zero where never stored) into to;
    // false, nothing written, when they are not all among this store's.
    bool load(std::size_t first, std::size_t count, void* to) const;

    // What the store holds, and what it holds before any AC coefficient
    // comes: the least it may.
    std::uint64_t heldBytes() const;
    static std::uint64_t bytesWithoutAc(std::uint64_t count);

private:
    bool within(std::size_t first, std::size_t count) const { return first <= dc_.size() && count <= dc_.size() - first; }

    std::vector<std::int16_t> dc_;
    // For each block, 0 when its AC coefficients are all zero, otherwise
    // one more than the index of its 63 in ac_ (counted in blocks).
    std::vector<std::uint32_t> acSlot_;
    std::vector<std::int16_t> ac_;
};

}  // namespace imaging

#endif
