// Which cache slot holds which picture, and which slot a new picture takes.
// Portable: the Windows layer hands in the memory and the counters, so the
// bookkeeping is tested natively too.
#ifndef GLIM_CORE_CACHE_INDEX_H
#define GLIM_CORE_CACHE_INDEX_H

#include <cstddef>
#include <cstdint>

#include "paths.h"
#include "record.h"

namespace glim {

// The 9-byte name kept in a slot beside its record: the first 8 bytes of
// the key, the rest of the bytes zero.  It may end inside a multibyte
// character: it labels the slot and is never shown or matched, entries
// being found by identity.
void slotNameOf(const char* key, char (&out)[kSlotKeySize]);

// The slots in use and the slot that the next new identity takes, as the
// module keeps them.  head < slots, used <= slots.
struct CacheCursor {
    std::uint32_t used;
    std::uint32_t head;
};

// A view of the index over memory that the caller owns: bytesFor(slots)
// zero-filled bytes, aligned for 32-bit words, one block per store.  Every
// operation costs the same at any number of slots: identities are found
// through an open-addressing table of slot numbers, at most half full.
class CacheIndex {
public:
    static constexpr std::uint32_t kMaxSlots = 0x10000;
    static constexpr int kNotFound = -1;

    // 0 when slots is 0 or above kMaxSlots.
    static std::size_t bytesFor(std::uint32_t slots);

    CacheIndex(void* memory, std::uint32_t slots);

    // The slot that holds identity, or kNotFound.
    int find(const char* identity) const;

    struct Claim {
        int slot;    // kNotFound when identity cannot be kept
        bool fresh;  // a new identity: it took cursor.head, which then moved
    };
    // The slot that identity's record goes to: its own slot when it is
    // known; otherwise slot cursor.head, whose former identity is dropped,
    // and the cursor advances.
    Claim claim(const char* identity, CacheCursor& cursor);

    // Drops identity; its former slot, or kNotFound.
    int remove(const char* identity);

    // Drops whatever identity slot holds, for a slot whose record could not
    // be written and so no longer belongs to it.
    void forget(std::uint32_t slot);

private:
    std::uint32_t bucketCount() const { return mask_ + 1; }
    std::uint32_t findBucket(const char* identity, std::uint32_t hash) const;
    void removeBucket(std::uint32_t bucket);
    char* identityOf(std::uint32_t slot) const { return identities_ + static_cast<std::size_t>(slot) * kPathBuffer; }

    std::uint32_t slots_;
    std::uint32_t mask_;
    std::uint32_t* buckets_;  // slot + 1, or 0 for an empty bucket
    std::uint32_t* hashes_;   // per slot: the hash of its identity
    char* identities_;        // per slot: its identity, empty when it has none
};

}  // namespace glim

#endif
