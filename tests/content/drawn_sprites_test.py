#!/usr/bin/python3
"""The shipped scene data's vector pictures: every SVG sprite exists, is drawable by the game's
loader and keeps its picture's shape; the interface, the items, the locks, the room changes and
the clues are drawn, not labelled; every item has its own icon, zoom and room picture."""
import glob
import json
import os
import re
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import svgkit  # noqa: E402

# The hand-kept files whose objects are drawn sprites: the inventory and zoom view, items,
# room changes, coin puzzles, lock panels and clues, and the title screen.
DRAWN_FILES = ["GameScene/30_inventory.json", "GameScene/31_item_pictures.json", "GameScene/32_pickups.json",
               "GameScene/34_item_room_objects.json", "GameScene/35_coin_puzzles.json", "GameScene/40_locks.json",
               "GameScene/41_lock_answers.json", "GameScene/42_lock_panels_house.json", "TitleScene/10_title.json"]

def load(rel):
    with open(os.path.join(CONTENT, "scenes", rel)) as f:
        return json.load(f)


def walk(objects, parent=None):
    for o in objects:
        yield o, o.get("parent", parent)
        yield from walk(o.get("children", []), o["name"])


class Scene:
    """The sprites, objects and parents of one scene, over all its files."""

    def __init__(self, scene):
        self.sprites, self.objects, self.parent, self.file_of = {}, {}, {}, {}
        for path in sorted(glob.glob(os.path.join(CONTENT, "scenes", scene, "*.json"))):
            rel = scene + "/" + os.path.basename(path)
            d = load(rel)
            self.sprites.update(d.get("sprites", {}))
            for o, parent in walk(d.get("objects", [])):
                self.objects[o["name"]] = o
                self.parent[o["name"]] = parent
                self.file_of[o["name"]] = rel


GAME = Scene("GameScene")
TITLE = Scene("TitleScene")


def view_box(sprite):
    if "crop" in sprite:
        return sprite["crop"][2:]
    with open(os.path.join(CONTENT, sprite["svg"])) as f:
        m = re.search(r'viewBox="([^"]+)"', f.read(4000))
    return [float(v) for v in m.group(1).split()][2:]


def text_shapes(sprite):
    return [s["text"] for s in sprite.get("shapes", []) if "text" in s]


class SvgSpritesTest(unittest.TestCase):
    def test_every_svg_sprite_draws_and_keeps_its_shape(self):
        for scene in (GAME, TITLE):
            for name, sprite in scene.sprites.items():
                if "svg" not in sprite:
                    continue
                with self.subTest(sprite=name):
                    path = os.path.join(CONTENT, sprite["svg"])
                    self.assertTrue(os.path.isfile(path), sprite["svg"])
                    with open(path) as f:
                        self.assertEqual(svgkit.check(f.read()), [], sprite["svg"])
                    w, h = view_box(sprite)
                    sw, sh = sprite["size"]
                    self.assertAlmostEqual(sw / sh, w / h, delta=0.02 * w / h,
                                           msg="%s is %gx%g, its picture %gx%g" % (name, sw, sh, w, h))

    def test_objects_show_svg_pictures_unstretched(self):
        for scene in (GAME, TITLE):
            for name, o in scene.objects.items():
                sprite = scene.sprites.get(o.get("sprite"), {})
                if "svg" not in sprite or "size" not in o:
                    continue
                with self.subTest(object=name):
                    w, h = view_box(sprite)
                    ow, oh = o["size"]
                    self.assertAlmostEqual(ow / oh, w / h, delta=0.03 * w / h,
                                           msg="%s is %gx%g, its picture %s %gx%g" % (name, ow, oh, o["sprite"], w, h))


class DrawnNotLabelledTest(unittest.TestCase):
    def test_interface_items_locks_and_clues_carry_no_label_or_text(self):
        checked = 0
        for scene in (GAME, TITLE):
            for name, o in scene.objects.items():
                rel = scene.file_of[name]
                if rel not in DRAWN_FILES:
                    continue
                checked += 1
                with self.subTest(object=name):
                    self.assertNotIn("label", o, "%s (%s) is labelled" % (name, rel))
                    sprite = scene.sprites.get(o.get("sprite"))
                    if sprite is not None:
                        self.assertEqual(text_shapes(sprite), [], "%s shows %s as text" % (name, o["sprite"]))
        self.assertGreater(checked, 300)  # the panels, pickups, room changes, clues, the bar and the title

    def test_sprites_of_the_interface_are_drawn(self):
        inv = load("GameScene/30_inventory.json")["objects"]
        names = {o.get("sprite") for o, _ in walk(inv)} | {o.get("sprite") for o, _ in walk(load("TitleScene/10_title.json")["objects"])}
        names.discard(None)
        names.discard("black")  # the fade overlays: a plain black sheet
        for n in sorted(names):
            with self.subTest(sprite=n):
                sprite = GAME.sprites.get(n) or TITLE.sprites.get(n)
                self.assertIn("svg", sprite, n)


class ItemsTest(unittest.TestCase):
    def test_every_item_has_its_own_icon_zoom_and_room_picture(self):
        pickups = {int(m.group(1)): o for n, o in GAME.objects.items() for m in [re.fullmatch(r"Item(\d+)_Ari", n)] if m}
        self.assertEqual(sorted(pickups), list(range(1, 46)))
        seen = {"icon": {}, "zoom": {}, "room": {}}
        for n in sorted(pickups):
            pictures = {"icon": GAME.sprites["item_icon_%d" % n], "zoom": GAME.sprites["item_zoom_%d" % n],
                        "room": GAME.sprites[pickups[n]["sprite"]]}
            for kind, sprite in pictures.items():
                with self.subTest(item=n, kind=kind):
                    self.assertIn("svg", sprite, "item %d has no drawn %s" % (n, kind))
                    other = seen[kind].get(sprite["svg"])
                    self.assertIsNone(other, "items %s and %d share %s" % (other, n, sprite["svg"]))
                    seen[kind][sprite["svg"]] = n
            with self.subTest(item=n):
                self.assertNotEqual(pictures["icon"]["svg"], pictures["room"]["svg"])


if __name__ == "__main__":
    unittest.main()
