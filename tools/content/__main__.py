"""The content tool: one model of the game's views, and the stages that write
from it everything the game and its tests load.

    /usr/bin/python3 tools/content           write every output
    /usr/bin/python3 tools/content --check   fail (exit 1) when a committed output is stale
    /usr/bin/python3 tools/content --input DIR --out OUT
                                             the descriptions of DIR (its views/, locks/) in place of
                                             or beside tools/content's, every output written under OUT

Run from anywhere; paths are relative to the repository root. Outputs:
  content/scenes/GameScene/10_rooms.json .. 18_navigation.json   the views and navigation
  content/scenes/GameScene/42_lock_panels_house.json, 43_..._bonus the lock panels and answers
  content/scenes/GameScene/50_openers.json .. 56_bonus.json      the room mechanisms
  content/art/views/*.svg                                        the views' pictures
  src/game/rooms/generated/*.inc                                 the C++ view tables and openers
  src/game/locks/generated/lock_rows.inc, lock_fields.inc        the C++ lock rows and the locks' field bindings
  tests/support/generated/lock_catalogue.hpp                     the locks by their data names, for tests
  tests/scripts/rooms_walk.txt                                   a tap-only walk of every view
"""
from __future__ import annotations

import argparse
import json
import pathlib
import sys

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import art  # noqa: E402
import cxx  # noqa: E402
import locks  # noqa: E402
import mechanisms  # noqa: E402
import model  # noqa: E402
import rooms  # noqa: E402
import ui  # noqa: E402
import walk  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SCENE = "content/scenes/GameScene"


def json_text(data) -> str:
    return json.dumps(data, indent=1, ensure_ascii=False) + "\n"


def outputs(root: pathlib.Path, extra: pathlib.Path | None = None) -> dict[str, str | bytes]:
    m = model.load(extra=extra)
    pics, svgs = art.pictures(m, root)
    drawing = ui.Ui(root)
    out: dict[str, str | bytes] = dict(svgs)
    for name, data in rooms.scene_files(m, pics, drawing).items():
        out[SCENE + "/" + name] = json_text(data)
    panels = locks.panel_files(m.locks, m.views)
    for name, data in panels.items():
        out[SCENE + "/" + name] = json_text(data)
    # The mechanisms read the lock panels and the hand-kept scene files (coin puzzles, adverts).
    written = {pathlib.PurePosixPath(p).name for p in out} | set(mechanisms.FILES)
    hand_kept = [json.loads(p.read_text(encoding="utf-8")) for p in sorted((root / SCENE).glob("*.json"))
                 if p.name not in written]
    locks.check_clues(m.locks, hand_kept)
    mech_files, ui_svgs = mechanisms.scene_files(m, pics, drawing, [*panels.values(), *hand_kept])
    for name, data in mech_files.items():
        out[SCENE + "/" + name] = json_text(data)
    out.update(ui_svgs)
    out.update(cxx.files(m, art.overlays(m, pics)))
    out.update(locks.files(m.locks))
    out["tests/scripts/rooms_walk.txt"] = walk.walk_script(m)
    return out


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(prog="tools/content", description=__doc__.split("\n\n")[0])
    ap.add_argument("--check", action="store_true", help="compare with the files on disk, write nothing")
    ap.add_argument("--root", default=str(ROOT), help="the repository root (default: this tool's)")
    ap.add_argument("--input", metavar="DIR", help="an extra input folder: its views/*.json and locks/*.json "
                    "are read in place of tools/content's files of the same name, or beside them")
    ap.add_argument("--out", metavar="OUT", help="the output root: every output is written (with --check, "
                    "compared) under OUT instead of --root, at its path in the repository")
    ap.add_argument("--boxes", metavar="VIEW", help="print where VIEW's drawn objects lie, in scene units "
                    "(pos and size in the view's cell), for placing hand-kept controls on them")
    args = ap.parse_args(argv)
    root = pathlib.Path(args.root)
    extra = pathlib.Path(args.input) if args.input else None
    out_root = pathlib.Path(args.out) if args.out else root
    if args.boxes:
        pics, _ = art.pictures(model.load(extra=extra), root)
        if args.boxes not in pics:
            print("tools/content: view %s has no picture" % args.boxes, file=sys.stderr)
            return 2
        for name, box in sorted(pics[args.boxes].boxes.items()):
            pos, size = box.scene_rect(art.W, art.H)
            print('%-16s "pos": %s, "size": %s' % (name, json.dumps(pos), json.dumps(size)))
        return 0
    try:
        out = outputs(root, extra)
    except (model.ModelError, ValueError) as e:
        print("tools/content: " + str(e), file=sys.stderr)
        return 2
    stale = []
    for rel, text in out.items():
        path = out_root / rel
        data = text.encode("utf-8") if isinstance(text, str) else text
        if path.exists() and path.read_bytes() == data:
            continue
        stale.append(rel)
        if not args.check:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    # Pictures that are no longer drawn.
    for path in sorted([*(out_root / art.ART_DIR).glob("*.svg"), *(out_root / "content/art/ui/mech").glob("*.svg")]):
        rel = path.relative_to(out_root).as_posix()
        if rel not in out:
            stale.append(rel)
            if not args.check:
                path.unlink()
    if args.check:
        for rel in stale:
            print("stale: " + rel, file=sys.stderr)
        if stale:
            print("tools/content: %d output(s) differ from the model; run /usr/bin/python3 tools/content"
                  % len(stale), file=sys.stderr)
            return 1
        return 0
    for rel in stale:
        print(("wrote " if rel in out else "removed ") + rel)
    return 0


if __name__ == "__main__":
    sys.exit(main())
