"""glimview on an 8-bit PseudoColor screen, with a colormap of its own: it
realises the thumbnail palette in front, draws every thumbnail with one
colour per palette entry, and draws the same again after another window's
palette has been in front.

The colours themselves are not compared with the palette: Wine 8.0 cannot
show them in a child window such as the grid.  By default every window draws
into a window surface, an 8-bit bitmap with the default colour table, which
its X11 driver copies to the screen through a map onto the 20 reserved
entries alone; with ClientSideGraphics=N top-level windows draw the
realised colours directly, but a child window's drawing is sent to no X
drawable at all."""

import unittest

import harness
from harness import Browser


def grid_pixels(capture, state):
    gx, gy, gw, gh = state["grid"]
    return [capture.rows[y - capture.y][gx - capture.x:gx - capture.x + gw] for y in range(gy, gy + gh)]


class PaletteScreen(unittest.TestCase):
    def setUp(self):
        self.root = harness.temporary_root(self.id().rsplit(".", 1)[-1])
        self.folder = harness.make_fixture(self.root, "palette", pictures=8)
        self.names = harness.listing_order(self.folder)

    def assert_palette_realised(self, capture):
        """The window's colormap holds the palette as far as the screen allows:
        the entries with one of the 20 reserved colours share it, the others
        take the free entries in palette order until none is left."""
        held = set(capture.colormap.values())
        others = [c for c in dict.fromkeys(harness.PALETTE) if c not in harness.RESERVED_COLOURS]
        free = 256 - len(harness.RESERVED_COLOURS)
        self.assertEqual([c for c in others[:free] if c not in held], [])
        self.assertEqual([c for c in harness.RESERVED_COLOURS if c not in held], [])

    def assert_one_colour_per_entry(self, capture, state):
        """Across every visible cell, the pixels of one palette entry show one
        colour: each cell shows its own record, drawn through one mapping."""
        self.assertEqual(capture.depth, 8)
        first, last = state["visible"]
        self.assertLess(first, last)
        seen_for = {}
        for index in range(first, last):
            image = harness.expected_image(self.folder, self.names[index])
            left, top = harness.cell_image_origin(state, index)
            for y in range(harness.SIDE):
                for x in range(harness.SIDE):
                    entry = image[y * harness.SIDE + x]
                    seen = capture.pixel(left + x, top + y)
                    first_seen = seen_for.setdefault(entry, (seen, index, x, y))
                    self.assertEqual(seen, first_seen[0],
                                     "entry %d in cell %d at %d,%d, but %s in cell %d at %d,%d"
                                     % ((entry, index, x, y) + (first_seen[0],) + first_seen[1:]))
        # The pictures use many entries; not all of them collapse into one colour.
        self.assertGreater(len(set(colour for colour, *_ in seen_for.values())), 1)

    def test_the_palette_is_realised_and_each_entry_drawn_in_one_colour(self):
        with Browser(self.folder) as browser:
            state = browser.wait_idle()
            capture = browser.capture()
            self.assert_palette_realised(capture)
            self.assert_one_colour_per_entry(capture, state)

    def test_the_browser_repaints_the_same_after_another_palette_was_in_front(self):
        with Browser(self.folder) as browser:
            state = browser.wait_idle()
            before = browser.capture()
            self.assert_one_colour_per_entry(before, state)
            other = harness.PaletteWindow(browser.env)
            try:
                other.wait_for(lambda s: s["paints"] > 0, "painted")
                # Told that the palette changed, the browser draws again behind it.
                changed = browser.wait_for(lambda s: s["palettechanged"] > state["palettechanged"],
                                           "told of the other palette")
            finally:
                other.close()
            # Back in front it realises its palette again and repaints.
            back = browser.wait_idle(lambda s: s["realised"] > changed["realised"] and s["paints"] > changed["paints"],
                                     "its palette realised again")
            after = browser.capture()
            self.assertEqual(back["grid"], state["grid"])
            self.assertEqual(back["scroll"], state["scroll"])
            self.assertTrue(grid_pixels(after, back) == grid_pixels(before, state), "the grid looks different")
            self.assert_palette_realised(after)
            self.assert_one_colour_per_entry(after, back)

    def test_the_trees_icons_are_drawn_not_black(self):
        """The tree's icons are made in true colour whatever the screen: made
        like the screen, on this one, they showed as black squares.  (Its
        scroll bars, like the status bar, are black here in any program's
        window, one with no palette at all too: Wine's drawing.)"""
        with Browser(self.folder) as browser:
            state = browser.wait_idle()
            capture = browser.capture()
            gx, gy, _gw, gh = state["grid"]
            # The tree is left of the splitter; its scroll bars, at its right
            # and bottom edges, are left out.
            left, right = gx - 5 - state["tree"] + 2, gx - 5 - 24
            top, bottom = gy + 2, gy + gh - 24
            side = 20
            black = [(x, y) for y in range(top, bottom - side, 4) for x in range(left, right - side, 4)
                     if all(capture.pixel(x + dx, y + dy) == (0, 0, 0)
                            for dy in range(0, side, 2) for dx in range(0, side, 2))]
            self.assertEqual(black[:3], [], "black squares in the tree")
            # The icons are there, in the reserved colours nearest their own:
            # the stock art's grey and its yellow folders.
            colours = {capture.pixel(x, y) for y in range(top, bottom) for x in range(left, right)}
            self.assertIn((192, 192, 192), colours)
            self.assertIn((255, 255, 0), colours)


if __name__ == "__main__":
    unittest.main()
