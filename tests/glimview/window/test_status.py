"""What glimview says about its thumbnails in a real window: a cell whose
thumbnail is still to be made is an empty frame, one that cannot be made
shows NOTHUMBNAIL; the status bar counts made, failed and waiting apart."""

import os
import subprocess
import unittest

import harness


class Status(unittest.TestCase):
    def setUp(self):
        self.root = harness.temporary_root(self.id().rsplit(".", 1)[-1])

    def test_waiting_cells_are_empty_frames_and_failed_ones_nothumbnail_counted_apart(self):
        folder = os.path.join(self.root, "waiting")
        os.makedirs(folder)
        # Failed at once, before the slow one: counted while the others wait.
        with open(os.path.join(folder, "a-broken.jpg"), "wb") as f:
            f.write(b"no picture at all")
        # Next in the one worker's queue and slow to decode: the others wait.
        slow = os.path.join(folder, "a-slow.tif")
        subprocess.run([os.environ.get("GLIM_VIPS", "vips"), "black", slow + "[compression=deflate]", "12000", "12000",
                        "--bands", "3"], check=True)
        for n in range(3):
            harness.distinct_picture(os.path.join(folder, "b-%d.bmp" % n), 90 + n)
        for bad in ("c-broken.png", "d-broken.jpg"):
            with open(os.path.join(folder, bad), "wb") as f:
                f.write(b"no picture at all")
        browser = harness.started(self, folder, extra=("--threads", "1"))
        waiting = browser.wait_for(lambda s: s.get("inhand") == 1 and s["made_count"] == 1 and s["painted"] == 1,
                                   "a-broken.jpg failed, a-slow.tif being decoded")
        self.assertEqual(waiting["progress"], "making thumbnails 1 / 7, 1 failed")
        capture = browser.capture()
        # Still nothing more taken after the capture: what it shows is the waiting.
        self.assertEqual(browser.state()["made_count"], 1, "the slow picture was done too soon")
        wrong = harness.cell_mismatches(capture, waiting, 0, harness.stock_image("NOTHUMBNAIL"))
        self.assertEqual(wrong[:3], [], "the failed picture is not NOTHUMBNAIL while the others wait")
        for index in range(1, 7):
            wrong = harness.cell_mismatches(capture, waiting, index, harness.WAITING_IMAGE)
            self.assertEqual(wrong[:3], [], "cell %d is not an empty frame while it waits" % index)

        state = browser.wait_idle(what="every thumbnail tried")
        self.assertEqual(state["progress"], "4 thumbnails made, 3 failed")
        capture = browser.capture()
        for index, name in enumerate(["a-broken.jpg", "a-slow.tif", "b-0.bmp", "b-1.bmp", "b-2.bmp", "c-broken.png",
                                      "d-broken.jpg"]):
            expected = harness.expected_image(folder, name)
            self.assertEqual(harness.cell_mismatches(capture, state, index, expected)[:3], [], name)
        self.assertEqual(harness.expected_image(folder, "c-broken.png"), harness.stock_image("NOTHUMBNAIL"))

    def test_a_pictures_problem_is_shown_while_it_is_selected_and_goes_once_it_is_solved(self):
        folder = os.path.join(self.root, "problems")
        os.makedirs(folder)
        harness.write_bmp(os.path.join(folder, "a-good.bmp"), 60, 30, lambda x, y: (40, 160, 40))
        bad = os.path.join(folder, "b-bad.png")
        with open(bad, "wb") as f:
            f.write(b"no picture at all")
        browser = harness.started(self, folder)
        state = browser.wait_idle(lambda s: s["selected"] == 0 and s["progress"] == "1 thumbnail made, 1 failed",
                                  "both pictures tried, the good one selected")
        self.assertEqual(state["problem"], "", "a problem said while a good picture is selected")

        browser.key("Right")
        state = browser.wait_idle(lambda s: s["selected"] == 1, "the bad picture selected")
        self.assertTrue(state["problem"].startswith("b-bad.png: "), state["problem"])
        self.assertGreater(len(state["problem"]), len("b-bad.png: "), "no reason given")
        self.assertIn("cannot be decoded", state["selection"])

        browser.key("Left")
        state = browser.wait_idle(lambda s: s["selected"] == 0, "the good picture selected again")
        self.assertEqual(state["problem"], "", "the bad picture's problem stuck")

        # Replaced by a good picture, as an editor saves: once its thumbnail
        # is made, nothing is wrong with it any more.
        browser.key("Right")
        browser.wait_idle(lambda s: s["selected"] == 1 and s["problem"].startswith("b-bad.png: "),
                          "the bad picture selected again")
        replacement = os.path.join(self.root, "replacement.png")
        harness.write_png(replacement, 50, 40, lambda x, y: (200, 40, 40))
        os.replace(replacement, bad)
        state = browser.wait_idle(lambda s: "50 x 40" in s["selection"], "the replaced picture made")
        self.assertEqual(state["selected"], 1)
        self.assertEqual(state["problem"], "", "the solved problem stuck")
        self.assertNotIn("cannot be decoded", state["selection"])
        self.assertEqual(harness.cell_mismatches(browser.capture(), state, 1,
                                                 harness.expected_image(folder, "b-bad.png"))[:3], [])
        self.assertNotEqual(harness.expected_image(folder, "b-bad.png"), harness.stock_image("NOTHUMBNAIL"))

    def test_the_selected_pictures_dimensions_stay_after_f5(self):
        folder = os.path.join(self.root, "dimensions")
        os.makedirs(folder)
        harness.write_bmp(os.path.join(folder, "wide.bmp"), 120, 40, lambda x, y: (200, 40, 40))
        browser = harness.started(self, folder)
        state = browser.wait_idle(lambda s: "120 x 40" in s["selection"], "the dimensions of the picture made")
        self.assertTrue(state["selection"].startswith("wide.bmp, "), state["selection"])
        paints = state["paints"]
        browser.key("F5")
        state = browser.wait_idle(lambda s: s["paints"] > paints and "120 x 40" in s["selection"],
                                  "read afresh, the dimensions still said")
        self.assertEqual(state["made"], "0/0")


if __name__ == "__main__":
    unittest.main()
