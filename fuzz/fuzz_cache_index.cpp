// The cache index against a plain model of the cache's bookkeeping: each
// input is a store size and a sequence of claims, lookups, removals and
// forgotten slots over a pool of identities.  Every step's answers and
// cursor are compared, and so are the lookups of the identities that the
// step changes (the one it names and the one it drops from a slot).  A
// lookup of every identity in the pool, which finds what a step did to
// entries it did not name, runs every kSweepSteps steps and after the last,
// so such damage shows within kSweepSteps steps: run after every step, its
// 96 lookups a step took nine tenths of the fuzzer's time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

constexpr int kNone = -1;
constexpr std::size_t kSweepSteps = 16;

// Slots in first-in, first-out order of new identities, each identity named
// by its place in the pool.
struct Model {
    std::vector<int> identityOfSlot;
    std::vector<int> slotOfIdentity;
    std::uint32_t used = 0, head = 0;

    Model(std::uint32_t slots, std::size_t identities)
        : identityOfSlot(slots, kNone), slotOfIdentity(identities, kNone) {}
    int find(int identity) const { return slotOfIdentity[identity]; }
    void clear(std::uint32_t slot) {
        if (identityOfSlot[slot] != kNone) slotOfIdentity[identityOfSlot[slot]] = kNone;
        identityOfSlot[slot] = kNone;
    }
    glim::CacheIndex::Claim claim(int identity) {
        int known = find(identity);
        if (known != kNone) return {known, false};
        int slot = static_cast<int>(head);
        clear(head);
        identityOfSlot[head] = identity;
        slotOfIdentity[identity] = slot;
        if (used < identityOfSlot.size()) ++used;
        head = (head + 1) % identityOfSlot.size();
        return {slot, true};
    }
    int remove(int identity) {
        int slot = find(identity);
        if (slot != kNone) clear(static_cast<std::uint32_t>(slot));
        return slot;
    }
};

// Identities that share long prefixes and differ late, as paths do.
std::vector<std::string> identityPool() {
    static const char* const kDirs[] = {"C:\\PICS\\", "C:\\PICS\\OLD\\", "D:\\", "\\\\SERVER\\SHARE\\"};
    std::vector<std::string> pool;
    for (unsigned number = 0; number < 96; ++number)
        pool.push_back(std::string(kDirs[number % 4]) + "PICTURE" + std::to_string(number / 4));
    return pool;
}
const std::vector<std::string> kPool = identityPool();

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
    const int poolSize = static_cast<int>(kPool.size());
    Model model(slots, kPool.size());

    auto sweep = [&] {
        for (int probe = 0; probe < poolSize; ++probe) CHECK(index.find(kPool[probe].c_str()) == model.find(probe));
    };
    for (std::size_t i = 1; i < size; ++i, ++step) {
        unsigned op = data[i] >> 6, which = data[i] & 0x3F;
        if (i + 1 < size && (data[i] & 0x20)) which = (which + data[++i]) % poolSize;
        const int identity = static_cast<int>(which);
        const char* text = kPool[identity].c_str();
        int dropped = kNone;  // the identity that the step may take out of its slot
        switch (op) {
            case 0:
            case 1: {
                dropped = model.identityOfSlot[model.head];
                glim::CacheIndex::Claim got = index.claim(text, cursor);
                glim::CacheIndex::Claim expected = model.claim(identity);
                CHECK(got.slot == expected.slot);
                CHECK(got.fresh == expected.fresh);
                break;
            }
            case 2:
                CHECK(index.remove(text) == model.remove(identity));
                break;
            case 3: {
                std::uint32_t slot = which % slots;
                dropped = model.identityOfSlot[slot];
                index.forget(slot);
                model.clear(slot);
                break;
            }
        }
        CHECK(cursor.used == model.used);
        CHECK(cursor.head == model.head);
        CHECK(index.find(text) == model.find(identity));
        if (dropped != kNone) CHECK(index.find(kPool[dropped].c_str()) == model.find(dropped));
        if (step % kSweepSteps == kSweepSteps - 1) sweep();
    }
    sweep();
    return 0;
}
