"""Driving glimview in a real window: start it on the session's X screen,
read the state it reports in its title, capture its window and press keys.

The session (screen and Wine prefix) is made by tools/gui-session; the
environment names it:
  GLIM_GUI_SESSION   the session's folder
  GLIM_BIN           the build's bin folder (glimview.exe, glim32.dll)
  GLIM_SOURCE        the source tree (for the stock thumbnails)
"""

import hashlib
import os
import re
import shutil
import struct
import subprocess
import time
import zlib

SOURCE = os.environ.get("GLIM_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
SESSION = os.environ.get("GLIM_GUI_SESSION", "")
BIN = os.environ.get("GLIM_BIN", "")
GUI_SESSION = os.path.join(SOURCE, "tools", "gui-session")

# What tools/gui-session sets in the prefix: the grid's background and the
# two edges of the sunken frame.
WINDOW_COLOUR = (255, 255, 255)
SHADOW_COLOUR = (128, 128, 128)
HIGHLIGHT_COLOUR = (224, 224, 224)

# The grid's cells: a framed 96 x 96 image at (16, 16) in a 128 x 144 cell,
# cells 8 pixels in from the grid's edges.
CELL_WIDTH, CELL_HEIGHT, MARGIN, IMAGE_IN_CELL, SIDE = 128, 144, 8, 16, 96

# Every wait has an end: a browser that never reaches a state fails the test.
WAIT_SECONDS = 90


def palette():
    """The library palette: red and green in 8 levels, blue in 4."""
    return [((255 * (i >> 5) + 3) // 7, (255 * ((i >> 2) & 7) + 3) // 7, 85 * (i & 3)) for i in range(256)]


PALETTE = palette()

# The colours a palette screen keeps for the system in its first and last 10
# entries; the other 236 are free for the palette realised in front.
RESERVED_COLOURS = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
                    (192, 192, 192), (192, 220, 192), (166, 202, 240), (255, 251, 240), (160, 160, 164),
                    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
                    (0, 255, 255), (255, 255, 255)]


def find_window(env, pattern, process):
    """The X window whose name matches pattern, once the process shows it.

    xdotool's search ends with an X error when a window goes away while it
    walks the tree (an earlier test's browser closing, say); the window
    wanted may still come, so such a search is made again while the
    process runs."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        left = max(1.0, deadline - time.monotonic())
        found = subprocess.run(["xdotool", "search", "--sync", "--name", pattern], env=env,
                               capture_output=True, text=True, timeout=left)
        if found.returncode == 0 and found.stdout.split():
            return found.stdout.split()[0]
        if process.poll() is not None:
            raise AssertionError("the program ended (status %s) before a window %r came up: %s"
                                 % (process.returncode, pattern, found.stderr.strip()))
        if time.monotonic() > deadline:
            raise AssertionError("no window %r came up: %s" % (pattern, found.stderr.strip()))


def session_env():
    out = subprocess.run([GUI_SESSION, "env", SESSION], check=True, capture_output=True, text=True).stdout
    env = dict(os.environ)
    for line in out.splitlines():
        key, _, value = line.partition("=")
        env[key] = value
    return env


def unix_to_windows(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# --- pictures and records ------------------------------------------------


def write_bmp(path, width, height, pixel):
    """A 24-bit BMP whose pixel (x, y), y from the top, is pixel(x, y)."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_png(path, width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw))))
        f.write(chunk(b"IEND", b""))


def distinct_picture(path, number):
    """A picture unlike any other number's: its own size, colours and stripes."""
    width = 40 + (number * 37) % 220
    height = 30 + (number * 53) % 200
    base = ((number * 67) % 256, (number * 131) % 256, (number * 29) % 256)

    def pixel(x, y):
        band = (x * 7 // width + y * 5 // height + number) % 3
        return tuple((c + band * 85 + (x + y) % 32) % 256 for c in base)

    (write_png if path.lower().endswith(".png") else write_bmp)(path, width, height, pixel)


# The upright quarters of the pictures shown whole: red top left, blue top
# right, green bottom left, yellow bottom right.
QUARTERS = ((220, 30, 30), (30, 50, 220), (30, 180, 60), (240, 220, 40))

# How ImageMagick stores an upright picture for each EXIF orientation that
# turns it back (as tests/imaging/wine does).
STORED_TURN = {1: [], 3: ["-rotate", "180"], 6: ["-rotate", "-90"], 8: ["-rotate", "90"]}


def quarters_picture(path, width, height, orientation=1):
    """An upright width x height picture of the four QUARTERS, stored in the
    file at path (JPEG, WebP ..., by its extension, through ImageMagick)
    turned as orientation says and marked with it when it is a JPEG."""
    upright = path + ".upright.png"

    def pixel(x, y):
        return QUARTERS[(2 if y >= height // 2 else 0) + (1 if x >= width // 2 else 0)]

    write_png(upright, width, height, pixel)
    subprocess.run([os.environ.get("GLIM_CONVERT", "convert"), upright, *STORED_TURN[orientation], "-quality", "95",
                    path], check=True)
    os.remove(upright)
    if orientation != 1:
        with open(path, "rb") as f:
            jpeg = f.read()
        assert jpeg[:2] == b"\xff\xd8", path
        # A big-endian TIFF structure whose one entry is the orientation,
        # in an APP1 Exif segment right after the start of the image.
        tiff = b"MM\x00\x2a" + struct.pack(">IHHHIHHI", 8, 1, 274, 3, 1, orientation, 0, 0)
        segment = b"Exif\x00\x00" + tiff
        with open(path, "wb") as f:
            f.write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(segment) + 2) + segment + jpeg[2:])


def near(seen, wanted, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(seen, wanted))


def read_record_image(path):
    """The 96 x 96 palette indices of a .GLM file, top row first."""
    with open(path, "rb") as f:
        data = f.read()
    assert len(data) == 9480 and data[:4] == b"GLIM", path
    return flip(data[264:264 + SIDE * SIDE])


def finished_record_image(path):
    """The record's image once the file holds a whole record, else None: a
    thumbnail being written is read as not there yet."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    if len(data) != 9480 or data[:4] != b"GLIM":
        return None
    return flip(data[264:264 + SIDE * SIDE])


# What a cell shows while its thumbnail is still to be made: the frame
# around the stock background alone.
WAITING_IMAGE = bytes([182]) * (SIDE * SIDE)


def stock_image(name):
    """A stock thumbnail's indices, top row first, from its bitmap resource."""
    with open(os.path.join(SOURCE, "res", name + ".bmp"), "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    return flip(data[offset:offset + SIDE * SIDE])


def flip(bottom_first):
    rows = [bottom_first[r * SIDE:(r + 1) * SIDE] for r in range(SIDE)]
    return b"".join(reversed(rows))


def framed_drawing(image):
    """The expected pixels of a framed thumbnail: a 113 x 113 block from 8
    pixels above and left of the image, as rows of RGB triples."""
    block = [[WINDOW_COLOUR] * 113 for _ in range(113)]
    # Shadow along the top and down the left, highlight along the bottom and
    # up the right; the two meet at the bottom-left and top-right corners.
    for i in range(113):
        block[0][i] = SHADOW_COLOUR
        block[i][0] = SHADOW_COLOUR
    for i in range(113):
        block[112][i] = HIGHLIGHT_COLOUR
        block[i][112] = HIGHLIGHT_COLOUR
    block[0][112] = SHADOW_COLOUR
    # Black border one pixel around the image.
    for i in range(7, 7 + 98):
        block[7][i] = block[7 + 97][i] = (0, 0, 0)
        block[i][7] = block[i][7 + 97] = (0, 0, 0)
    for y in range(SIDE):
        for x in range(SIDE):
            block[8 + y][8 + x] = PALETTE[image[y * SIDE + x]]
    return block


# --- window captures -------------------------------------------------------


class Capture:
    """An xwd capture of one window: its absolute position and its pixels."""

    def __init__(self, data):
        fields = struct.unpack_from(">25I", data, 0)
        (header_size, _version, pixmap_format, depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
         bits_per_pixel, bytes_per_line, visual_class, red_mask, green_mask, blue_mask, _bits_per_rgb,
         _entries, ncolors, _ww, _wh, window_x, window_y, _border) = fields
        assert pixmap_format == 2, "ZPixmap"
        self.width, self.height, self.depth = width, height, depth
        self.x, self.y = struct.unpack(">ii", struct.pack(">II", window_x, window_y))
        colours = {}
        at = header_size
        for _ in range(ncolors):
            pixel, red, green, blue, _flags, _pad = struct.unpack_from(">IHHHBB", data, at)
            colours[pixel] = (red >> 8, green >> 8, blue >> 8)
            at += 12
        self.colormap = colours
        self.rows = []
        unpack = {8: "B", 16: "H", 32: "I"}[bits_per_pixel]
        order = "<" if byte_order == 0 else ">"
        for y in range(height):
            line = data[at + y * bytes_per_line: at + y * bytes_per_line + width * bits_per_pixel // 8]
            values = struct.unpack(order + unpack * width, line)
            if visual_class in (4, 5):   # TrueColor, DirectColor
                self.rows.append([((v & red_mask) >> shift(red_mask), (v & green_mask) >> shift(green_mask),
                                   (v & blue_mask) >> shift(blue_mask)) for v in values])
            else:                        # PseudoColor: indices into the window's colormap
                self.rows.append([colours.get(v, (-1, -1, -1)) for v in values])

    def pixel(self, screen_x, screen_y):
        return self.rows[screen_y - self.y][screen_x - self.x]


def shift(mask):
    return (mask & -mask).bit_length() - 1


# --- the browser ----------------------------------------------------------


class Browser:
    """glimview running on the session's screen, found by its title."""

    def __init__(self, folder, size=(900, 600), extra=(), settings=None, pass_folder=True, program="glimview.exe"):
        """The browser on folder (given on the command line unless
        pass_folder is false: then it is the one expected); size None
        starts without --size; the settings file is a fresh one beside the
        folder unless given; program is the browser's build in BIN
        (glimview-bench.exe for the benchmark)."""
        self.env = session_env()
        self.folder = folder
        self.folder_name = os.path.basename(os.path.abspath(folder))
        if settings is None:
            settings = os.path.join(os.path.dirname(os.path.abspath(folder)), "glimview-test.ini")
            if os.path.exists(settings):
                os.remove(settings)
        self.settings = settings
        log = open(os.path.join(SESSION, "glimview-%s.log" % self.folder_name), "w")
        self.process = subprocess.Popen(
            [GUI_SESSION, "run", SESSION, os.path.join(BIN, program), "--report-state",
             *(("--size", "%dx%d" % size) if size else ()), "--settings", unix_to_windows(settings), *extra,
             *((unix_to_windows(folder),) if pass_folder else ())],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        log.close()
        try:
            self.window = find_window(self.env, "^%s - glimview " % re.escape(self.folder_name), self.process)
        except BaseException:
            # No test closes a browser it never got: left running, its window
            # would be the one a second run of the test finds.
            self.process.kill()
            self.process.wait()
            raise
        # An earlier browser closed by Alt+F4 never saw Alt released: Wine's
        # key state would keep it down for this one.
        self.xdotool("keyup", "--window", self.window, "Alt_L")
        # Where Wine last saw the pointer (where an earlier test left it, or
        # the middle of the screen when Wine has just started), a resize or a
        # scroll brings up the tooltip of the cell under it, over the cells a
        # test looks at: the pointer goes to the folder tree, which stays at
        # the left.
        gx, gy, _gw, _gh = self.state()["grid"]
        self.xdotool("mousemove", str(max(0, gx - 60)), str(gy + 60))

    def close_by_keys(self, *keys):
        """Closes it as a user does; its exit status, once it has ended."""
        self.key(*keys)
        return self.process.wait(timeout=WAIT_SECONDS)

    def close(self):
        """Closes the window as a user does (WM_CLOSE) and waits until the
        process has ended; one that does not end is killed, and that fails."""
        if self.process.poll() is not None:
            return
        try:
            self.close_as_user("WM_CLOSE")
        except AssertionError:
            self.process.kill()
            self.process.wait()
            raise

    def close_as_user(self, how):
        """Closes the window by how, "WM_CLOSE" (what the close box sends)
        or "Alt+F4", waits until the process has ended and returns the
        seconds from the asking until then.  Wine keeps a windowed
        process's windows until it ends, about two seconds after it was
        asked to (see windowed_exit_seconds)."""
        if how == "WM_CLOSE":
            # The title as it is now: it names the folder shown.
            title = self.title().split(" |")[0]
            posted = subprocess.run([GUI_SESSION, "run", SESSION, os.path.join(BIN, "close_window.exe"), title],
                                    timeout=WAIT_SECONDS, stdin=subprocess.DEVNULL, capture_output=True)
            if posted.returncode != 0:
                raise AssertionError("no window titled %r to close" % title)
        else:
            self.key("alt+F4")
        asked = time.monotonic()
        try:
            self.process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise AssertionError("glimview did not end after %s" % how)
        return time.monotonic() - asked

    def gui_objects(self):
        """The GDI and USER objects the browser's process holds, counted
        from outside it (gui_objects.exe): {"gdi": N, "user": M}."""
        title = self.title().split(" |")[0]
        counted = subprocess.run([GUI_SESSION, "run", SESSION, os.path.join(BIN, "gui_objects.exe"), title],
                                 timeout=WAIT_SECONDS, stdin=subprocess.DEVNULL, capture_output=True, text=True)
        if counted.returncode != 0:
            raise AssertionError("the objects of the window titled %r could not be counted: %s"
                                 % (title, counted.stderr.strip()))
        fields = dict(field.partition("=")[::2] for field in counted.stdout.split())
        return {"gdi": int(fields["gdi"]), "user": int(fields["user"])}

    def left_running(self):
        """Processes still running glimview.exe on this browser's folder."""
        folder = unix_to_windows(self.folder)
        found = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    arguments = f.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            if any(a.lower().endswith("glimview.exe") for a in arguments) and folder in arguments:
                found.append(int(pid))
        return found

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def xdotool(self, *args, timeout=30):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True, text=True,
                              timeout=timeout).stdout

    def title(self):
        return self.xdotool("getwindowname", self.window).strip()

    def state(self):
        """The fields of the title: folder, state, selected, columns ..."""
        title = self.title()
        folder, _, fields = title.partition(" - glimview |")
        state = {"folder": folder}
        for field in fields.split("|"):
            key, sep, value = field.partition("=")
            if sep:
                state[key] = value
        for key in ("selected", "entries", "columns", "scroll", "realised", "palettechanged", "paints",
                    "painted", "inhand", "tree"):
            if key in state:
                state[key] = int(state[key])
        if "grid" in state:
            state["grid"] = tuple(int(v) for v in state["grid"].split(","))
        if "made" in state:
            state["made_count"], state["to_make"] = (int(v) for v in state["made"].split("/"))
        if "visible" in state:
            state["visible"] = tuple(int(v) for v in state["visible"].split("-"))
        if "statusparts" in state:
            # Each status bar part's width and the width its text takes.
            state["statusparts"] = [tuple(int(v) for v in part.split(":")) for part in state["statusparts"].split(",")]
        return state

    def wait_for(self, predicate, what):
        """Polls the reported state until predicate holds; fails after WAIT_SECONDS."""
        deadline = time.monotonic() + WAIT_SECONDS
        state = {}
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("glimview ended (status %s) while waiting for %s" % (self.process.returncode, what))
            state = self.state()
            if predicate(state):
                return state
            time.sleep(0.05)
        raise AssertionError("glimview never reached %s; last state %s" % (what, state))

    def wait_idle(self, also=lambda s: True, what="idle"):
        return self.wait_for(lambda s: s.get("state") == "idle" and also(s), what)

    def key(self, *keys):
        self.xdotool("key", "--window", self.window, *keys)

    def capture(self):
        data = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env, check=True,
                              capture_output=True, timeout=60).stdout
        return Capture(data)

    def resize(self, width, height):
        self.xdotool("windowsize", self.window, str(width), str(height))


class PaletteWindow:
    """tests/glimview/window/palette_window.exe: a window realising a palette of its own."""

    def __init__(self, env):
        self.env = env
        self.process = subprocess.Popen([GUI_SESSION, "run", SESSION, os.path.join(BIN, "palette_window.exe")],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.window = find_window(env, "^palette window [|]", self.process)

    def state(self):
        title = subprocess.run(["xdotool", "getwindowname", self.window], env=self.env, check=True,
                               capture_output=True, text=True, timeout=30).stdout
        return {k: int(v) for k, _, v in (f.partition("=") for f in title.strip().split("|")[1:-1])}

    def wait_for(self, predicate, what):
        deadline = time.monotonic() + WAIT_SECONDS
        state = {}
        while time.monotonic() < deadline:
            state = self.state()
            if predicate(state):
                return state
            time.sleep(0.05)
        raise AssertionError("the palette window never reached %s; last state %s" % (what, state))

    def close(self):
        """Escape closes it; waits until its process has ended and returns
        the seconds that took."""
        asked = time.monotonic()
        if self.process.poll() is None:
            subprocess.run(["xdotool", "key", "--window", self.window, "Escape"], env=self.env, check=False,
                           capture_output=True, timeout=30)
            try:
                self.process.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return time.monotonic() - asked


def windowed_exit_seconds():
    """How long Wine takes to end a windowed process that has nothing to do
    at its end, the palette window: the time any window's closing takes
    here before its own work is counted (about two seconds under Wine 8.0)."""
    window = PaletteWindow(session_env())
    window.wait_for(lambda s: s["paints"] > 0, "the palette window painted")
    return window.close()


def cell_image_origin(state, index):
    """The screen position of a cell's image, from the reported grid origin and scroll."""
    gx, gy, _gw, _gh = state["grid"]
    column, row = index % state["columns"], index // state["columns"]
    return (gx + MARGIN + column * CELL_WIDTH + IMAGE_IN_CELL,
            gy + MARGIN + row * CELL_HEIGHT + IMAGE_IN_CELL - state["scroll"])


def cell_mismatches(capture, state, index, image):
    """Pixels of the cell's framed drawing, inside the grid, that differ from
    the capture: a list of (x, y, expected, seen) in block coordinates."""
    expected = framed_drawing(image)
    left, top = cell_image_origin(state, index)
    gx, gy, gw, gh = state["grid"]
    wrong = []
    for by in range(113):
        sy = top - 8 + by
        if sy < gy or sy >= gy + gh:
            continue
        for bx in range(113):
            sx = left - 8 + bx
            if sx < gx or sx >= gx + gw:
                continue
            seen = capture.pixel(sx, sy)
            if seen != expected[by][bx]:
                wrong.append((bx, by, expected[by][bx], seen))
    return wrong


def make_fixture(root, name, pictures, folders=("sub",), undecodable=("broken.png",)):
    """A folder of distinct pictures (names picture-NN.bmp/.png), some
    subfolders and files that are named as pictures but are none."""
    folder = os.path.join(root, name)
    os.makedirs(folder)
    for sub in folders:
        os.makedirs(os.path.join(folder, sub))
    for n in range(pictures):
        distinct_picture(os.path.join(folder, "picture-%02d.%s" % (n, "png" if n % 2 else "bmp")), n)
    for bad in undecodable:
        with open(os.path.join(folder, bad), "wb") as f:
            f.write(b"no picture at all")
    return folder


def listing_order(folder):
    """The entries as the browser lists them: folders first, then pictures, by name."""
    names = [n for n in os.listdir(folder) if not n.upper().endswith(".GLM")]
    folders = sorted((n for n in names if os.path.isdir(os.path.join(folder, n))), key=str.lower)
    files = sorted((n for n in names if not os.path.isdir(os.path.join(folder, n))), key=str.lower)
    return folders + files


def expected_image(folder, name, thumbnails=None):
    """What a cell shows: the thumbnail file of a picture (in the folder
    thumbnails when given), DRIVETREE for a folder, NOTHUMBNAIL for a
    picture that has none."""
    path = os.path.join(folder, name)
    if os.path.isdir(path):
        return stock_image("DRIVETREE")
    thumbnail = os.path.join(thumbnails or folder, os.path.splitext(name)[0] + ".GLM")
    if os.path.exists(thumbnail):
        return read_record_image(thumbnail)
    return stock_image("NOTHUMBNAIL")


def picture_snapshot(folder):
    """Every file under folder but the thumbnails: its bytes' digest and its
    modification time, by its path inside folder."""
    snapshot = {}
    for parent, _folders, names in os.walk(folder):
        for name in names:
            if name.upper().endswith(".GLM"):
                continue
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            snapshot[os.path.relpath(path, folder)] = (digest, os.stat(path).st_mtime_ns)
    return snapshot


def started(test, folder, **kwargs):
    """A Browser on folder that is closed when test ends."""
    browser = Browser(folder, **kwargs)
    test.addCleanup(browser.close)
    return browser


def temporary_root(name):
    root = os.path.join(SESSION, "fixtures", name)
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    return root


# --- labels -----------------------------------------------------------------

NAME_IN_CELL, NAME_HEIGHT = IMAGE_IN_CELL + SIDE + 12, 16


def label_rows(capture, state, index):
    """The pixels of a cell's name, rows of RGB triples across the cell."""
    gx, gy, _gw, _gh = state["grid"]
    column, row = index % state["columns"], index // state["columns"]
    left = gx + MARGIN + column * CELL_WIDTH
    top = gy + MARGIN + row * CELL_HEIGHT + NAME_IN_CELL - state["scroll"]
    return [[capture.pixel(left + x, top + y) for x in range(CELL_WIDTH)] for y in range(NAME_HEIGHT)]


def ink_span(rows, background=WINDOW_COLOUR):
    """The first and one past the last column where rows differ from the background."""
    columns = [x for x in range(len(rows[0])) if any(row[x] != background for row in rows)]
    return (columns[0], columns[-1] + 1) if columns else (0, 0)
