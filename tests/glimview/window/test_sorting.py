"""glimview's orders in a real window: by name as people read it, date,
size and type from the View menu and its keys, remembered; type-ahead."""

import os
import unittest

import harness


class Sorting(unittest.TestCase):
    def setUp(self):
        self.root = harness.temporary_root(self.id().rsplit(".", 1)[-1])

    def test_the_grid_sorts_by_name_date_size_and_type_and_remembers_it(self):
        folder = os.path.join(self.root, "Sorted")
        os.makedirs(os.path.join(folder, "zfolder"))
        # name: (size in pixels, so in bytes; last-write time)
        pictures = {"p10.png": (90, 1000), "p2.bmp": (30, 3000), "P1.png": (60, 2000), "p1.png": (20, 4000)}
        for n, (name, (side, written)) in enumerate(sorted(pictures.items())):
            harness.write_bmp(os.path.join(folder, name), side, side, lambda x, y: (n * 40, 100, 200)) \
                if name.endswith(".bmp") else harness.write_png(os.path.join(folder, name), side, side,
                                                                lambda x, y: (n * 40, 100, 200))
            os.utime(os.path.join(folder, name), (written, written))
        sizes = {name: os.path.getsize(os.path.join(folder, name)) for name in pictures}
        settings = os.path.join(self.root, "glimview.ini")
        browser = harness.Browser(folder, settings=settings)
        self.addCleanup(browser.close)

        def order(state):
            # The grid's order, read by selecting each entry in turn.
            names = []
            browser.key("Home")
            for index in range(state["entries"]):
                if index:
                    browser.key("Right")
                names.append(browser.wait_idle(lambda s: s["selected"] == index, "entry %d" % index)["name"])
            return names

        state = browser.wait_idle()
        self.assertEqual(state["sort"], "name")
        # p1 before p2 before p10; P1 and p1 alike but for the bytes, capital first.
        self.assertEqual(order(state), ["zfolder", "P1.png", "p1.png", "p2.bmp", "p10.png"])
        browser.key("ctrl+2")
        state = browser.wait_idle(lambda s: s["sort"] == "date", "by date")
        self.assertEqual(order(state), ["zfolder", "p1.png", "p2.bmp", "P1.png", "p10.png"])
        browser.key("ctrl+3")
        state = browser.wait_idle(lambda s: s["sort"] == "size", "by size")
        self.assertEqual(order(state)[1:], sorted(pictures, key=lambda n: (-sizes[n], n)))
        # From the menu, by the keyboard: View, Sort by type.
        browser.key("alt+v")
        browser.key("t")
        state = browser.wait_idle(lambda s: s["sort"] == "type", "by type")
        self.assertEqual(order(state), ["zfolder", "p2.bmp", "P1.png", "p1.png", "p10.png"])
        self.assertEqual(browser.close_by_keys("alt+F4"), 0)

        again = harness.Browser(folder, settings=settings)
        self.addCleanup(again.close)
        self.assertEqual(again.wait_idle()["sort"], "type")

    def test_typing_the_start_of_a_name_selects_it(self):
        folder = os.path.join(self.root, "Typing")
        os.makedirs(folder)
        for n, name in enumerate(["apple.png", "Banana.png", "blueberry.png", "cherry.png"]):
            harness.distinct_picture(os.path.join(folder, name), n)
        browser = harness.started(self, folder)
        browser.wait_idle()
        browser.key("b")
        self.assertEqual(browser.wait_idle(lambda s: s["selected"] == 1, "b: Banana")["name"], "Banana.png")
        browser.key("l")
        self.assertEqual(browser.wait_idle(lambda s: s["selected"] == 2, "bl: blueberry")["name"], "blueberry.png")


if __name__ == "__main__":
    unittest.main()
