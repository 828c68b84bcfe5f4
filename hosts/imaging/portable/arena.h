// Large blocks of memory kept for reuse by one decoding thread: what a
// decoder asks for picture after picture (libjpeg's coefficient buffers,
// some 50 MB for a progressive 16-megapixel photograph) is handed out
// again instead of going back to the system, so that its pages stay mapped
// and the next picture of those sizes takes no page fault for them.  When a
// picture is done, the blocks it did not take go back to the system: what
// is held between pictures is what the last one used, so a thread's share
// is bounded by the picture it decodes, not by those it decoded.  Not
// thread-safe: one per thread.  Portable: no Windows call.
#ifndef GLIM_HOSTS_ARENA_H
#define GLIM_HOSTS_ARENA_H

#include <cstddef>
#include <vector>

namespace imaging {

class BlockArena {
public:
    BlockArena() = default;
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A block of at least size bytes (its contents undefined): the smallest
    // free one that is large enough, otherwise a new one, made after the
    // free blocks too small for it were given back to the system.  nullptr
    // when the system has no memory for it.
    void* take(std::size_t size);
    // Gives back a block that take handed out; it stays held for reuse.
    void give(void* block);
    // A picture is done: the free blocks it did not take go back to the
    // system (a photograph after a larger one, or a picture that needed
    // none, keeps none of the other's).
    void pictureDone();
    // Every free block goes back to the system.
    void release();

    // Blocks held, in use or free, and their bytes.
    std::size_t blocks() const { return blocks_.size(); }
    std::size_t heldBytes() const;
    // Blocks asked of the system since the arena was made.
    std::size_t blocksMade() const { return made_; }

private:
    struct Block {
        void* memory;
        std::size_t size;
        bool inUse;
        bool taken;   // since the last picture was done
    };
    std::vector<Block> blocks_;
    std::size_t made_ = 0;
};

}  // namespace imaging

#endif
