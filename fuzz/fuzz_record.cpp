// Decoding a record read from a file, on any bytes: the old-version pixel
// conversion and the identifier test, and stamping.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "check.h"
#include "core/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file's first 9480 bytes, in a block of exactly one record; a shorter
    // input is zero-padded, as a record the host had cleared.
    const std::size_t recordBytes = glim::kRecordSize;
    std::unique_ptr<std::uint8_t[]> original(new std::uint8_t[recordBytes]());
    std::memcpy(original.get(), data, size < recordBytes ? size : recordBytes);
    std::unique_ptr<std::uint8_t[]> record(new std::uint8_t[recordBytes]);
    std::memcpy(record.get(), original.get(), recordBytes);

    // Usable exactly when the file's first four bytes spell the identifier,
    // whatever the version and the rest hold.
    const bool spelledGlim = original[0] == 'G' && original[1] == 'L' && original[2] == 'I' && original[3] == 'M';
    CHECK(glim::decodeFileRecord(record.get()) == spelledGlim);
    CHECK(glim::hasRecordId(original.get()) == spelledGlim);

    std::uint16_t version = static_cast<std::uint16_t>(original[4] | original[5] << 8);
    CHECK(glim::recordVersion(record.get()) == version);
    // Everything before the image passes unchanged.
    CHECK(std::memcmp(record.get(), original.get(), glim::kBitmapOffset) == 0);
    const std::uint8_t* before = original.get() + glim::kBitmapOffset;
    std::unique_ptr<std::uint8_t[]> decoded(new std::uint8_t[glim::kBitmapSize]);
    std::memcpy(decoded.get(), record.get() + glim::kBitmapOffset, glim::kBitmapSize);
    const std::uint8_t* after = decoded.get();
    for (std::size_t i = 0; i < glim::kBitmapSize; ++i)
        CHECK(after[i] == (version == glim::kOldVersion ? glim::oldthumbremap[before[i]] : before[i]));

    // Stamping writes identifier and version and nothing else.
    glim::stampRecord(record.get());
    CHECK(glim::hasRecordId(record.get()));
    CHECK(glim::recordVersion(record.get()) == glim::kCurrentVersion);
    CHECK(record[4] == 0x01 && record[5] == 0x01);
    CHECK(std::memcmp(record.get() + 6, original.get() + 6, glim::kBitmapOffset - 6) == 0);
    CHECK(std::memcmp(after, record.get() + glim::kBitmapOffset, glim::kBitmapSize) == 0);
    // A stamped record decodes as it stands: the current version is never converted.
    std::unique_ptr<std::uint8_t[]> stamped(new std::uint8_t[recordBytes]);
    std::memcpy(stamped.get(), record.get(), recordBytes);
    CHECK(glim::decodeFileRecord(stamped.get()));
    CHECK(std::memcmp(stamped.get(), record.get(), recordBytes) == 0);
    return 0;
}
