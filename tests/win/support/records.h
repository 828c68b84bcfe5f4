// Records and pictures that the test hosts hand the library, and the
// library's palette as its rule gives it, written out here on its own so
// that what the library answers is checked against something it did not make.
#ifndef GLIM_TEST_RECORDS_H
#define GLIM_TEST_RECORDS_H

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "glim32.h"

// A valid record that no other seed gives: "GLIM" and version, "record
// <seed>" in the comments, the seed's four bytes at the head of the
// keywords, and every other byte, the rest of the text fields included, from
// the seed.
THUMBNAIL sampleRecord(std::uint32_t seed, WORD version = GLIM_VERSION);

bool sameRecord(const THUMBNAIL& first, const THUMBNAIL& second);

std::vector<BYTE> bytesOf(const THUMBNAIL& record);

// The palette by its rule: entry index is the 3-3-2 cube's red index >> 5,
// green (index >> 2) & 7 and blue index & 3, red and green 255 * level / 7
// to the nearest, blue 85 * level; red, green, blue per entry.
const std::array<BYTE, 768>& paletteByRule();

// Entry index of that palette as RGB() makes a colour.
COLORREF ruleColour(int index);

#endif
