/*
 * Holds two stores for decoding. BlockArena lends out malloc blocks and marks them free on return,
 * so that later requests can reuse them until they are surrendered or released. CompactBlocks
 * packs JPEG coefficient blocks by keeping every DC value and adding room for the AC values when a
 * block first has one that is not zero.
 */
#include "arena.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace imaging {

// A request of 6400 bytes accepts blocks of 6400 to 6500; one under 64 bytes accepts only its
// exact size. The first test also keeps the unsigned subtraction from wrapping.
bool servesRequest(std::size_t blockSize, std::size_t size) { return blockSize >= size && blockSize - size <= size / 64; }

// Frees blocks still in use too, so nothing that take returned may be used after the arena is
// gone.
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
    // malloc(0) may return null, which the next line would take for a lack of memory.
    void* memory = std::malloc(size ? size : 1);
    if (!memory) return nullptr;
    blocks_.push_back({{memory, size}, true});
    ++made_;
    const std::size_t held = heldBytes();
    if (held > peak_) peak_ = held;
    return memory;
}

// Only clears the mark and frees nothing. A pointer the arena does not hold is ignored.
void BlockArena::give(void* memory) {
    for (Block& held : blocks_)
        if (held.block.memory == memory) held.inUse = false;
}

std::vector<MemoryBlock> BlockArena::surrender() {
    std::vector<MemoryBlock> free;
    std::size_t kept = 0;
    for (const Block& held : blocks_) {
        // Closes the gaps in place: kept never passes the entry being read, so no unread entry is
        // overwritten. Used A, free B, used C leaves A, C and returns B.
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

namespace {

constexpr std::size_t kAcCoefficients = CompactBlocks::kCoefficients - 1;

// Whether any of a block's coefficients but the first is not zero.
bool hasAc(const unsigned char* block) {
    // The 6 bytes after the DC value are read apart, so that the rest is whole words: 2 + 6 + 15 *
    // 8 = 128.
    std::uint64_t any = 0;
    std::memcpy(&any, block + 2, 6);
    std::uint64_t rest[CompactBlocks::kBlockBytes / 8 - 1];
    std::memcpy(rest, block + 8, sizeof rest);
    for (std::uint64_t word : rest) any |= word;
    return any != 0;
}

}  // namespace

CompactBlocks::CompactBlocks(std::size_t count) {
    // Slots are 32-bit and hold an index plus one, so the count has to stay below the largest
    // value.
    if (count >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    dc_.assign(count, 0);
    acSlot_.assign(count, 0);
}

bool CompactBlocks::store(std::size_t first, std::size_t count, const void* from) {
    if (!within(first, count)) return false;
    const unsigned char* block = static_cast<const unsigned char*>(from);
    for (std::size_t i = first; i < first + count; ++i, block += kBlockBytes) {
        std::memcpy(&dc_[i], block, 2);
        // A block that has a slot already is rewritten even when its new AC values are all zero;
        // otherwise load would return the old ones.
        if (!acSlot_[i]) {
            if (!hasAc(block)) continue;
            // Grows before the slot is set, so a throw here leaves the slot 0. The first such
            // block gets slot 1 and offset 0, the second slot 2 and offset 63.
            ac_.resize(ac_.size() + kAcCoefficients);
            acSlot_[i] = static_cast<std::uint32_t>(ac_.size() / kAcCoefficients);
        }
        std::memcpy(&ac_[(acSlot_[i] - 1) * kAcCoefficients], block + 2, kAcCoefficients * 2);
    }
    return true;
}

bool CompactBlocks::load(std::size_t first, std::size_t count, void* to) const {
    if (!within(first, count)) return false;
    unsigned char* block = static_cast<unsigned char*>(to);
    for (std::size_t i = first; i < first + count; ++i, block += kBlockBytes) {
        std::memcpy(block, &dc_[i], 2);
        if (acSlot_[i])
            std::memcpy(block + 2, &ac_[(acSlot_[i] - 1) * kAcCoefficients], kAcCoefficients * 2);
        else
            std::memset(block + 2, 0, kAcCoefficients * 2);
    }
    return true;
}

std::uint64_t CompactBlocks::heldBytes() const {
    // Counts capacity, not size, since a vector that has grown may hold more than it uses.
    return dc_.capacity() * sizeof dc_[0] + acSlot_.capacity() * sizeof acSlot_[0] + ac_.capacity() * sizeof ac_[0];
}

std::uint64_t CompactBlocks::bytesWithoutAc(std::uint64_t count) {
    return count * (sizeof(std::int16_t) + sizeof(std::uint32_t));
}

}  // namespace imaging
