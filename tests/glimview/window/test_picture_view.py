"""glimview's picture view in a real window: stepping through a folder's
pictures by keys and the wheel, the picture at its own size and fitted,
moved by the arrows and by dragging, and the grid's selection following."""

import os
import unittest

import harness


class PictureView(unittest.TestCase):
    def setUp(self):
        self.root = harness.temporary_root(self.id().rsplit(".", 1)[-1])

    def test_keys_and_the_wheel_step_through_the_pictures_and_the_grid_follows(self):
        folder = os.path.join(self.root, "Album")
        os.makedirs(os.path.join(folder, "sub"))
        names = ["p1.png", "p2.bmp", "p3.png", "p4.bmp", "p5.png"]
        for n, name in enumerate(names):
            harness.distinct_picture(os.path.join(folder, name), n)
        browser = harness.started(self, folder)
        browser.wait_idle()
        # The subfolder is entry 0; the second picture is entry 2.
        browser.key("Right", "Right", "Return")

        def after(keys, position, what):
            if keys:
                browser.key(*keys)
            state = browser.wait_idle(lambda s: s.get("view") == "picture" and s.get("position") == "%d/5" % position,
                                      what)
            # The grid's selection is the picture shown.
            self.assertEqual(state["name"], names[position - 1], what)
            return state

        after((), 2, "the second picture shown")
        after(("space",), 3, "Space: the next")
        after(("Right",), 4, "Right: the next")
        after(("Next",), 5, "Page Down: the next")
        after(("space",), 5, "Space on the last: still the last")
        after(("BackSpace",), 4, "Backspace: the one before")
        after(("Left",), 3, "Left: the one before")
        after(("Prior",), 2, "Page Up: the one before")
        after(("End",), 5, "End: the last")
        after(("Home",), 1, "Home: the first")
        gx, gy, gw, gh = browser.state()["grid"]
        browser.xdotool("mousemove", str(gx + gw // 2), str(gy + gh // 2))
        browser.xdotool("click", "5")
        after((), 2, "the wheel down: the next")
        browser.xdotool("click", "4")
        after((), 1, "the wheel up: the one before")
        browser.key("End", "Escape")
        state = browser.wait_idle(lambda s: s.get("view") == "grid", "back in the grid")
        self.assertEqual(state["selected"], 5)
        self.assertEqual(state["name"], "p5.png")

    def test_a_large_picture_is_shown_at_its_own_size_moved_and_fitted_again(self):
        folder = os.path.join(self.root, "Large")
        os.makedirs(folder)
        harness.quarters_picture(os.path.join(folder, "big.jpg"), 2400, 1800)
        browser = harness.started(self, folder)
        browser.wait_idle()
        browser.key("Return")
        fitted = browser.wait_idle(lambda s: s.get("view") == "picture", "the picture shown fitted")
        _x, _y, view_w, view_h = fitted["grid"]
        self.assertEqual(fitted["zoom"], "fit")
        shown_w, shown_h = (int(v) for v in fitted["shown"].split("x"))
        self.assertLessEqual(shown_w, view_w)
        self.assertLessEqual(shown_h, view_h)

        def colour_at(state, x, y):
            gx, gy, _w, _h = state["grid"]
            return browser.capture().pixel(gx + x, gy + y)

        # At its own size, centred on the picture's middle: the four
        # quarters meet at the view's centre.
        browser.key("1")
        actual = browser.wait_idle(lambda s: s.get("zoom") == "actual" and s.get("shown") == "2400x1800",
                                   "the picture at its own size")
        left, top = (int(v) for v in actual["place"].split(","))
        self.assertAlmostEqual(left, -(2400 - view_w) // 2, delta=2)
        self.assertAlmostEqual(top, -(1800 - view_h) // 2, delta=2)
        for (dx, dy), quarter in (((-20, -20), 0), ((20, -20), 1), ((-20, 20), 2), ((20, 20), 3)):
            seen = colour_at(actual, view_w // 2 + dx, view_h // 2 + dy)
            self.assertTrue(harness.near(seen, harness.QUARTERS[quarter], 40), "quarter %d: %s" % (quarter, seen))

        # The arrows move it by a step; a drag moves it with the mouse.
        browser.key("Right", "Down")
        moved = browser.wait_idle(lambda s: s.get("place") != actual["place"], "moved by the arrows")
        self.assertEqual(moved["place"], "%d,%d" % (left - 64, top - 64))
        gx, gy, _w, _h = moved["grid"]
        browser.xdotool("mousemove", str(gx + view_w // 2), str(gy + view_h // 2))
        browser.xdotool("mousedown", "1")
        browser.xdotool("mousemove", str(gx + view_w // 2 + 150), str(gy + view_h // 2 + 100))
        browser.xdotool("mouseup", "1")
        dragged = browser.wait_idle(lambda s: s.get("place") != moved["place"], "moved by a drag")
        self.assertEqual(dragged["place"], "%d,%d" % (left - 64 + 150, top - 64 + 100))
        # Dragged past the picture's edge it stops there.
        # (The second press far from the first, or the two would be a double click.)
        for start_y in (gy + 2, gy + view_h // 2):
            browser.xdotool("mousemove", str(gx + 2), str(start_y))
            browser.xdotool("mousedown", "1")
            browser.xdotool("mousemove", str(gx + view_w - 2), str(gy + view_h - 2))
            browser.xdotool("mouseup", "1")
        browser.wait_idle(lambda s: s.get("place") == "0,0", "stopped at the top-left corner")
        self.assertTrue(harness.near(colour_at(dragged, 5, 5), harness.QUARTERS[0], 40))

        browser.key("0")
        again = browser.wait_idle(lambda s: s.get("zoom") == "fit", "fitted again")
        self.assertEqual(again["shown"], fitted["shown"])
        # Fitted, the arrows step instead of moving it (one picture: it stays).
        browser.key("Right")
        self.assertEqual(browser.wait_idle()["position"], "1/1")

    def test_a_jpeg_cut_short_shows_what_decoded_and_says_why_the_rest_is_missing(self):
        folder = os.path.join(self.root, "Cut")
        os.makedirs(folder)
        cut = os.path.join(folder, "cut.jpg")
        harness.quarters_picture(cut, 200, 160)
        with open(cut, "rb") as f:
            whole = f.read()
        with open(cut, "wb") as f:
            f.write(whole[:len(whole) // 2])
        browser = harness.started(self, folder)
        # The grid, as glim make, makes no thumbnail of it.
        state = browser.wait_idle(lambda s: s["progress"] == "0 thumbnails made, 1 failed", "its thumbnail refused")
        self.assertIn("damaged or incomplete", state["problem"])
        self.assertFalse(os.path.exists(os.path.join(folder, "cut.GLM")))

        browser.key("Return")
        shown = browser.wait_idle(lambda s: s.get("view") == "picture", "the cut picture shown")
        self.assertEqual(shown["shown"], "200x160")
        self.assertIn("200 x 160", shown["picture"])
        self.assertTrue(shown["picture"].endswith(": the file is damaged or incomplete (it ends before its picture does)"),
                        shown["picture"])
        gx, gy, _w, _h = shown["grid"]
        left, top = (int(v) for v in shown["place"].split(","))
        capture = browser.capture()

        def colour_at(x, y):
            return capture.pixel(gx + left + x, gy + top + y)

        # The rows before the cut in their colours, those after it grey as
        # libjpeg fills them.
        self.assertTrue(harness.near(colour_at(50, 20), harness.QUARTERS[0], 40), colour_at(50, 20))
        self.assertTrue(harness.near(colour_at(150, 20), harness.QUARTERS[1], 40), colour_at(150, 20))
        for x in (10, 100, 190):
            self.assertTrue(harness.near(colour_at(x, 155), (128, 128, 128), 8), (x, colour_at(x, 155)))


if __name__ == "__main__":
    unittest.main()
