#!/usr/bin/env python3
"""glim make and glim sheet on a console: the progress line is shown there,
and when the run ends the summary stands where it was, with no stale count
left on the screen.  glim runs under Wine on a pseudo-terminal (script(1)),
which Wine makes its console; what Wine's console writes to the terminal is
played on a small screen model and the screen read back.

    console_progress.py WINE_RUN GLIM_EXE WORK_FOLDER
"""
import os
import re
import shutil
import struct
import subprocess
import sys

COUNT = 200


def write_bmp(path, side, rgb):
    stride = (side * 3 + 3) & ~3
    row = bytes(rgb[::-1]) * side + b"\0" * (stride - side * 3)
    pixels = row * side
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def screen_of(transcript, width=80):
    """The lines a terminal shows after the transcript."""
    lines, row, col = [[]], 0, 0
    for token in re.findall(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b.|.", transcript, re.S):
        if token.startswith("\x1b["):
            number = re.match(r"\x1b\[\??([0-9]*)", token).group(1)
            n = int(number) if number else 1
            kind = token[-1]
            if kind == "K":
                del lines[row][col:]
            elif kind == "C":
                col += n
            elif kind == "D":
                col = max(0, col - n)
            continue
        if token.startswith("\x1b"):
            continue
        if token == "\r":
            col = 0
        elif token == "\n":   # the terminal puts a carriage return before each new line
            row, col = row + 1, 0
            while len(lines) <= row:
                lines.append([])
        elif token >= " ":
            line = lines[row]
            while len(line) < col:
                line.append(" ")
            if col < len(line):
                line[col] = token
            else:
                line.append(token)
            col += 1
            if col >= width:
                row, col = row + 1, 0
                while len(lines) <= row:
                    lines.append([])
    return ["".join(line).rstrip() for line in lines]


def on_console(wine_run, glim, arguments, transcript):
    """Runs glim with the arguments on a terminal: what was written, with
    no escape sequences and no spaces, and the screen at the end."""
    command = "%s %s %s" % (wine_run, glim, arguments)
    subprocess.run(["script", "-q", "-e", "-c", command, transcript], check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=300)
    with open(transcript, encoding="utf-8", errors="replace", newline="") as f:
        raw = f.read()
    # Wine's console moves the cursor over a space rather than write it.
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", raw).replace(" ", "")
    screen = [line for line in screen_of(raw) if line and not line.startswith("Script ")]
    return text, screen


def main():
    wine_run, glim, work = sys.argv[1:4]
    if not shutil.which("script"):
        print("no script(1) here to give glim a terminal; skipped")
        return 0
    folder = os.path.join(work, "console_progress")
    sheet = folder + ".png"
    shutil.rmtree(folder, ignore_errors=True)
    if os.path.exists(sheet):
        os.remove(sheet)
    os.makedirs(folder)
    for i in range(COUNT):
        write_bmp(os.path.join(folder, "p%03d.bmp" % i), 64, (i % 256, 40, 200))
    transcript = os.path.join(work, "console_progress.txt")
    windows = lambda path: "Z:" + path.replace("/", "\\\\")
    failures = []
    try:
        text, screen = on_console(wine_run, glim, "make --threads 2 %s" % windows(folder), transcript)
        print("make, the screen at the end:\n  " + "\n  ".join(screen))
        if ("0/%dpictures" % COUNT) not in text:
            failures.append("make: no progress line was shown on the console")
        if not any(line.startswith("made %d thumbnails" % COUNT) for line in screen):
            failures.append("make: no summary on the screen")
        stale = [line for line in screen if ("/ %d pictures" % COUNT) in line or line.startswith("listing:")]
        if stale:
            failures.append("make: a progress line left on the screen: %r" % stale)

        text, screen = on_console(wine_run, glim, "sheet %s -o %s" % (windows(folder), windows(sheet)), transcript)
        print("sheet, the screen at the end:\n  " + "\n  ".join(screen))
        if not re.search(r"sheet:[0-9,]+/%dentries" % COUNT, text):
            failures.append("sheet: no progress line was shown on the console")
        if not any(line.startswith("contact sheet of %d entries: " % COUNT) for line in screen):
            failures.append("sheet: the sheet's file is not on the screen")
        if not any(re.fullmatch(r"1 sheet of %d entries; [0-9]+\.[0-9]{2} s" % COUNT, line) for line in screen):
            failures.append("sheet: no summary with the run's time on the screen")
        stale = [line for line in screen if line.startswith("sheet:") or line.startswith("listing:")
                 or ("/ %d entries" % COUNT) in line]
        if stale:
            failures.append("sheet: a progress line left on the screen: %r" % stale)
        if not os.path.exists(sheet):
            failures.append("sheet: no sheet was written")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        if os.path.exists(sheet):
            os.remove(sheet)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
