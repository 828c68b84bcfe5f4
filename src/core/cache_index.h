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

// The identity of a cache entry, from a path already made absolute: without
// its extension (split as fnsplitEx splits it), '/' as '\', a to z in upper
// case, so that a picture and its thumbnail file, and spellings of one path,
// meet.  False, and out empty, for a path of more than 259 characters or
// one that leaves no identity.
// A path in the device namespace (\\.\ or \\?\, what making NUL.GLM absolute
// gives in any folder) has none: it is no picture's file.  lettersFolded
// says that the caller has already upper-cased the path with the system's
// mapping; folding a to z byte by byte again would change the trail bytes
// of double-byte characters and let two names meet.
bool entryIdentityOf(const char* absolutePath, char (&out)[kPathBuffer], bool lettersFolded = false);

// The identity of path's entry formed from its text alone, for a path that
// GetFullPathNameA would hand back as it stands: a drive letter, ':' and
// '\', then components of printable ASCII (0x20 to 0x7E) split by single
// '\', none of them "." or "..", none ending in '.' or ' ', no '/' and no
// further ':', no trailing '\', at most 259 characters, and a final
// component that cannot name a device.  False, and out empty, for any other
// path: the caller then makes it absolute first.  Declining costs only
// time; accepting a path that making absolute would change would give one
// picture two entries.
bool plainEntryIdentityOf(const char* path, char (&out)[kPathBuffer]);

// The identity of a relative path's entry formed from its text and the
// current directory alone, for the paths that GetFullPathNameA would only
// join to currentDirectory, one '\' between them: a currentDirectory that
// plainEntryIdentityOf would take, or a drive's root ("C:\"), and a path
// of components as such a path has them after its "C:\" (no drive, no
// leading separator).  False, and out empty, for any other pair, or when
// the joined text passes 259 characters.
bool plainRelativeEntryIdentityOf(const char* currentDirectory, const char* path, char (&out)[kPathBuffer]);

// The 9-byte name kept in a slot beside its record: the first 8 characters
// of the key, the rest of the bytes zero.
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
