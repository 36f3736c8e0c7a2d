#!/usr/bin/python3
"""Plays the bonus area through in a real window, on a virtual display, by
mouse clicks on the places where the game draws what a player taps.

The taps are those of tests/scripts/playthrough_bonus.txt from its western
room on: each `tap NAME` becomes a click at the middle of NAME in the window
(its place summed from the scene files, the way the view window shows the
view that holds it), each `wait` and `frames` a pause of the same length.
The save it starts from is the script's own end-of-main-game save with the
bonus area entered. At the end the save must hold every bonus lock opened and
every bonus item taken; a picture of the window is kept.

    tools/window_playthrough.py [BUILD_DIR] [--shots DIR]

Needs Xvfb, xdotool and ImageMagick's import (scripts/install-deps.sh --test).
It takes about two minutes of real time, so it is not one of the ctest tests.
"""
from __future__ import annotations

import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCRIPT = ROOT / "tests/scripts/playthrough_bonus.txt"
START = "# ---- The western room"
W, H = 450, 900              # the window; the game's logical screen is 400 x 800
K = W / 400
DISPLAY = ":%d" % (90 + (int(time.time()) % 50))


def scene_objects() -> dict[str, dict]:
    out = {}

    def walk(o, parent):
        o = dict(o, parent=o.get("parent", parent))
        out[o["name"]] = o
        for c in o.get("children", []):
            walk(c, o["name"])

    for scene in ("GameScene", "TitleScene"):
        for p in sorted((ROOT / "content/scenes" / scene).glob("*.json")):
            for o in json.loads(p.read_text(encoding="utf-8")).get("objects", []):
                walk(o, o.get("parent"))
    return out


def pixel(objects, name) -> tuple[int, int]:
    """The window pixel at the middle of `name`. A view's cell is shown where
    the view window is, so the cell's and the canvas's own places drop out."""
    x = y = 0.0
    o = objects[name]
    while o is not None:
        if not (o["name"].startswith("View_") or o["name"] == "ViewCanvas"):
            px, py = o.get("pos", [0, 0])
            x, y = x + px, y + py
        o = objects.get(o["parent"]) if o.get("parent") else None
    return round((x + 200) * K), round((400 - y) * K)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def console(game, save, lines) -> str:
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
    return run([str(game), "--script", f.name, "--save-dir", str(save)], capture_output=True, text=True).stdout


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--shots", help="keep a picture of the window every 20 clicks and at the end here")
    a = ap.parse_args()
    game = (ROOT / a.build / "escape-room").resolve()
    work = pathlib.Path(tempfile.mkdtemp(prefix="window-playthrough-"))
    shots = pathlib.Path(a.shots) if a.shots else work
    shots.mkdir(parents=True, exist_ok=True)
    save = work / "save"
    lines = SCRIPT.read_text(encoding="utf-8").splitlines()
    console(game, save, [l for l in lines if l.startswith("pref set ")] + ["pref set KEY_OMK 1"])

    objects = scene_objects()
    env = dict(os.environ, DISPLAY=DISPLAY)
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "600x1000x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    try:
        time.sleep(1)
        window = subprocess.Popen([str(game), "--window", "%dx%d" % (W, H), "--save-dir", str(save)],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wid = ""
        for _ in range(100):
            r = subprocess.run(["xdotool", "search", "--name", "Garden House"], env=env, capture_output=True, text=True)
            wid = r.stdout.split()[0] if r.stdout.split() else ""
            if wid:
                break
            time.sleep(0.1)
        if not wid:
            print("no game window", file=sys.stderr)
            return 1

        def click(name):
            x, y = pixel(objects, name)
            run(["xdotool", "mousemove", "--window", wid, str(x), str(y), "click", "1"], env=env)

        def shot(name):
            run(["import", "-window", "root", str(shots / name)], env=env)

        # The title: continue into the bonus area; the advert on the way in is closed.
        time.sleep(2.5)
        click("ContinueButton")
        time.sleep(10.5)
        x, y = round((165 + 200) * K), round((400 - 365) * K)   # the local advert's close control
        run(["xdotool", "mousemove", "--window", wid, str(x), str(y), "click", "1"], env=env)
        time.sleep(1)
        clicks = 0
        for line in lines[next(i for i, l in enumerate(lines) if l.startswith(START)):]:
            w = line.split()
            if not w or w[0].startswith("#") or w[0] == "expect":
                continue
            if w[0] == "tap":
                click(w[1])
                clicks += 1
                time.sleep(0.3)
                if clicks % 20 == 0:
                    shot("click%03d.png" % clicks)
            elif w[0] == "wait":
                time.sleep(float(w[1]) + 0.2)
            elif w[0] == "frames":
                time.sleep(int(w[1]) / 60 + 0.15)
            else:
                print("cannot play %r in a window" % line, file=sys.stderr)
                return 1
        time.sleep(1)
        shot("end.png")
    finally:
        if window:
            window.terminate()
            window.wait()
        xvfb.terminate()
        xvfb.wait()

    keys = ["KEY_T%dOPEN" % n for n in range(17, 25)] + ["KEY_HAVEITEM%d" % n for n in range(31, 46)]
    got = console(game, save, ["pref get " + k for k in keys]).split()
    missing = [k for k, v in zip(keys, got) if v != "1"]
    print("%d clicks; window pictures in %s" % (clicks, shots))
    if missing or len(got) != len(keys):
        print("not done in the window: " + " ".join(missing), file=sys.stderr)
        return 1
    print("the bonus area played through in the window: every lock open, every item taken")
    return 0


if __name__ == "__main__":
    sys.exit(main())
