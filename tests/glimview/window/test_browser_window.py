"""glimview in a real window on a 24-bit screen: what it draws, pixel for
pixel, and how it answers keys, folder changes, resizing and scrolling."""

import errno
import os
import shutil
import signal
import struct
import subprocess
import time
import unittest

import harness
from harness import Browser


def assert_cells_drawn(test, browser, folder, state=None, thumbnails=None):
    """Every cell that meets the grid shows its framed thumbnail exactly."""
    state = state or browser.state()
    capture = browser.capture()
    names = harness.listing_order(folder)
    test.assertEqual(state["entries"], len(names))
    first, last = state["visible"]
    test.assertLess(first, last, "no cell visible")
    for index in range(first, last):
        wrong = harness.cell_mismatches(capture, state, index,
                                        harness.expected_image(folder, names[index], thumbnails))
        test.assertEqual(wrong[:5], [], "cell %d (%s): %d pixels differ" % (index, names[index], len(wrong)))
    return capture


def slow_folder(root, name, small, first):
    """A folder whose first picture, a-slow.tif, is first in the one
    worker's queue and large enough (144 megapixels, read a strip at a time)
    that its decoding lasts well past the moment a test sees it taken; then
    small pictures b-N.bmp, distinct from number first on.  The folder and
    the slow picture's path."""
    folder = os.path.join(root, name)
    os.makedirs(folder)
    slow = os.path.join(folder, "a-slow.tif")
    subprocess.run([os.environ.get("GLIM_VIPS", "vips"), "black", slow + "[compression=deflate]", "12000", "12000",
                    "--bands", "3"], check=True)
    for n in range(small):
        harness.distinct_picture(os.path.join(folder, "b-%d.bmp" % n), first + n)
    return folder, slow


class BrowserWindow(unittest.TestCase):
    def setUp(self):
        self.root = harness.temporary_root(self.id().rsplit(".", 1)[-1])

    def start(self, folder, **kwargs):
        browser = Browser(folder, **kwargs)
        self.addCleanup(browser.close)
        return browser

    def test_cells_show_the_thumbnails_made_for_a_folder_without_any(self):
        # Names beyond ASCII reach the library as UTF-8.
        folder = harness.make_fixture(self.root, "fresh", pictures=14, folders=("sub", "Фото"))
        harness.distinct_picture(os.path.join(folder, "zéro.bmp"), 50)
        pictures = harness.picture_snapshot(folder)
        browser = self.start(folder)
        state = browser.wait_idle()
        # Every picture got its thumbnail file; the broken one none.
        self.assertEqual(state["made"], "16/16")
        for base in ["picture-%02d" % n for n in range(14)] + ["zéro"]:
            self.assertTrue(os.path.exists(os.path.join(folder, base + ".GLM")), base)
        self.assertFalse(os.path.exists(os.path.join(folder, "broken.GLM")))
        assert_cells_drawn(self, browser, folder, state)

        # Started again on the same folder, the thumbnails are read, not made.
        browser.close()
        again = self.start(folder)
        state = again.wait_idle()
        self.assertEqual(state["made"], "1/1")   # only the broken file is tried again
        assert_cells_drawn(self, again, folder, state)
        again.close()
        self.assertEqual(harness.picture_snapshot(folder), pictures, "the pictures' bytes or dates changed")

    def test_keys_move_the_selection_scroll_it_into_view_and_enter_and_leave_folders(self):
        folder = harness.make_fixture(self.root, "keys", pictures=30, folders=("inner", "sub"))
        inner = os.path.join(folder, "inner")
        harness.distinct_picture(os.path.join(inner, "deep.bmp"), 99)
        harness.write_bmp(os.path.join(folder, "plain.bmp"), 200, 100, lambda x, y: (200, 40, 40))
        browser = self.start(folder)
        state = browser.wait_idle()
        columns, count = state["columns"], state["entries"]
        self.assertEqual(state["selected"], 0)

        def after(keys, selected, what):
            browser.key(*keys)
            return browser.wait_idle(lambda s: s["selected"] == selected, what)

        after(["Right"], 1, "Right")
        after(["Down"], 1 + columns, "Down")
        after(["Left"], columns, "Left")
        after(["Up"], 0, "Up")
        # Tab goes to the folder tree and back.
        browser.key("Tab")
        browser.wait_for(lambda s: s["focus"] == "tree", "the tree focused")
        browser.key("Tab")
        browser.wait_idle(lambda s: s["focus"] == "grid", "the grid focused")
        state = after(["End"], count - 1, "End")
        self.assertGreater(state["scroll"], 0)
        self.assertLessEqual(state["visible"][0], count - 1)
        self.assertEqual(state["visible"][1], count)
        assert_cells_drawn(self, browser, folder, state)
        state = after(["Home"], 0, "Home")
        self.assertEqual(state["scroll"], 0)
        state = after(["Next"], state["columns"] * max(1, (state["grid"][3]) // harness.CELL_HEIGHT), "Page Down")

        # Enter on a folder goes in; Backspace comes back with it selected.
        after(["Home"], 0, "Home")
        browser.key("Return")
        state = browser.wait_idle(lambda s: s["folder"] == "inner", "inside inner")
        self.assertEqual(state["entries"], 1)
        assert_cells_drawn(self, browser, inner, state)
        browser.key("BackSpace")
        state = browser.wait_idle(lambda s: s["folder"] == "keys", "back in keys")
        self.assertEqual(state["selected"], 0)

        # Enter on a picture shows it whole, centred and not enlarged;
        # Escape comes back to the grid.
        picture = harness.listing_order(folder).index("plain.bmp")
        for _ in range(picture):
            browser.key("Right")
        browser.wait_idle(lambda s: s["selected"] == picture, "picture selected")
        browser.key("Return")
        state = browser.wait_idle(lambda s: s["view"] == "picture", "the picture shown")
        capture = browser.capture()
        gx, gy, gw, gh = state["grid"]
        left, top = gx + (gw - 200) // 2, gy + (gh - 100) // 2
        for x, y in ((left, top), (left + 199, top + 99), (left + 100, top + 50)):
            self.assertEqual(capture.pixel(x, y), (200, 40, 40), (x, y))
        for x, y in ((left - 1, top), (left + 200, top + 99), (left + 100, top - 1), (left, top + 100)):
            self.assertEqual(capture.pixel(x, y), harness.WINDOW_COLOUR, (x, y))
        browser.key("Escape")
        state = browser.wait_idle(lambda s: s["view"] == "grid", "the grid again")
        self.assertEqual(state["selected"], picture)

    def test_pictures_are_shown_whole_upright_and_fitted_to_the_window(self):
        folder = os.path.join(self.root, "whole")
        os.makedirs(folder)
        # name: upright size, EXIF orientation.  Smaller than the view they
        # are shown at their own size; the large one is fitted, decoded at a
        # reduced scale.
        pictures = {
            "large-8.jpg": ((2400, 1200), 8),
            "turned-6.jpg": ((200, 100), 6),
            "wide.webp": ((240, 120), 1),
        }
        for name, (size, orientation) in pictures.items():
            harness.quarters_picture(os.path.join(folder, name), *size, orientation=orientation)
        unchanged = harness.picture_snapshot(folder)
        browser = self.start(folder)
        browser.wait_idle()
        names = harness.listing_order(folder)

        def assert_shown(state, name):
            (width, height), _ = pictures[name]
            gx, gy, gw, gh = state["grid"]
            # Fitted as the decoder fits: the side that meets the view first fills it.
            if width > gw or height > gh:
                if width * gh >= height * gw:
                    width, height = gw, max(1, (height * gw * 2 + width) // (2 * width))
                else:
                    width, height = max(1, (width * gh * 2 + height) // (2 * height)), gh
            left, top = gx + (gw - width) // 2, gy + (gh - height) // 2
            capture = browser.capture()
            for quarter, (qx, qy) in enumerate(((0, 0), (1, 0), (0, 1), (1, 1))):
                wanted = harness.QUARTERS[quarter]
                # The middle of each quarter, and its corner of the picture.
                middle = (left + width * (1 + 2 * qx) // 4, top + height * (1 + 2 * qy) // 4)
                corner = (left + qx * (width - 1), top + qy * (height - 1))
                for x, y in (middle, corner):
                    self.assertTrue(harness.near(capture.pixel(x, y), wanted, 24),
                                    "%s at %d, %d: %s, not %s" % (name, x - left, y - top, capture.pixel(x, y), wanted))
            # Nothing drawn outside it.
            for x, y in ((left - 1, top), (left + width, top + height - 1), (left + width // 2, top - 1),
                         (left, top + height)):
                if gx <= x < gx + gw and gy <= y < gy + gh:
                    self.assertEqual(capture.pixel(x, y), harness.WINDOW_COLOUR, "%s outside at %d, %d" % (name, x, y))

        for name in sorted(pictures):
            index = names.index(name)
            browser.key("Home")
            for _ in range(index):
                browser.key("Right")
            browser.wait_idle(lambda s: s["selected"] == index, "%s selected" % name)
            browser.key("Return")
            state = browser.wait_idle(lambda s: s["view"] == "picture", "%s shown" % name)
            assert_shown(state, name)
            if name == "large-8.jpg":
                # Resized, the view decodes it again for its new size.
                for width, height in ((700, 500), (1000, 650)):
                    before = state
                    browser.resize(width, height)
                    state = browser.wait_idle(
                        lambda s: s["view"] == "picture" and s["grid"][2:] != before["grid"][2:],
                        "%s refitted to %d x %d" % (name, width, height))
                    assert_shown(state, name)
            browser.key("Escape")
            browser.wait_idle(lambda s: s["view"] == "grid", "the grid again")
        browser.close()
        self.assertEqual(harness.picture_snapshot(folder), unchanged, "the pictures' bytes or dates changed")

    def test_pictures_added_and_deleted_while_open_appear_and_disappear(self):
        folder = harness.make_fixture(self.root, "changing", pictures=6)
        browser = self.start(folder)
        state = browser.wait_idle()
        count = state["entries"]

        # Written elsewhere and moved in, as a copy into the folder ends.
        outside = os.path.join(self.root, "arriving.bmp")
        harness.distinct_picture(outside, 42)
        shutil.move(outside, os.path.join(folder, "arriving.bmp"))
        state = browser.wait_idle(lambda s: s["entries"] == count + 1, "the new picture listed")
        self.assertTrue(os.path.exists(os.path.join(folder, "arriving.GLM")))
        assert_cells_drawn(self, browser, folder, state)

        os.remove(os.path.join(folder, "picture-02.bmp"))
        state = browser.wait_idle(lambda s: s["entries"] == count, "the deleted picture gone")
        assert_cells_drawn(self, browser, folder, state)

        # A picture changed in place gets a new thumbnail.
        old = harness.read_record_image(os.path.join(folder, "picture-03.GLM"))
        harness.distinct_picture(os.path.join(folder, "picture-03.png"), 77)
        os.utime(os.path.join(folder, "picture-03.png"))
        remade = os.path.join(folder, "picture-03.GLM")
        browser.wait_idle(lambda s: harness.finished_record_image(remade) not in (None, old), "picture-03 remade")
        assert_cells_drawn(self, browser, folder, browser.wait_idle())

    def test_a_picture_deleted_or_renamed_while_open_takes_only_its_own_thumbnail_file(self):
        folder = harness.make_fixture(self.root, "leaving", pictures=5)
        # picture-04's thumbnail file is another program's: a record whose
        # comments are its own, dated as the picture so that it is shown.
        picture = os.path.join(folder, "picture-04.bmp")
        foreign = os.path.join(folder, "picture-04.GLM")
        with open(foreign, "wb") as f:
            f.write(b"GLIM" + struct.pack("<H", 0x0101) + b"my holiday".ljust(129, b"\0") + bytes(129) +
                    bytes([182]) * (96 * 96))
        os.utime(foreign, ns=(os.stat(picture).st_atime_ns, os.stat(picture).st_mtime_ns))
        browser = self.start(folder)
        state = browser.wait_idle()
        count = state["entries"]
        self.assertEqual(state["made"], "5/5", "picture-04's thumbnail file was not taken as up to date")

        os.remove(os.path.join(folder, "picture-01.png"))
        os.rename(os.path.join(folder, "picture-02.bmp"), os.path.join(folder, "renamed.bmp"))
        os.remove(picture)
        state = browser.wait_idle(lambda s: s["entries"] == count - 2 and
                                  os.path.exists(os.path.join(folder, "renamed.GLM")), "the changes seen")
        self.assertFalse(os.path.exists(os.path.join(folder, "picture-01.GLM")), "a deleted picture's thumbnail left")
        self.assertFalse(os.path.exists(os.path.join(folder, "picture-02.GLM")), "a renamed picture's thumbnail left")
        self.assertTrue(os.path.exists(foreign), "another program's thumbnail file removed")
        assert_cells_drawn(self, browser, folder, state)

    def test_a_raw_file_beside_its_jpeg_shows_the_jpegs_thumbnail_made_once_from_the_jpeg(self):
        folder = os.path.join(self.root, "camera")
        os.makedirs(folder)
        outside = os.path.join(self.root, "card")
        os.makedirs(outside)

        def photograph(where, number, width, height):
            """A camera's pair: IMG_000N.JPG and, older, IMG_000N.CR2 that no
            decoder reads, so that a cell made from it would show NOTHUMBNAIL."""
            jpeg = os.path.join(where, "IMG_%04d.JPG" % number)
            harness.quarters_picture(jpeg, width, height)
            raw = os.path.join(where, "IMG_%04d.CR2" % number)
            with open(raw, "wb") as f:
                f.write(b"raw sensor data no decoder here takes")
            stamp = os.stat(jpeg).st_mtime_ns - 60 * 10**9
            os.utime(raw, ns=(stamp, stamp))
            return jpeg

        def thumbnail_of(jpeg):
            """The shared thumbnail file: made from the JPEG, dated as it, and
            when it was last written (its inode's change time)."""
            path = os.path.splitext(jpeg)[0] + ".GLM"
            with open(path, "rb") as f:
                record = f.read()
            comments = record[6:6 + 129].split(b"\0")[0].decode()
            name = os.path.basename(jpeg)
            self.assertTrue(comments.startswith(name + ", "), "%s made from %r" % (path, comments))
            self.assertEqual(os.stat(path).st_mtime_ns // 100, os.stat(jpeg).st_mtime_ns // 100, path + "'s date")
            return os.stat(path).st_ctime_ns

        first = photograph(folder, 1, 120, 90)
        harness.distinct_picture(os.path.join(folder, "other.bmp"), 5)
        browser = self.start(folder)
        state = browser.wait_idle()
        self.assertEqual(state["made"], "2/2", "the JPEG and other.bmp made, nothing from the raw file")
        self.assertEqual(state["problem"], "")
        written = thumbnail_of(first)
        assert_cells_drawn(self, browser, folder, state)

        # Copied in from a card while shown, the raw file first.
        photograph(outside, 2, 90, 120)
        for name in ("IMG_0002.CR2", "IMG_0002.JPG"):
            shutil.move(os.path.join(outside, name), os.path.join(folder, name))
        second = os.path.join(folder, "IMG_0002.JPG")
        state = browser.wait_idle(lambda s: s["entries"] == 5 and s["made"] == "3/3", "the new pair taken")
        self.assertEqual(state["problem"], "")
        copied = thumbnail_of(second)
        assert_cells_drawn(self, browser, folder, state)

        # Read again, by F5 and by a second visit: nothing is made or written.
        browser.key("F5")
        state = browser.wait_idle(lambda s: s["made"] == "0/0", "listed again")
        assert_cells_drawn(self, browser, folder, state)
        browser.close()
        again = self.start(folder)
        state = again.wait_idle()
        self.assertEqual(state["made"], "0/0")
        assert_cells_drawn(self, again, folder, state)
        self.assertEqual((thumbnail_of(first), thumbnail_of(second)), (written, copied), "a thumbnail file written again")

        # The first JPEG deleted: its record goes with it, and the raw file,
        # alone now, is made from itself (this one is no picture a decoder
        # takes, so it shows NOTHUMBNAIL with its reason).
        os.remove(first)
        state = again.wait_idle(lambda s: s["entries"] == 4 and s["made"] == "1/1" and
                                s["problem"].startswith("IMG_0001.CR2: "),
                                "the raw file made from itself")
        self.assertFalse(os.path.exists(os.path.splitext(first)[0] + ".GLM"), "the gone JPEG's thumbnail file left")
        self.assertEqual(thumbnail_of(second), copied)
        assert_cells_drawn(self, again, folder, state)

    def test_a_jpeg_come_beside_a_raw_file_makes_their_thumbnail_whatever_the_dates_say(self):
        """Cameras date a raw file and its JPEG alike: the thumbnail file the
        raw file had, dated as it, is no thumbnail of the JPEG that comes."""
        folder = os.path.join(self.root, "camera")
        os.makedirs(folder)
        harness.distinct_picture(os.path.join(folder, "other.bmp"), 5)
        browser = self.start(folder)
        browser.wait_idle(lambda s: s["made"] == "1/1", "other.bmp made")
        browser.close()
        # The raw file's own thumbnail, as made where a decoder reads it:
        # here other.bmp's record, dated as the raw file.
        raw = os.path.join(folder, "IMG_0003.CR2")
        with open(raw, "wb") as f:
            f.write(b"raw sensor data no decoder here takes")
        stamp = os.stat(raw).st_mtime_ns
        own = os.path.join(folder, "IMG_0003.GLM")
        shutil.copyfile(os.path.join(folder, "other.GLM"), own)
        os.utime(own, ns=(stamp, stamp))
        browser = self.start(folder)
        state = browser.wait_idle()
        self.assertEqual(state["made"], "0/0", "the raw file's thumbnail read from its file")
        assert_cells_drawn(self, browser, folder, state)

        card = os.path.join(self.root, "card")
        os.makedirs(card)
        jpeg = os.path.join(card, "IMG_0003.JPG")
        harness.quarters_picture(jpeg, 120, 90)
        os.utime(jpeg, ns=(stamp, stamp))
        shutil.move(jpeg, os.path.join(folder, "IMG_0003.JPG"))
        state = browser.wait_idle(lambda s: s["entries"] == 3 and s["made"] == "1/1", "the JPEG made")
        with open(own, "rb") as f:
            comments = f.read()[6:6 + 129].split(b"\0")[0].decode()
        self.assertTrue(comments.startswith("IMG_0003.JPG, "), "the shared thumbnail made from %r" % comments)
        self.assertEqual(state["problem"], "")
        assert_cells_drawn(self, browser, folder, state)

    def test_the_pictures_of_phones_and_cameras_get_thumbnails_of_their_own_pictures(self):
        folder = os.path.join(self.root, "phone")
        os.makedirs(folder)
        # Each picture's quarters (top left, top right, bottom left, bottom
        # right, as indices into QUARTERS) in an order of its own, so that a
        # cell showing another picture's thumbnail is told from its own.
        pictures = {
            "IMG_1001.HEIC": (0, 1, 2, 3),
            "photo.avif": (1, 3, 0, 2),
            "picture.jxl": (3, 2, 1, 0),
            "animation.webp": (2, 0, 3, 1),
            "IMG_0002.DNG": (1, 0, 3, 2),
        }
        width, height = 320, 240
        convert = os.environ.get("GLIM_CONVERT", "convert")
        for name, order in pictures.items():
            upright = os.path.join(self.root, name + ".png")
            harness.write_png(upright, width, height, lambda x, y, order=order: harness.QUARTERS[
                order[(2 if y >= height // 2 else 0) + (1 if x >= width // 2 else 0)]])
            path = os.path.join(folder, name)
            extension = os.path.splitext(name)[1].lower()
            if extension == ".heic":
                subprocess.run([os.environ.get("GLIM_HEIF_ENC", "heif-enc"), "-q", "90", upright, "-o", path],
                               check=True, capture_output=True)
            elif extension == ".avif":
                subprocess.run([os.environ.get("GLIM_AVIFENC", "avifenc"), "-s", "8", "--min", "0", "--max", "8",
                                upright, path], check=True, capture_output=True)
            elif extension == ".jxl":
                subprocess.run([os.environ.get("GLIM_CJXL", "cjxl"), "--quiet", "-d", "1", upright, path], check=True,
                               capture_output=True)
            elif extension == ".webp":
                # The second frame magenta all over: a thumbnail of it is no
                # thumbnail of the first.
                subprocess.run([convert, "-delay", "20", upright, "+repage", "-size", "%dx%d" % (width, height),
                                "xc:rgb(200,40,200)", "-loop", "0", "-define", "webp:lossless=true", path], check=True)
            else:
                # A camera's DNG: the sensor's photosites of the picture at
                # twice its size, and its JPEG preview, written by the decoder
                # tests' DNG writer.
                sensor = os.path.join(self.root, "sensor.ppm")
                preview = os.path.join(self.root, "preview.jpg")
                subprocess.run([convert, upright, "-scale", "200%", sensor], check=True)
                subprocess.run([convert, upright, "-quality", "92", "-sampling-factor", "1x1", preview], check=True)
                made = subprocess.run([harness.GUI_SESSION, "run", harness.SESSION,
                                       os.path.join(harness.BIN, "dng_from_photo.exe"), harness.unix_to_windows(sensor),
                                       harness.unix_to_windows(preview), harness.unix_to_windows(path)],
                                      stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                      timeout=harness.WAIT_SECONDS)
                self.assertEqual(made.returncode, 0, made.stderr)
            os.remove(upright)
        unchanged = harness.picture_snapshot(folder)

        browser = self.start(folder)
        state = browser.wait_idle(lambda s: s["made"] == "5/5", "every picture's thumbnail made")
        self.assertEqual(state["progress"], "5 thumbnails made")
        self.assertEqual(state["problem"], "")
        names = harness.listing_order(folder)
        assert_cells_drawn(self, browser, folder, state)

        # Each thumbnail file is its own picture, fitted as 96 x 72 between
        # rows of the background: the middle of each quarter, away from its
        # edges and the dithering's spread, averages to the quarter's colour.
        for name, order in pictures.items():
            image = harness.read_record_image(os.path.join(folder, os.path.splitext(name)[0] + ".GLM"))
            margins = image[:12 * harness.SIDE] + image[84 * harness.SIDE:]
            self.assertEqual(set(margins), {harness.WAITING_IMAGE[0]}, "%s: the rows above and below" % name)
            for quarter, (left, top) in enumerate(((0, 12), (48, 12), (0, 48), (48, 48))):
                seen = [harness.PALETTE[image[y * harness.SIDE + x]]
                        for y in range(top + 8, top + 28) for x in range(left + 8, left + 40)]
                average = tuple(round(sum(c[i] for c in seen) / len(seen)) for i in range(3))
                wanted = harness.QUARTERS[order[quarter]]
                self.assertTrue(harness.near(average, wanted, 20),
                                "%s quarter %d: %s, not %s" % (name, quarter, average, wanted))

        # Selected one by one, each says its size (the DNG its sensor's) and
        # no problem.
        for index, name in enumerate(names):
            size = (2 * width, 2 * height) if name.endswith(".DNG") else (width, height)
            browser.key("Home")
            for _ in range(index):
                browser.key("Right")
            state = browser.wait_idle(lambda s: s["selected"] == index, "%s selected" % name)
            self.assertTrue(state["selection"].startswith(name + ", "), state["selection"])
            self.assertIn("%d x %d" % size, state["selection"])
            self.assertEqual(state["problem"], "", name)
        self.assertEqual(harness.picture_snapshot(folder), unchanged, "the pictures' bytes or dates changed")

    def test_a_folder_deleted_while_shown_says_so_and_shows_its_nearest_parent(self):
        outer = os.path.join(self.root, "outer")
        os.makedirs(os.path.join(outer, "keep"))
        middle = os.path.join(outer, "middle")
        folder = harness.make_fixture(middle, "shown", pictures=3)
        browser = self.start(folder)
        browser.wait_idle()
        # The folder and the one above it go at once, as a removed tree does.
        shutil.rmtree(middle)
        state = browser.wait_idle(lambda s: s["folder"] == "outer", "the nearest parent shown")
        self.assertIn("this folder was deleted", state["problem"])
        self.assertIn("shown", state["problem"])
        self.assertEqual(state["entries"], 1)
        # The window still answers, in the folder it shows now.
        browser.key("Return")
        browser.wait_idle(lambda s: s["folder"] == "keep", "the folder that is left entered")

    def test_a_watch_the_system_stops_says_so_and_starts_again(self):
        folder = harness.make_fixture(self.root, "flooded", pictures=3)
        browser = self.start(folder)
        before = browser.wait_idle()
        running = browser.left_running()
        self.assertEqual(len(running), 1, "the browser's process is not the one found: %s" % running)
        # Held still, as a busy machine holds a program, while another
        # writes more names than the watch's buffer holds: the system
        # gives up counting them and ends the watch with an error.
        os.kill(running[0], signal.SIGSTOP)
        try:
            for n in range(4000):
                with open(os.path.join(folder, "%04d-%s.txt" % (n, "x" * 200)), "w"):
                    pass
        finally:
            os.kill(running[0], signal.SIGCONT)
        state = browser.wait_idle(lambda s: "folder watch stopped" in s["problem"], "the stopped watch told")
        self.assertIn("was started again", state["problem"])
        self.assertEqual(state["entries"], before["entries"])
        # Started again: a picture written now comes into the grid.
        harness.distinct_picture(os.path.join(folder, "picture-99.png"), 99)
        browser.wait_idle(lambda s: s["entries"] == before["entries"] + 1, "the new picture listed")

    def test_ten_thousand_pictures_open_and_scroll_while_their_thumbnails_are_made(self):
        # Hard links of one tiny JPEG: a large folder made in a moment.
        count = 10000
        folder = os.path.join(self.root, "many")
        os.makedirs(folder)
        self.addCleanup(shutil.rmtree, folder, True)
        source = os.path.join(self.root, "tiny.jpg")
        harness.quarters_picture(source, 40, 30)
        names = ["shot-%05d.jpg" % n for n in range(count)]
        for name in names:
            os.link(source, os.path.join(folder, name))
        unchanged = harness.picture_snapshot(folder)
        browser = self.start(folder)

        # Ready: the whole listing shown and painted, thumbnails still to come.
        ready = browser.wait_for(lambda s: s.get("entries") == count and s.get("painted") == 1,
                                 "the listing shown and painted")
        self.assertEqual(ready["state"], "busy")
        self.assertLess(ready["made_count"], count, "every thumbnail was made before the window was ready")
        self.assertEqual(ready["visible"][0], 0)
        first_capture = browser.capture()

        # End scrolls to the last row while the workers are still at it.
        browser.key("End")
        at_end = browser.wait_for(lambda s: s["selected"] == count - 1 and s["visible"][1] == count and
                                  s["painted"] == 1, "the last row shown")
        self.assertGreater(at_end["scroll"], 0)
        self.assertLess(at_end["made_count"], count, "every thumbnail was made before the window scrolled")
        end_capture = browser.capture()

        # The counts and the progress fit their parts of the status bar,
        # however many pictures there are.
        for state in (ready, at_end):
            self.assertRegex(state["progress"], r"^making thumbnails \d+ / 10000$")
            for part in (1, 2):
                width, text = state["statusparts"][part]
                self.assertLessEqual(text, width, "status bar part %d cut, progress %r" % (part, state["progress"]))

        # Each cell painted then showed the empty frame, pending, or the thumbnail,
        # the same for every picture.  The last cell's is made first once shown.
        last = os.path.join(folder, "shot-%05d.GLM" % (count - 1))
        browser.wait_for(lambda s: harness.finished_record_image(last) is not None, "the last cell's thumbnail")
        images = (harness.WAITING_IMAGE, harness.finished_record_image(last))
        for state, capture in ((ready, first_capture), (at_end, end_capture)):
            for index in range(*state["visible"]):
                wrong = [harness.cell_mismatches(capture, state, index, image) for image in images]
                self.assertTrue(wrong[0] == [] or wrong[1] == [],
                                "cell %d: neither pending nor its thumbnail (%d, %d pixels differ)" %
                                (index, len(wrong[0]), len(wrong[1])))
        browser.close()
        self.assertEqual(harness.picture_snapshot(folder), unchanged, "the pictures' bytes or dates changed")

    def test_a_picture_deleted_while_it_is_decoded_is_a_line_in_the_status_bar(self):
        folder, slow = slow_folder(self.root, "deleting", 3, 80)
        unchanged = harness.picture_snapshot(folder)
        del unchanged["a-slow.tif"]
        browser = self.start(folder, extra=("--threads", "1"))
        browser.wait_for(lambda s: s.get("inhand") == 1 and s["made_count"] == 0, "a-slow.tif being decoded")
        os.remove(slow)
        state = browser.wait_idle(lambda s: s["entries"] == 3, "a-slow.tif gone")
        self.assertIn("a-slow.tif: ", state["problem"])
        self.assertTrue("deleted while" in state["problem"] or "no such file" in state["problem"], state["problem"])
        self.assertFalse(os.path.exists(os.path.join(folder, "a-slow.GLM")), "a thumbnail without its picture")
        assert_cells_drawn(self, browser, folder, state)
        # No box waits for an answer: the window still takes keys.
        browser.key("Right")
        browser.wait_idle(lambda s: s["selected"] == 1, "Right")
        browser.close()
        self.assertEqual(harness.picture_snapshot(folder), unchanged, "the pictures' bytes or dates changed")

    def test_a_picture_replaced_while_it_is_decoded_gets_the_new_pictures_thumbnail(self):
        folder, slow = slow_folder(self.root, "replacing", 2, 90)
        red = os.path.join(self.root, "red.tif")
        subprocess.run([os.environ.get("GLIM_CONVERT", "convert"), "-size", "64x48", "xc:#ff0000", red], check=True)
        browser = self.start(folder, extra=("--threads", "1"))
        browser.wait_for(lambda s: s.get("inhand") == 1 and s["made_count"] == 0, "a-slow.tif being decoded")
        # As editors save: a new file renamed over the old one.
        os.replace(red, slow)
        thumbnail = os.path.join(folder, "a-slow.GLM")
        state = browser.wait_idle(lambda s: os.path.exists(thumbnail), "a-slow.tif's thumbnail")
        image = harness.read_record_image(thumbnail)
        red_index = 7 << 5
        self.assertEqual(image.count(red_index), 64 * 48, "not the new, red picture's thumbnail")
        self.assertEqual(image.count(0), 0, "black of the old picture left in the thumbnail")
        # Dates in file time units, 100 ns.
        self.assertLess(abs(os.stat(thumbnail).st_mtime_ns - os.stat(slow).st_mtime_ns), 100,
                        "the thumbnail is not dated as the picture it shows")
        assert_cells_drawn(self, browser, folder, state)
        browser.close()
        # Started again, nothing is made: every thumbnail is up to date.
        again = self.start(folder)
        state = again.wait_idle()
        self.assertEqual(state["to_make"], 0, state)
        assert_cells_drawn(self, again, folder, state)

    def test_leaving_a_folder_closing_the_picture_and_the_window_answer_at_once_while_a_large_picture_is_decoded(self):
        folder, _ = slow_folder(self.root, "decoding", 2, 70)
        unchanged = harness.picture_snapshot(folder)
        decoding = lambda s: s.get("inhand") == 1 and s["made_count"] == 0

        def answered(browser, key, predicate, what):
            browser.key(key)
            asked = time.monotonic()
            state = browser.wait_for(predicate, what)
            self.assertLess(time.monotonic() - asked, 1.0, "%s answered late" % key)
            return state

        # Closing ends the browser within a second of what Wine takes to end
        # a window that has nothing to do.
        wine_takes = harness.windowed_exit_seconds()
        browser = self.start(folder, extra=("--threads", "1"))
        browser.wait_for(decoding, "a-slow.tif being decoded")
        # Up to the folder above, and back in, while the worker still decodes.
        parent = os.path.basename(self.root)
        answered(browser, "BackSpace", lambda s: s["folder"] == parent, "the folder above")
        answered(browser, "Return", lambda s: s["folder"] == "decoding", "the folder again")
        browser.wait_for(decoding, "a-slow.tif being decoded again")
        # Shown whole, and closed again before it is decoded.
        answered(browser, "Return", lambda s: s.get("view") == "picture", "the picture view")
        answered(browser, "Escape", lambda s: s.get("view") == "grid", "the grid back")
        # Closed as the close box closes it.
        self.assertLess(browser.close_as_user("WM_CLOSE"), wine_takes + 1.0, "WM_CLOSE answered late")
        self.assertEqual(browser.left_running(), [])

        again = self.start(folder, extra=("--threads", "1"))
        again.wait_for(decoding, "a-slow.tif being decoded")
        answered(again, "Return", lambda s: s.get("view") == "picture", "the picture view")
        self.assertLess(again.close_as_user("Alt+F4"), wine_takes + 1.0, "Alt+F4 answered late")
        self.assertEqual(again.left_running(), [])
        # Nothing written for the picture never finished, nothing but thumbnails written at all.
        self.assertFalse(os.path.exists(os.path.join(folder, "a-slow.GLM")))
        written = set(os.listdir(folder)) - set(unchanged)
        self.assertTrue(all(name.endswith(".GLM") for name in written), written)
        for name in written:
            self.assertIsNotNone(harness.finished_record_image(os.path.join(folder, name)), name)
        self.assertEqual(harness.picture_snapshot(folder), unchanged, "the pictures' bytes or dates changed")

    def test_a_full_disk_is_a_line_in_the_status_bar_and_thumbnails_stay_in_memory(self):
        mounts = os.environ.get("GLIM_GUI_MOUNTS", "")
        with open(os.path.join(mounts, "mounts.state")) as f:
            mounted = f.read().strip()
        if mounted != "mounted":
            self.skipTest("no small file system here (%s)" % mounted)
        full = os.path.join(mounts, "full")
        # The pictures in place of the filler, which then takes what is left,
        # in a subfolder of its own; put back as tools/test-mounts made it.
        for name in os.listdir(full):
            path = os.path.join(full, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)

        def restore():
            for name in os.listdir(full):
                path = os.path.join(full, name)
                shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
            with open(os.path.join(full, "filler"), "wb") as f:
                f.write(bytes(61440))

        self.addCleanup(restore)
        reference = os.path.join(self.root, "reference")
        os.makedirs(reference)
        for n in (0, 1, 6):
            for folder in (reference, full):
                harness.distinct_picture(os.path.join(folder, "shot-%d.png" % n), n)
        os.makedirs(os.path.join(full, "space"))
        try:
            with open(os.path.join(full, "space", "filler"), "wb", buffering=0) as f:
                while True:
                    f.write(bytes(1024))
        except OSError as error:
            self.assertEqual(error.errno, errno.ENOSPC)
        unchanged = harness.picture_snapshot(full)
        with Browser(reference) as browser:
            browser.wait_idle()
        browser = self.start(full)
        state = browser.wait_idle()
        self.assertEqual(state["writable"], "0")
        self.assertIn("the disk is full", state["problem"])
        self.assertIn("kept in memory only", state["problem"])
        self.assertEqual([n for n in os.listdir(full) if n.upper().endswith(".GLM")], [], "a thumbnail file cut short")
        assert_cells_drawn(self, browser, full, state, thumbnails=reference)
        # No box waits for an answer: the window still takes keys.
        browser.key("Right")
        browser.wait_idle(lambda s: s["selected"] == 1, "Right")
        browser.close()
        self.assertEqual(harness.picture_snapshot(full), unchanged, "the pictures' bytes or dates changed")

    def test_a_folder_that_cannot_be_read_is_a_line_in_the_status_bar(self):
        missing = os.path.join(self.root, "missing")
        browser = self.start(missing)
        state = browser.wait_idle()
        self.assertEqual(state["entries"], 0)
        self.assertIn("no such folder", state["problem"])
        # Still a window that answers: Backspace goes up to the folder that exists.
        browser.key("BackSpace")
        state = browser.wait_idle(lambda s: s["folder"] == os.path.basename(self.root), "in the folder above")
        self.assertEqual(state["problem"], "")

    def test_a_folder_that_cannot_be_written_keeps_its_thumbnails_in_memory(self):
        mounts = os.environ.get("GLIM_GUI_MOUNTS", "")
        with open(os.path.join(mounts, "mounts.state")) as f:
            mounted = f.read().strip()
        if mounted != "mounted":
            self.skipTest("no read-only mount here (%s)" % mounted)
        # The same pictures in a folder that can be written, for the records
        # they give, and seen through the read-only mount.
        reference = os.path.join(self.root, "reference")
        writable = os.path.join(mounts, "writable")
        os.makedirs(reference)
        for name in os.listdir(writable):
            os.remove(os.path.join(writable, name))
        for n in range(5):
            for folder in (reference, writable):
                harness.distinct_picture(os.path.join(folder, "shot-%d.bmp" % n), 60 + n)
        with Browser(reference) as browser:
            browser.wait_idle()
        readonly = os.path.join(mounts, "readonly")
        browser = self.start(readonly)
        state = browser.wait_idle()
        self.assertEqual(state["writable"], "0")
        self.assertIn("kept in memory only", state["problem"])
        self.assertEqual([n for n in os.listdir(readonly) if n.upper().endswith(".GLM")], [])
        assert_cells_drawn(self, browser, readonly, state, thumbnails=reference)

    def test_a_resize_reflows_the_grid(self):
        folder = harness.make_fixture(self.root, "reflow", pictures=20)
        browser = self.start(folder, size=(900, 600))
        state = browser.wait_idle()
        self.assertEqual(state["columns"], (state["grid"][2] - 2 * harness.MARGIN) // harness.CELL_WIDTH)
        for width, height in ((600, 700), (1150, 500)):
            before = state
            browser.resize(width, height)
            state = browser.wait_idle(lambda s: s["grid"][2] != before["grid"][2], "resized to %d" % width)
            expected = max(1, (state["grid"][2] - 2 * harness.MARGIN) // harness.CELL_WIDTH)
            self.assertEqual(state["columns"], expected)
            self.assertNotEqual(state["columns"], before["columns"])
            assert_cells_drawn(self, browser, folder, state)

    def test_scrolling_a_thousand_steps_leaks_no_gdi_or_user_object(self):
        folder = harness.make_fixture(self.root, "scrolling", pictures=60)
        browser = self.start(folder)
        state = browser.wait_idle()
        gx, gy, gw, gh = state["grid"]
        browser.xdotool("mousemove", str(gx + gw // 2), str(gy + gh // 2))

        def wheel(button, times):
            browser.xdotool("click", "--repeat", str(times), "--delay", "2", button)

        # One round first: whatever the system makes once for scrolling is made.
        wheel("5", 10)
        browser.wait_idle(lambda s: s["scroll"] > 0, "scrolled down")
        wheel("4", 10)
        browser.wait_idle(lambda s: s["scroll"] == 0, "scrolled back")
        before = browser.gui_objects()
        steps = 0
        while steps < 1000:
            wheel("5", 50)
            browser.wait_idle(lambda s: s["scroll"] > 0, "scrolled down")
            wheel("4", 50)
            browser.wait_idle(lambda s: s["scroll"] == 0, "scrolled back")
            steps += 100
        state = browser.wait_idle(lambda s: s["scroll"] == 0, "at the top")
        after = browser.gui_objects()
        self.assertGreater(before["gdi"], 0)
        self.assertEqual(after["gdi"], before["gdi"], "GDI objects")
        self.assertEqual(after["user"], before["user"], "USER objects")
        assert_cells_drawn(self, browser, folder, state)


if __name__ == "__main__":
    unittest.main()
