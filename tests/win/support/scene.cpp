/*
 * Supplies the rule's colours as a lookup table, and canvases that carry the palette only at 8
 * bits.
 */
#include "scene.h"

#include "records.h"

Colours ruleColours() {
    Colours colours;
    for (int index = 0; index < 256; ++index) colours[index] = ruleColour(index);
    return colours;
}

imaging::Canvas canvasOf(int width, int height, WORD bits) {
    if (bits == 8) return imaging::Canvas(width, height, paletteByRule());
    return imaging::Canvas(width, height);
}
