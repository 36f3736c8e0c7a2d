#!/usr/bin/python3
"""Plays the game through in a real window, on a virtual display, by mouse
clicks on the places where the game draws what a player taps.

The taps are those of a tap-only playthrough script: `main` plays
tests/scripts/playthrough_main.txt from the title to the end screen on a new
save; `bonus` plays tests/scripts/playthrough_bonus.txt from its western room
on, starting from that script's own end-of-main-game save with the bonus area
entered; `shortcut` enters the first view's hidden shortcut on a new save
by clicks on its four corners and accepts it. Each `tap NAME` becomes a click at the middle of NAME where the game
shows it at that moment of the script: a replay of the same script in the
headless console first reads the place of NAME and of each object it lies in
(the view canvas, the inventory, a lock panel) just before the tap. Each
`wait` and `frames` becomes a pause of the same length. The click then has to
reach NAME through everything the window draws over it.

At the end the save must hold every lock of the area opened and every item
taken (the shortcut: the room's door open and the gate key given, with the
first box and item untouched); a picture of the window is kept. A click that lands on the wrong
control shows as a lock or an item missing.

    tools/window_playthrough.py [main|bonus|shortcut|all] [--build DIR] [--shots DIR] [--every N]

Needs Xvfb, xdotool and ImageMagick's import (scripts/install-deps.sh --test).
The main game takes about three and a half minutes of real time, the bonus
area about a minute and a half, the shortcut half of one, so it is not one of
the ctest tests.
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
W, H = 450, 900              # the window; the game's logical screen is 400 x 800
K = W / 400

# The hidden shortcut of the first view, entered by clicks on its four corners
# on a new game and accepted: its panel opens the room's door and gives the
# gate key, and nothing else is opened on the way.
SHORTCUT = (["wait 2.5", "tap NewGameButton", "wait 5", "wait 5", "tap AdClose"]
            + ["tap ShortCorner%d" % c for c in (1, 2, 3, 4) for _ in range(5)]
            + ["tap ShortCorner4", "tap ShortOk", "frames 2"])

# What each area plays: its script, the line it starts at in the window (None:
# from the title of a new game), and what its save must hold at the end.
AREAS = {
    "main": {"script": ROOT / "tests/scripts/playthrough_main.txt", "start": None,
             "keys": {**{"KEY_T%dOPEN" % n: 1 for n in range(1, 17)},
                      **{"KEY_HAVEITEM%d" % n: 1 for n in range(1, 31)}}},
    "bonus": {"script": ROOT / "tests/scripts/playthrough_bonus.txt", "start": "# ---- The western room",
              "keys": {**{"KEY_T%dOPEN" % n: 1 for n in range(17, 25)},
                       **{"KEY_HAVEITEM%d" % n: 1 for n in range(31, 46)}}},
    "shortcut": {"script": None, "start": None,
                 "keys": {"KEY_T7OPEN": 1, "KEY_HAVEITEM18": 1, "KEY_T1OPEN": 0, "KEY_HAVEITEM1": 0}},
}


def scene_parents() -> dict[str, str | None]:
    """Every object of the game's scenes and the object it lies in."""
    out: dict[str, str | None] = {}

    def walk(o, parent):
        out[o["name"]] = o.get("parent", parent)
        for c in o.get("children", []):
            walk(c, o["name"])

    for scene in ("GameScene", "TitleScene"):
        for p in sorted((ROOT / "content/scenes" / scene).glob("*.json")):
            for o in json.loads(p.read_text(encoding="utf-8")).get("objects", []):
                walk(o, o.get("parent"))
    return out


def chain(parents, name) -> list[str]:
    out, at = [], name
    while at is not None and at not in out:
        out.append(at)
        at = parents.get(at)
    return out


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def console(game, save, lines) -> str:
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
    try:
        r = subprocess.run([str(game), "--script", f.name, "--save-dir", str(save)], capture_output=True, text=True)
    finally:
        os.unlink(f.name)
    if r.returncode != 0:
        raise RuntimeError("the console replay stopped (%d): %s" % (r.returncode, r.stderr.strip()[-600:]))
    return r.stdout


def tap_places(game, work, lines, parents) -> list[tuple[str, float, float]]:
    """(name, x, y) in logical screen units of every tap of the script, where
    the headless game shows NAME just before that tap."""
    probe, taps = [], []
    for line in lines:
        w = line.split()
        if w and w[0] == "tap":
            objs = chain(parents, w[1])
            taps.append((w[1], len(objs)))
            probe.append("echo @tap " + w[1])
            probe += ["pos " + o for o in objs]
        probe.append(line)
    out = console(game, ":memory:", probe).splitlines()
    places, i = [], 0
    for name, n in taps:
        while out[i] != "@tap " + name:
            i += 1
        x = y = 0.0
        for row in out[i + 1:i + 1 + n]:
            px, py, _ = (float(v) for v in row.split())
            x, y = x + px, y + py
        places.append((name, x, y))
        i += 1 + n
    return places


def play(area: str, game, work: pathlib.Path, shots: pathlib.Path, every: int) -> bool:
    cfg = AREAS[area]
    lines = cfg["script"].read_text(encoding="utf-8").splitlines() if cfg["script"] else SHORTCUT
    places = tap_places(game, work, lines, scene_parents())
    save = work / ("save-" + area)
    first = 0
    if cfg["start"]:
        first = next(i for i, l in enumerate(lines) if l.startswith(cfg["start"]))
        places = places[sum(1 for l in lines[:first] if l.split()[:1] == ["tap"]):]
        console(game, save, [l for l in lines if l.startswith("pref set ")] + ["pref set KEY_OMK 1"])

    display = ":%d" % (90 + (os.getpid() % 50))
    env = dict(os.environ, DISPLAY=display)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "600x1000x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    started = time.monotonic()
    clicks = 0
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
            return False

        def click_at(x, y):
            px, py = round((x + 200) * K), round((400 - y) * K)
            run(["xdotool", "mousemove", "--window", wid, str(px), str(py), "click", "1"], env=env)

        def shot(name):
            run(["import", "-window", "root", str(shots / ("%s-%s" % (area, name)))], env=env)

        if cfg["start"]:
            # The title: continue into the bonus area; the advert on the way in is closed.
            title = tap_places(game, work, lines[:first], scene_parents())
            time.sleep(2.5)
            click_at(*next((x, y) for n, x, y in title if n == "ContinueButton"))
            time.sleep(10.5)
            click_at(*next((x, y) for n, x, y in title if n == "AdClose"))
            time.sleep(1)
        for line in lines[first:]:
            w = line.split()
            if not w or w[0].startswith("#") or w[0] == "expect":
                continue
            if w[0] == "tap":
                name, x, y = places[clicks]
                assert name == w[1]
                click_at(x, y)
                clicks += 1
                time.sleep(0.3)
                if every and clicks % every == 0:
                    shot("click%03d-%s.png" % (clicks, name))
            elif w[0] == "wait":
                time.sleep(float(w[1]) + 0.2)
            elif w[0] == "frames":
                time.sleep(int(w[1]) / 60 + 0.15)
            elif w[0] == "load":
                continue
            else:
                print("cannot play %r in a window" % line, file=sys.stderr)
                return False
        time.sleep(1)
        shot("end.png")
    finally:
        if window:
            window.terminate()
            window.wait()
        xvfb.terminate()
        xvfb.wait()
    took = time.monotonic() - started

    keys = list(cfg["keys"])
    got = console(game, save, ["pref get " + k for k in keys]).split()
    wrong = [k for k, v in zip(keys, got) if v != str(cfg["keys"][k])]
    print("%s: %d clicks in %.0f s; window pictures in %s" % (area, clicks, took, shots))
    if wrong or len(got) != len(keys):
        print("%s: not as it should be after the clicks: %s" % (area, " ".join(wrong)), file=sys.stderr)
        return False
    print("%s: played through in the window: %s" % (area, " ".join("%s=%s" % kv for kv in cfg["keys"].items())
                                                    if area == "shortcut" else "every lock open, every item taken"))
    return True


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("area", nargs="?", default="all", choices=[*AREAS, "all"])
    ap.add_argument("--build", default="build")
    ap.add_argument("--shots", help="keep the window's pictures here (default: a temporary folder)")
    ap.add_argument("--every", type=int, default=20, help="a picture of the window every N clicks (0: only the end)")
    a = ap.parse_args()
    game = (ROOT / a.build / "escape-room").resolve()
    work = pathlib.Path(tempfile.mkdtemp(prefix="window-playthrough-"))
    shots = pathlib.Path(a.shots) if a.shots else work
    shots.mkdir(parents=True, exist_ok=True)
    ok = True
    for area in (list(AREAS) if a.area == "all" else [a.area]):
        ok = play(area, game, work, shots, a.every) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
