// The facts read from a picture file's header, on any bytes: whatever the
// file claims, the reads stay few and small, and what comes back is a
// valid orientation and a size that is either unknown or positive.
#include <cstddef>
#include <cstdint>

#include "check.h"
#include "facts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const imaging::ReadAt memory = imaging::readFromMemory(data, size);
    std::size_t reads = 0, largest = 0;
    const imaging::PictureFacts facts =
        imaging::readPictureFacts([&](std::uint64_t offset, std::uint8_t* into, std::size_t count) {
            ++reads;
            if (count > largest) largest = count;
            return memory(offset, into, count);
        });
    CHECK(facts.orientation >= 1 && facts.orientation <= 8);
    CHECK((facts.size.width == 0) == (facts.size.height == 0));
    CHECK(facts.size.width >= 0 && facts.size.height >= 0);
    CHECK(facts.bytesPerPixel >= 0);
    if (facts.format == imaging::Format::Unknown) {
        CHECK(facts.size.width == 0);
        CHECK(facts.orientation == 1);
    }
    // Headers and directory entries only: never a piece of picture data.
    CHECK(largest <= 32);
    // A few per segment or chunk walked, and one per directory entry.
    CHECK(reads <= 4u * 65536 + size / 12 + 64);
    return 0;
}
