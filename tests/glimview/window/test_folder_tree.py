"""glimview's folder tree in a real window: it follows the file system
without F5, opens the folder shown on start and selects the folder entered
from the grid; the drives at its top with their stock art, the selection
in sight whichever window has the focus."""

import collections
import os
import unittest

import harness

ICON_SIDE = 24


def box_of(text):
    """A box the browser reports, "left,top,right,bottom" on the screen."""
    return tuple(int(v) for v in text.split(","))


def drives_of(state):
    """The drives at the tree's top, in order, with their texts' boxes."""
    drives = []
    for drive in state["treedrives"].split(";"):
        name, _, box = drive.partition("@")
        drives.append((name, box_of(box)))
    return drives


def background(capture, box):
    """The colour most of a text's box is drawn in."""
    left, top, right, bottom = box
    counts = collections.Counter(capture.pixel(x, y) for y in range(top, bottom) for x in range(left, right))
    return counts.most_common(1)[0][0]


def shrunk_stock_art(name):
    """A stock thumbnail shrunk to an icon as Wine stretches it (HALFTONE
    shrinks there by taking every fourth pixel)."""
    indices = harness.stock_image(name)
    scale = harness.SIDE // ICON_SIDE
    return [[harness.PALETTE[indices[y * scale * harness.SIDE + x * scale]] for x in range(ICON_SIDE)]
            for y in range(ICON_SIDE)]


def icon_distance(capture, left, top, icon):
    """The mean difference per channel between the icon and the capture at left, top."""
    total = 0
    for y in range(ICON_SIDE):
        for x in range(ICON_SIDE):
            seen = capture.pixel(left + x, top + y)
            total += sum(abs(seen[i] - icon[y][x][i]) for i in range(3))
    return total / (ICON_SIDE * ICON_SIDE * 3)


def nearest_art(capture, text_box, arts):
    """Which stock art the icon left of an item's text shows, and how far
    from it the drawing is: the icon is looked for a pixel or two around
    where the tree draws it."""
    left, top, _right, _bottom = text_box
    best = None
    for name, icon in arts.items():
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                distance = icon_distance(capture, left - ICON_SIDE + dx, top + dy, icon)
                if best is None or distance < best[1]:
                    best = (name, distance)
    return best


class FolderTree(unittest.TestCase):
    def setUp(self):
        self.root = harness.temporary_root(self.id().rsplit(".", 1)[-1])

    def test_subfolders_made_removed_and_renamed_come_and_go_in_the_tree(self):
        folder = harness.make_fixture(self.root, "Tree", pictures=2, folders=("alpha", "beta"), undecodable=())
        browser = harness.started(self, folder)
        state = browser.wait_idle()
        # On start the folder shown is selected and open.
        self.assertEqual(state["treeselected"].lower(), harness.unix_to_windows(folder).lower())
        self.assertEqual(state["treesubfolders"], "alpha,beta")

        def subfolders(wanted, what):
            browser.wait_for(lambda s: s.get("treesubfolders") == wanted, what)

        os.mkdir(os.path.join(folder, "gamma"))
        subfolders("alpha,beta,gamma", "gamma made")
        os.rmdir(os.path.join(folder, "alpha"))
        subfolders("beta,gamma", "alpha removed")
        os.rename(os.path.join(folder, "beta"), os.path.join(folder, "delta"))
        subfolders("delta,gamma", "beta renamed delta")
        os.mkdir(os.path.join(folder, "Aardvark"))
        subfolders("Aardvark,delta,gamma", "Aardvark made, in its place")

        # Entered from the grid, a folder is selected in the tree too; and
        # back up with Backspace.
        browser.wait_idle(lambda s: s["entries"] == 5, "the grid has the three subfolders and two pictures")
        browser.key("Home", "Right", "Return")
        state = browser.wait_idle(lambda s: s["folder"] == "delta", "inside delta")
        self.assertEqual(state["treeselected"].lower(), harness.unix_to_windows(os.path.join(folder, "delta")).lower())
        browser.key("BackSpace")
        state = browser.wait_idle(lambda s: s["folder"] == "Tree", "back in Tree")
        self.assertEqual(state["treeselected"].lower(), harness.unix_to_windows(folder).lower())


    def test_folders_named_in_scripts_of_several_bytes_a_letter_are_listed_whole_and_entered(self):
        # 100 Cyrillic letters are 200 bytes in UTF-8, 85 CJK characters 255
        # (all a Unix file name may take): either makes a path longer than
        # MAX_PATH in bytes, though far shorter in characters.
        names = ["Фотографии" * 10, "夏の写真" * 21 + "旅"]
        self.assertEqual([len(n) for n in names], [100, 85])
        folder = harness.make_fixture(harness.temporary_root("long-names"), "Long", pictures=1, folders=names,
                                      undecodable=())
        for n, name in enumerate(names):
            for p in range(3):
                harness.distinct_picture(os.path.join(folder, name, "p%d.png" % p), 10 * n + p)
        browser = harness.started(self, folder)
        state = browser.wait_idle()
        self.assertEqual(sorted(state["treesubfolders"].split(",")), sorted(names))

        for name in names:
            index = harness.listing_order(folder).index(name)
            browser.key("Home", *["Right"] * index, "Return")
            state = browser.wait_idle(lambda s: s["folder"] == name, "inside %s" % name[:12])
            self.assertEqual(state["treeselected"], harness.unix_to_windows(os.path.join(folder, name)))
            self.assertEqual(state["entries"], 3)
            self.assertEqual(state["made"], "3/3")
            self.assertEqual(state["progress"], "3 thumbnails made")
            self.assertEqual(state["problem"], "")
            browser.key("BackSpace")
            browser.wait_idle(lambda s: s["folder"] == "Long", "back in Long")

    def test_the_drives_are_at_the_top_with_their_art_and_the_selection_shows_without_the_focus(self):
        folder = harness.make_fixture(self.root, "Drives", pictures=1, folders=("inner",), undecodable=())
        browser = harness.started(self, folder)
        state = browser.wait_idle()
        self.assertEqual(state["focus"], "grid")

        # The first drive: the tree at its top, every drive in sight.
        browser.key("Tab")
        browser.wait_for(lambda s: s["focus"] == "tree", "the tree focused")
        browser.key("Home")
        state = browser.wait_idle(lambda s: s["treeselected"] == "A:\\", "A: selected")
        drives = drives_of(state)
        names = [name for name, _box in drives]
        # The session's prefix: A: a floppy drive, C: and Z: its disks.
        self.assertEqual(names[:2], ["A:\\", "C:\\"])
        self.assertIn("Z:\\", names)
        self.assertEqual(names, sorted(names))
        capture = browser.capture()
        arts = {name: shrunk_stock_art(name) for name in ("FLOPPYDRIVE", "HARDDRIVE", "DRIVETREE")}
        for name, box in drives:
            self.assertNotEqual(box, (0, 0, 0, 0), name + " out of sight")
            art, distance = nearest_art(capture, box, arts)
            self.assertEqual(art, "FLOPPYDRIVE" if name == "A:\\" else "HARDDRIVE", name)
            self.assertLess(distance, 2, "%s's icon differs from the %s art" % (name, art))
        focused = background(capture, drives[0][1])
        unselected = background(capture, drives[1][1])
        self.assertEqual(unselected, harness.WINDOW_COLOUR)
        self.assertNotEqual(focused, unselected)

        # Back in the grid: A: is still drawn as selected, as a selection
        # without the focus.
        browser.key("Tab")
        state = browser.wait_idle(lambda s: s["focus"] == "grid", "the grid focused")
        capture = browser.capture()
        drives = dict(drives_of(state))
        unfocused = background(capture, drives["A:\\"])
        self.assertNotIn(unfocused, (harness.WINDOW_COLOUR, focused))
        self.assertEqual(background(capture, drives["C:\\"]), harness.WINDOW_COLOUR)

    def test_a_renamed_picture_keeps_the_selection(self):
        folder = harness.make_fixture(self.root, "Renaming", pictures=4, folders=(), undecodable=())
        browser = harness.started(self, folder)
        browser.wait_idle()
        browser.key("Right")
        self.assertEqual(browser.wait_idle(lambda s: s["selected"] == 1, "the second selected")["name"],
                         "picture-01.png")
        os.rename(os.path.join(folder, "picture-01.png"), os.path.join(folder, "zz-renamed.png"))
        state = browser.wait_idle(lambda s: s["name"] == "zz-renamed.png", "the selection on the renamed picture")
        self.assertEqual(state["selected"], 3)


if __name__ == "__main__":
    unittest.main()
