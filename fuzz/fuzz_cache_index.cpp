// The cache index against a plain model of the cache's bookkeeping: each
// input is a store size and a sequence of claims, lookups, removals and
// forgotten slots over a pool of identities, compared at every step.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/cache_index.h"

namespace {

[[noreturn]] void fail(const char* what, std::size_t step) {
    std::fprintf(stderr, "broken at step %zu: %s\n", step, what);
    std::abort();
}
#define CHECK(condition) \
    do {                 \
        if (!(condition)) fail(#condition, step); \
    } while (0)

// Slots in first-in, first-out order of new identities.
struct Model {
    std::vector<std::string> identityOfSlot;
    std::map<std::string, int> slotOf;
    std::uint32_t used = 0, head = 0;

    explicit Model(std::uint32_t slots) : identityOfSlot(slots) {}
    int find(const std::string& identity) const {
        auto found = slotOf.find(identity);
        return found == slotOf.end() ? -1 : found->second;
    }
    void clear(std::uint32_t slot) {
        slotOf.erase(identityOfSlot[slot]);
        identityOfSlot[slot].clear();
    }
    glim::CacheIndex::Claim claim(const std::string& identity) {
        int known = find(identity);
        if (known >= 0) return {known, false};
        int slot = static_cast<int>(head);
        clear(head);
        identityOfSlot[head] = identity;
        slotOf[identity] = slot;
        if (used < identityOfSlot.size()) ++used;
        head = (head + 1) % identityOfSlot.size();
        return {slot, true};
    }
    int remove(const std::string& identity) {
        int slot = find(identity);
        if (slot >= 0) clear(static_cast<std::uint32_t>(slot));
        return slot;
    }
};

// Identities that share long prefixes and differ late, as paths do.
std::string poolIdentity(unsigned n) {
    static const char* const kDirs[] = {"C:\\PICS\\", "C:\\PICS\\OLD\\", "D:\\", "\\\\SERVER\\SHARE\\"};
    return std::string(kDirs[n % 4]) + "PICTURE" + std::to_string(n / 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t step = 0;
    if (size < 1) return 0;
    const std::uint32_t slots = data[0] % 64 + 1;
    // A block of exactly the bytes asked for, so that one byte past them is
    // an overrun that AddressSanitizer reports.
    const std::size_t bytes = glim::CacheIndex::bytesFor(slots);
    std::unique_ptr<unsigned char[]> memory(new unsigned char[bytes]());
    glim::CacheIndex index(memory.get(), slots);
    glim::CacheCursor cursor{0, 0};
    Model model(slots);
    const unsigned kPool = 96;

    std::vector<std::string> pool;
    for (unsigned n = 0; n < kPool; ++n) pool.push_back(poolIdentity(n));

    for (std::size_t i = 1; i < size; ++i, ++step) {
        unsigned op = data[i] >> 6, which = data[i] & 0x3F;
        if (i + 1 < size && (data[i] & 0x20)) which = (which + data[++i]) % kPool;
        const std::string& identity = pool[which];
        switch (op) {
            case 0:
            case 1: {
                glim::CacheIndex::Claim got = index.claim(identity.c_str(), cursor);
                glim::CacheIndex::Claim expected = model.claim(identity);
                CHECK(got.slot == expected.slot);
                CHECK(got.fresh == expected.fresh);
                break;
            }
            case 2:
                CHECK(index.remove(identity.c_str()) == model.remove(identity));
                break;
            case 3: {
                std::uint32_t slot = which % slots;
                index.forget(slot);
                model.clear(slot);
                break;
            }
        }
        CHECK(cursor.used == model.used);
        CHECK(cursor.head == model.head);
        for (const std::string& probe : pool) CHECK(index.find(probe.c_str()) == model.find(probe));
    }
    return 0;
}
