#include "arena.h"

#include <cstdlib>

namespace imaging {

bool servesRequest(std::size_t blockSize, std::size_t size) { return blockSize >= size && blockSize - size <= size / 64; }

BlockArena::~BlockArena() {
    for (const Block& held : blocks_) std::free(held.block.memory);
}

void BlockArena::adopt(MemoryBlock block) {
    blocks_.push_back({block, false});
    const std::size_t held = heldBytes();
    if (held > peak_) peak_ = held;
}

void* BlockArena::take(std::size_t size) {
    Block* best = nullptr;
    for (Block& held : blocks_)
        if (!held.inUse && servesRequest(held.block.size, size) && (!best || held.block.size < best->block.size))
            best = &held;
    if (best) {
        best->inUse = true;
        return best->block.memory;
    }
    void* memory = std::malloc(size ? size : 1);
    if (!memory) return nullptr;
    blocks_.push_back({{memory, size}, true});
    ++made_;
    const std::size_t held = heldBytes();
    if (held > peak_) peak_ = held;
    return memory;
}

void BlockArena::give(void* memory) {
    for (Block& held : blocks_)
        if (held.block.memory == memory) held.inUse = false;
}

std::vector<MemoryBlock> BlockArena::surrender() {
    std::vector<MemoryBlock> free;
    std::size_t kept = 0;
    for (const Block& held : blocks_) {
        if (held.inUse)
            blocks_[kept++] = held;
        else
            free.push_back(held.block);
    }
    blocks_.resize(kept);
    return free;
}

void BlockArena::release() {
    for (const MemoryBlock& block : surrender()) std::free(block.memory);
}

std::size_t BlockArena::heldBytes() const {
    std::size_t bytes = 0;
    for (const Block& held : blocks_) bytes += held.block.size;
    return bytes;
}

}  // namespace imaging
