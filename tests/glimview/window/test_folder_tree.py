"""glimview's folder tree in a real window: it follows the file system
without F5, opens the folder shown on start and selects the folder entered
from the grid."""

import os
import unittest

import harness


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
