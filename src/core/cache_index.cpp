#include "cache_index.h"

#include <cstring>

namespace glim {
namespace {

// Four characters a step, then a final mix, so that the low bits that pick
// a bucket depend on every character; a hit hashes one identity, and this
// keeps it short beside the copy of the record.
std::uint32_t hashOf(const char* text) {
    std::size_t length = std::strlen(text);
    std::uint32_t hash = 2166136261u ^ static_cast<std::uint32_t>(length);
    std::size_t at = 0;
    for (; at + 4 <= length; at += 4) {
        std::uint32_t word;
        std::memcpy(&word, text + at, 4);
        hash = (hash ^ word) * 0x9E3779B1u;
        hash ^= hash >> 15;
    }
    for (; at < length; ++at) hash = (hash ^ static_cast<unsigned char>(text[at])) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash;
}

std::uint32_t bucketsFor(std::uint32_t slots) {
    std::uint32_t buckets = 2;
    while (buckets < 2 * slots) buckets *= 2;
    return buckets;
}

}  // namespace

void slotNameOf(const char* key, char (&out)[kSlotKeySize]) {
    std::memset(out, 0, sizeof out);
    for (std::size_t i = 0; i + 1 < sizeof out && key[i] != '\0'; ++i) out[i] = key[i];
}

std::size_t CacheIndex::bytesFor(std::uint32_t slots) {
    if (slots == 0 || slots > kMaxSlots) return 0;
    return static_cast<std::size_t>(bucketsFor(slots)) * sizeof(std::uint32_t) +
           static_cast<std::size_t>(slots) * (sizeof(std::uint32_t) + kPathBuffer);
}

CacheIndex::CacheIndex(void* memory, std::uint32_t slots)
    : slots_(slots),
      mask_(bucketsFor(slots) - 1),
      buckets_(static_cast<std::uint32_t*>(memory)),
      hashes_(buckets_ + bucketCount()),
      identities_(reinterpret_cast<char*>(hashes_ + slots)) {}

std::uint32_t CacheIndex::findBucket(const char* identity, std::uint32_t hash) const {
    // At most half the buckets are taken, so the probe ends at an empty one.
    for (std::uint32_t bucket = hash & mask_;; bucket = (bucket + 1) & mask_) {
        std::uint32_t entry = buckets_[bucket];
        if (entry == 0) return bucket;
        std::uint32_t slot = entry - 1;
        if (hashes_[slot] == hash && std::strcmp(identityOf(slot), identity) == 0) return bucket;
    }
}

void CacheIndex::removeBucket(std::uint32_t bucket) {
    // Shift later members of the probe run back, so that no marker of a
    // removed entry lengthens later probes.
    buckets_[bucket] = 0;
    std::uint32_t hole = bucket;
    for (std::uint32_t next = (hole + 1) & mask_; buckets_[next] != 0; next = (next + 1) & mask_) {
        std::uint32_t home = hashes_[buckets_[next] - 1] & mask_;
        // The entry at next may fill the hole unless its home lies cyclically
        // after the hole, up to next.
        bool homeBetween = hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeBetween) continue;
        buckets_[hole] = buckets_[next];
        buckets_[next] = 0;
        hole = next;
    }
}

int CacheIndex::find(const char* identity) const {
    if (identity[0] == '\0') return kNotFound;
    std::uint32_t entry = buckets_[findBucket(identity, hashOf(identity))];
    return entry == 0 ? kNotFound : static_cast<int>(entry - 1);
}

CacheIndex::Claim CacheIndex::claim(const char* identity, CacheCursor& cursor) {
    std::size_t length = std::strlen(identity);
    if (length == 0 || length > kMaxPath || cursor.head >= slots_) return {kNotFound, false};
    std::uint32_t hash = hashOf(identity);
    std::uint32_t bucket = findBucket(identity, hash);
    if (buckets_[bucket] != 0) return {static_cast<int>(buckets_[bucket] - 1), false};

    std::uint32_t slot = cursor.head;
    if (identityOf(slot)[0] != '\0') {
        forget(slot);
        bucket = findBucket(identity, hash);  // the removal may have moved the run
    }
    std::memcpy(identityOf(slot), identity, length + 1);
    hashes_[slot] = hash;
    buckets_[bucket] = slot + 1;

    if (cursor.used < slots_) ++cursor.used;
    cursor.head = cursor.head + 1 < slots_ ? cursor.head + 1 : 0;
    return {static_cast<int>(slot), true};
}

int CacheIndex::remove(const char* identity) {
    if (identity[0] == '\0') return kNotFound;
    std::uint32_t bucket = findBucket(identity, hashOf(identity));
    if (buckets_[bucket] == 0) return kNotFound;
    std::uint32_t slot = buckets_[bucket] - 1;
    removeBucket(bucket);
    identityOf(slot)[0] = '\0';
    return static_cast<int>(slot);
}

void CacheIndex::forget(std::uint32_t slot) {
    if (slot >= slots_ || identityOf(slot)[0] == '\0') return;
    removeBucket(findBucket(identityOf(slot), hashes_[slot]));
    identityOf(slot)[0] = '\0';
}

}  // namespace glim
