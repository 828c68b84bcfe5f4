/*
 * Pins the layout of a thumbnail record and what decoding and stamping do to its bytes. Most tests
 * build a record with a chosen identifier and version, pass it to the decoder and compare it with
 * a copy or with a separately kept remap table. Decoding works in place: it remaps the pixels of
 * an old record, leaves other versions alone and reports whether the identifier matched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cases/remap_table.h"
#include "core/record.h"

namespace {


std::vector<std::uint8_t> recordWith(const char* id, std::uint16_t version) {
    std::vector<std::uint8_t> record(glim::kRecordSize);
    std::memcpy(record.data(), id, 4);
    // The version is stored low byte first, so 0x0102 becomes 0x02 followed by 0x01.
    record[4] = version & 0xFF;
    record[5] = version >> 8;
    // Pixel i holds the low byte of i, so a test can work out the old value of a pixel from its
    // index alone.
    for (std::size_t i = 0; i < glim::kBitmapSize; ++i) record[glim::kBitmapOffset + i] = static_cast<std::uint8_t>(i);
    std::memset(record.data() + glim::kCommentsOffset, 'c', glim::kTextSize);  // no terminator anywhere
    std::memset(record.data() + glim::kKeywordsOffset, 'k', glim::kTextSize);
    return record;
}

TEST(Record, LayoutAddsUpToTheFileSize) {
    EXPECT_EQ(glim::kKeywordsOffset, glim::kCommentsOffset + glim::kTextSize);
    EXPECT_EQ(glim::kBitmapOffset, glim::kKeywordsOffset + glim::kTextSize);
    EXPECT_EQ(glim::kRecordSize, 9480u);
    // A slot is nine bytes longer than the record.
    EXPECT_EQ(glim::kSlotSize, 9489u);
}

TEST(Record, RemapTableIsTheOneTypedOut) {
    for (int old = 0; old < 256; ++old)
        EXPECT_EQ(glim::oldthumbremap[old], kOldPixelRemap[old]) << "old value " << old;
}

TEST(Record, PaletteIsTheRounded332Cube) {
    const std::uint8_t redGreen[8] = {0, 36, 73, 109, 146, 182, 219, 255};
    const std::uint8_t blue[4] = {0, 85, 170, 255};
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // The index holds three bits of red, three of green and two of blue, from the top down.
        // Index 118 is 011 101 10, so red is level 3 or 109, green level 5 or 182, and blue level
        // 2 or 170.
        EXPECT_EQ(glim::thumbnailpalette[3 * i], redGreen[i >> 5]);
        EXPECT_EQ(glim::thumbnailpalette[3 * i + 1], redGreen[(i >> 2) & 7]);
        EXPECT_EQ(glim::thumbnailpalette[3 * i + 2], blue[i & 3]);
    }
}

TEST(Record, OldRecordPixelsAreConvertedAndNothingElse) {
    std::vector<std::uint8_t> record = recordWith("GLIM", glim::kOldVersion);
    std::vector<std::uint8_t> before = record;
    EXPECT_TRUE(glim::decodeFileRecord(record.data()));
    EXPECT_EQ(0, std::memcmp(record.data(), before.data(), glim::kBitmapOffset));  // id, version, texts
    for (std::size_t i = 0; i < glim::kBitmapSize; ++i)
        ASSERT_EQ(record[glim::kBitmapOffset + i], kOldPixelRemap[i & 0xFF]) << "pixel " << i;
    // The version stays old after the conversion, so decoding the same buffer a second time would
    // remap its pixels again.
    EXPECT_EQ(glim::recordVersion(record.data()), glim::kOldVersion);
}

// An unfamiliar version is no reason to refuse a record: even 0xFFFF decodes with true and without
// a changed byte.
TEST(Record, OtherVersionsAreTakenAsTheyStand) {
    for (std::uint16_t version : {0x0000, 0x0101, 0x0102, 0x0001, 0xFFFF}) {
        SCOPED_TRACE(version);
        std::vector<std::uint8_t> record = recordWith("GLIM", version);
        std::vector<std::uint8_t> before = record;
        EXPECT_TRUE(glim::decodeFileRecord(record.data()));
        EXPECT_EQ(record, before);
    }
}

TEST(Record, IdentifierMustMatchInAllFourBytes) {
    // The first four each differ from GLIM in one position, and glim shows that case counts.
    // recordWith copies four bytes whatever they are, so the zeros are copied too.
    for (const char* id : {"XLIM", "GXIM", "GLXM", "GLIX", "glim", "\0\0\0\0"}) {
        SCOPED_TRACE(id);
        std::vector<std::uint8_t> record = recordWith(id, glim::kCurrentVersion);
        EXPECT_FALSE(glim::decodeFileRecord(record.data()));
    }
    // An old record with a wrong identifier is still converted, then refused.
    std::vector<std::uint8_t> old = recordWith("GLIN", glim::kOldVersion);
    EXPECT_FALSE(glim::decodeFileRecord(old.data()));
    // Pixel 1 held the old value 1, which maps to 0x40. A caller that gets false can therefore not
    // count on its buffer being unchanged.
    EXPECT_EQ(old[glim::kBitmapOffset + 1], 0x40);
}

TEST(Record, StampWritesIdentifierAndCurrentVersionOnly) {
    // The filler differs from all six stamped bytes, so a write beyond them would show.
    std::vector<std::uint8_t> record(glim::kRecordSize, 0xAB);
    glim::stampRecord(record.data());
    const std::uint8_t head[6] = {'G', 'L', 'I', 'M', 0x01, 0x01};
    EXPECT_EQ(0, std::memcmp(record.data(), head, 6));
    for (std::size_t i = 6; i < glim::kRecordSize; ++i) ASSERT_EQ(record[i], 0xAB);
}

}  // namespace
