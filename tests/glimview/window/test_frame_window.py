"""glimview's main window in a real window: the splitter between the tree
and the grid, what it remembers between runs in its settings file, Alt+F4
from wherever the focus is."""

import os
import time
import unittest

import harness


class FrameWindow(unittest.TestCase):
    def setUp(self):
        self.root = harness.temporary_root(self.id().rsplit(".", 1)[-1])

    def test_the_splitter_the_place_and_the_folder_are_remembered(self):
        first = harness.make_fixture(self.root, "first", pictures=3)
        other = harness.make_fixture(self.root, "other", pictures=2)
        settings = os.path.join(self.root, "glimview.ini")
        browser = harness.Browser(first, size=(900, 600), settings=settings)
        self.addCleanup(browser.close)
        state = browser.wait_idle()
        self.assertEqual(state["tree"], 200)
        tree_right = state["grid"][0] - 5

        # Dragged from the gap between the tree and the grid, the splitter
        # moves; the grid takes what the tree gives.
        y = state["grid"][1] + 100
        browser.xdotool("mousemove", str(tree_right + 2), str(y))
        browser.xdotool("mousedown", "1")
        browser.xdotool("mousemove", str(tree_right + 122), str(y))
        browser.xdotool("mouseup", "1")
        moved = browser.wait_idle(lambda s: s["tree"] != 200, "the splitter moved")
        self.assertAlmostEqual(moved["tree"], 320, delta=3)
        self.assertEqual(moved["grid"][0] - state["grid"][0], moved["tree"] - 200)
        self.assertEqual(state["grid"][2] - moved["grid"][2], moved["tree"] - 200)
        # It stops short of leaving the grid no room.
        browser.xdotool("mousedown", "1")
        browser.xdotool("mousemove", str(state["grid"][0] + state["grid"][2] + 50), str(y))
        browser.xdotool("mouseup", "1")
        narrow = browser.wait_idle(lambda s: s["tree"] != moved["tree"], "the splitter at its end")
        # (the grid window's least width, less its scroll bar and edges)
        self.assertGreaterEqual(narrow["grid"][2], 160 - 25)
        browser.xdotool("mousemove", str(narrow["grid"][0] - 3), str(y))
        browser.xdotool("mousedown", "1")
        browser.xdotool("mousemove", str(tree_right + 122), str(y))
        browser.xdotool("mouseup", "1")
        browser.wait_idle(lambda s: s["tree"] == moved["tree"], "the splitter back")
        browser.resize(1000, 700)
        browser.wait_idle(lambda s: s["grid"][3] > state["grid"][3], "resized")
        # Alt+F4 from the tree.
        browser.key("Tab")
        browser.wait_idle(lambda s: s["focus"] == "tree", "the tree focused")
        self.assertEqual(browser.close_by_keys("alt+F4"), 0)

        # Started again without a folder or a size: the same folder, the same
        # splitter, the same size.
        again = harness.Browser(first, size=None, settings=settings, pass_folder=False)
        self.addCleanup(again.close)
        state = again.wait_idle()
        self.assertEqual(state["tree"], moved["tree"])
        # The folder remembered is open in the tree and selected.
        self.assertEqual(state["folder"], "first")
        self.assertEqual(state["treeselected"].lower(), harness.unix_to_windows(first).lower())
        self.assertEqual(state["treesubfolders"], "sub")
        geometry = again.xdotool("getwindowgeometry", again.window)
        self.assertIn("1000x700", geometry)
        self.assertEqual(again.close_by_keys("alt+F4"), 0)

        # A folder on the command line wins over the one remembered.
        third = harness.Browser(other, size=None, settings=settings)
        self.addCleanup(third.close)
        self.assertEqual(third.wait_idle()["entries"], 4)
        self.assertEqual(third.close_by_keys("alt+F4"), 0)

    def test_alt_f4_closes_the_browser_whatever_has_the_focus(self):
        folder = harness.make_fixture(self.root, "closing", pictures=3)
        for focus, keys in (("grid", ("Right",)), ("tree", ("Right", "Tab")), ("picture", ("Right", "Return"))):
            browser = harness.started(self, folder)
            browser.wait_idle()
            if keys:
                browser.key(*keys)
            browser.wait_for(lambda s: s["focus"] == focus, "%s focused" % focus)
            started = time.monotonic()
            self.assertEqual(browser.close_by_keys("alt+F4"), 0, focus)
            self.assertLess(time.monotonic() - started, 5, "Alt+F4 in the %s took long" % focus)


if __name__ == "__main__":
    unittest.main()
