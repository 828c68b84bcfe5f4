#include "arena.h"

#include <algorithm>
#include <cstdlib>

namespace imaging {

BlockArena::~BlockArena() {
    for (const Block& block : blocks_) std::free(block.memory);
}

void* BlockArena::take(std::size_t size) {
    Block* best = nullptr;
    for (Block& block : blocks_)
        if (!block.inUse && block.size >= size && (!best || block.size < best->size)) best = &block;
    if (best) {
        best->inUse = best->taken = true;
        return best->memory;
    }
    // A larger picture than before: the free blocks that no longer serve
    // go, so that a run of ever larger pictures holds about the largest.
    blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(),
                                 [](const Block& block) {
                                     if (block.inUse) return false;
                                     std::free(block.memory);
                                     return true;
                                 }),
                  blocks_.end());
    void* memory = std::malloc(size ? size : 1);
    if (!memory) return nullptr;
    blocks_.push_back({memory, size, true, true});
    ++made_;
    return memory;
}

void BlockArena::give(void* memory) {
    for (Block& block : blocks_)
        if (block.memory == memory) block.inUse = false;
}

void BlockArena::pictureDone() {
    std::size_t kept = 0;
    for (Block& block : blocks_) {
        if (block.taken || block.inUse) {
            block.taken = false;
            blocks_[kept++] = block;
        } else {
            std::free(block.memory);
        }
    }
    blocks_.resize(kept);
}

void BlockArena::release() {
    pictureDone();
    pictureDone();
}

std::size_t BlockArena::heldBytes() const {
    std::size_t bytes = 0;
    for (const Block& block : blocks_) bytes += block.size;
    return bytes;
}

}  // namespace imaging
