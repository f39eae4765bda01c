#!/usr/bin/env python3
"""Time from a process's start to the first picture in its window, on a
running X display (Xvfb will do), as the player would see it.

    DISPLAY=:N python3 bench/first_picture.py build/game/vernalia [--runs 5]

As often as the X server answers, the script asks it for the top-level
window and reads back a grid of what the screen shows there. The run
reports, from the moment the process was started:
  shown     the window first appeared on the screen,
  picture   the screen first showed a picture in it (four fifths of the
            grid neither black nor white: an unpainted window shows black,
            or the root window's black and white weave through it),
  black     how long the window showed (nearly) all black before that.
The game is then asked to end. Needs only libX11.
"""
import argparse
import ctypes
import ctypes.util
import os
import signal
import subprocess
import sys
import time


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    pass


DESTROY = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))
XImage._fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                   ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                   ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                   ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                   ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                   ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                   ("create_image", ctypes.c_void_p), ("destroy_image", DESTROY)]

IS_VIEWABLE = 2
Z_PIXMAP = 2
GRID = 32  # samples a side


def open_x11():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XFree.argtypes = [ctypes.c_void_p]
    return x


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)


class Screen:
    def __init__(self):
        self.x = open_x11()
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            sys.exit("first_picture: no X display (set DISPLAY)")
        self.x.XSetErrorHandler(ERROR_HANDLER)
        self.root = self.x.XDefaultRootWindow(self.display)
        attributes = XWindowAttributes()
        self.x.XGetWindowAttributes(self.display, self.root, ctypes.byref(attributes))
        self.size = (attributes.width, attributes.height)

    def windows(self):
        """Viewable top-level windows as (id, x, y, width, height)."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        found = []
        for i in range(count.value):
            a = XWindowAttributes()
            if self.x.XGetWindowAttributes(self.display, children[i], ctypes.byref(a)) and \
                    a.map_state == IS_VIEWABLE and a.width > 1 and a.height > 1:
                found.append((children[i], a.x, a.y, a.width, a.height))
        if children:
            self.x.XFree(children)
        return found

    def samples(self, x, y, w, h):
        """A GRID x GRID sample of what the screen shows in the rectangle."""
        x, y = max(0, x), max(0, y)
        w, h = min(w, self.size[0] - x), min(h, self.size[1] - y)
        if w <= 0 or h <= 0:
            return None
        image = self.x.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, Z_PIXMAP)
        if not image:
            return None
        img = image.contents
        raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        step = img.bits_per_pixel // 8
        out = []
        for j in range(GRID):
            row = (j * h + h // 2) // GRID * img.bytes_per_line
            for i in range(GRID):
                at = row + (i * w + w // 2) // GRID * step
                out.append(int.from_bytes(raw[at:at + 3], "little"))
        img.destroy_image(image)
        return tuple(out)


def channels(p):
    return (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF


def black(a):
    return sum(1 for p in a if max(channels(p)) <= 8) / len(a)


def drawn(a):
    return sum(1 for p in a if max(channels(p)) > 8 and min(channels(p)) < 0xF0) / len(a)


def one_run(screen, command, linger, limit):
    start = time.monotonic()
    game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    frames = []  # (seconds since start, samples)
    picture_at = None
    while time.monotonic() - start < limit:
        now = time.monotonic() - start
        shown = screen.windows()
        if shown:
            _, x, y, w, h = shown[-1]
            picture = screen.samples(x, y, w, h)
            if picture is not None:
                frames.append((now, picture))
                if picture_at is None and drawn(picture) >= 0.8:
                    picture_at = now
        if picture_at is not None and now - picture_at >= linger:
            break
        time.sleep(0.0005)
    game.send_signal(signal.SIGTERM)
    try:
        game.wait(timeout=10)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()
    if not frames or picture_at is None:
        return None
    black_ms = 0.0
    for (t, p), (following, _) in zip(frames, frames[1:]):
        if t >= picture_at:
            break
        if black(p) >= 0.9:
            black_ms += (min(following, picture_at) - t) * 1000
    polls = len(frames)
    return frames[0][0] * 1000, picture_at * 1000, black_ms, polls


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game")
    parser.add_argument("args", nargs=argparse.REMAINDER, help="passed on to the game")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--linger", type=float, default=0.3, help="seconds to watch after the picture")
    parser.add_argument("--limit", type=float, default=15.0, help="seconds before a run is given up")
    options = parser.parse_args()
    screen = Screen()
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    results = []
    for run in range(options.runs):
        result = one_run(screen, [options.game] + options.args, options.linger, options.limit)
        if result is None:
            print(f"run {run + 1}: no picture appeared")
            continue
        shown, picture, black_ms, polls = result
        results.append(result)
        print(f"run {run + 1}: shown {shown:6.1f} ms  picture {picture:6.1f} ms  "
              f"black {black_ms:6.1f} ms  ({polls} polls)")
    if results:
        def median(values):
            values = sorted(values)
            return values[len(values) // 2]
        print(f"median: shown {median([r[0] for r in results]):6.1f} ms  "
              f"picture {median([r[1] for r in results]):6.1f} ms  "
              f"black {median([r[2] for r in results]):6.1f} ms")


if __name__ == "__main__":
    main()
