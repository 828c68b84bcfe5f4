"""glimview's text in a real window: names in every script drawn with their
own glyphs through the wide calls, shortened in the middle, whole in the
tooltip and the status bar."""

import os
import subprocess
import unittest

import harness


class BrowserText(unittest.TestCase):
    def setUp(self):
        self.root = harness.temporary_root(self.id().rsplit(".", 1)[-1])

    def test_names_in_every_script_are_drawn_with_their_glyphs_and_shortened_in_the_middle(self):
        # A letter first fixes the order; cell 0 holds the selection, so the
        # labels compared are all drawn alike, unselected.
        names = ["0first.png", "a日本.png", "b写真.png", "cФото.png", "dFoto.png",
                 "eSway_Wallpaper_Blue_1920x1080.png", "fSway_Wallpaper_Blue_2560x1440.png"]
        folder = os.path.join(self.root, "Namen")
        os.makedirs(folder)
        for n, name in enumerate(names):
            harness.distinct_picture(os.path.join(folder, name), n)
        browser = harness.started(self, folder)
        state = browser.wait_idle()
        self.assertEqual(state["entries"], len(names))
        capture = browser.capture()
        label = {name[0]: harness.label_rows(capture, state, i) for i, name in enumerate(names)}
        ink = {key: harness.ink_span(rows) for key, rows in label.items()}
        for key, span in ink.items():
            self.assertLess(span[0], span[1], "no label drawn for %s" % key)

        # Missing glyphs are all the same box: two names of two CJK
        # characters each drawn alike would be boxes.
        self.assertNotEqual(label["a"], label["b"], "日本 and 写真 are drawn alike: boxes, not glyphs")
        # UTF-8 read as a single-byte code page doubles each Cyrillic letter
        # (Фото as Ð¤Ð¾Ñ‚Ð¾): the label is as wide as its Latin twin.
        cyrillic, latin = ink["c"][1] - ink["c"][0], ink["d"][1] - ink["d"][0]
        self.assertLess(abs(cyrillic - latin), latin // 3, "Фото.png %d pixels wide, Foto.png %d" % (cyrillic, latin))

        # Too long for the cell: both keep their start and their differing
        # end with the extension, so they stay apart.
        self.assertNotEqual(label["e"], label["f"], "two names that differ at the end are drawn alike")
        for key in "ef":
            self.assertGreater(ink[key][1] - ink[key][0], harness.CELL_WIDTH * 2 // 3,
                               "the shortened name leaves the cell's width unused")
            self.assertLessEqual(ink[key][1] - ink[key][0], harness.CELL_WIDTH - 4)

        # The whole name: in the status bar's selection (the state reports
        # the selected name) and in the tooltip of the cell under the mouse.
        browser.key("End")
        state = browser.wait_idle(lambda s: s["selected"] == len(names) - 1, "the last name selected")
        self.assertEqual(state["name"], names[-1])
        left, top = harness.cell_image_origin(state, 5)
        browser.xdotool("mousemove", str(left + 40), str(top + 40))
        browser.wait_for(lambda s: s.get("tooltip") == names[5], "the tooltip of %s" % names[5])
        left, top = harness.cell_image_origin(state, 1)
        browser.xdotool("mousemove", str(left + 40), str(top + 40))
        browser.wait_for(lambda s: s.get("tooltip") == names[1], "the tooltip of %s" % names[1])


if __name__ == "__main__":
    unittest.main()
