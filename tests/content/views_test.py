#!/usr/bin/python3
"""The drawn views as shipped, in every area: each view that has a picture
(`art` in its description) carries no label, each hotspot and each placed
control lies on the drawn object it is named for, every tappable drawn object
has its control, no two controls of a view overlap unless one is meant to
cover the other, no control lies under the advert banner's strip, and no two reachable views look the same unless the model
says they are meant to. An area listed in DRAWN_AREAS is wholly drawn: every
reachable view of it has a picture. Views of other areas not drawn yet keep
their greybox and are left out until their art is written.

The checks read the scene files the game loads (content/scenes/GameScene)
and the pictures' object boxes from the content tool's model, so a control
moved by hand or a picture redrawn without its scene data fails here. Each
check is also run on a small broken fixture, to show it catches its fault.
"""
from __future__ import annotations

import copy
import json
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "content"))
sys.dont_write_bytecode = True

import art  # noqa: E402
import model  # noqa: E402

SCENE = ROOT / "content" / "scenes" / "GameScene"
# The areas whose every reachable view is drawn; an area joins once its art is done.
DRAWN_AREAS = ("house", "garden", "upstairs", "bonus")
SLACK = 0.6  # scene units: the rectangles are rounded to a tenth


def scene_objects(files) -> dict[str, dict]:
    """Every object of the scene by name, with its parent's name and file."""
    out = {}

    def walk(o, parent, f):
        o = dict(o)
        o.setdefault("parent", parent)
        o["_file"] = f
        out[o["name"]] = o
        for c in o.get("children", []):
            if "name" in c:
                walk(c, o["name"], f)

    for f, data in files.items():
        for o in data.get("objects", []):
            walk(o, o.get("parent"), f)
    return out


def rect(o):
    (x, y), (w, h) = o["pos"], o["size"]
    return (x - w / 2, y - h / 2, x + w / 2, y + h / 2)


def box_rect(box):
    (x, y), (w, h) = box.scene_rect(art.W, art.H)
    return (x - w / 2, y - h / 2, x + w / 2, y + h / 2)


def inside(inner, outer):
    return (inner[0] >= outer[0] - SLACK and inner[1] >= outer[1] - SLACK and
            inner[2] <= outer[2] + SLACK and inner[3] <= outer[3] + SLACK)


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > SLACK and min(a[3], b[3]) - max(a[1], b[1]) > SLACK


def on_view(objects, view):
    """The objects drawn on a view's cell, at any depth."""
    cell = "View_" + view
    out = []
    for o in objects.values():
        p, seen = o.get("parent"), set()
        while p and p not in seen and p != cell:
            seen.add(p)
            p = objects.get(p, {}).get("parent")
        if p == cell:
            out.append(o)
    return out


# ---- the checks: each returns a list of faults ("VIEW: what") -------------------

def check_pictures_and_labels(m, pics, objects, views):
    faults = []
    for v in views:
        cell = objects.get("View_" + v)
        if v not in pics or not cell or not cell.get("sprite", "").startswith("view_"):
            faults.append("%s: no picture" % v)
        for o in on_view(objects, v):
            if o.get("label"):
                faults.append("%s: %s has the label %r" % (v, o["name"], o["label"]))
    return faults


def controls_on_objects(m, pics, objects, views):
    """(view, control name, object name) of every hotspot and placed control."""
    for v in views:
        for h in m.views[v].hotspots:
            yield v, "Hot_" + h.handler, h.on
        for name, on in m.views[v].places.items():
            yield v, name, on


def check_controls_lie_on_objects(m, pics, objects, views):
    faults = []
    for v, name, on in controls_on_objects(m, pics, objects, views):
        o = objects.get(name)
        if o is None:
            faults.append("%s: no object %s in the scene" % (v, name))
            continue
        if o not in on_view(objects, v):
            faults.append("%s: %s lies on another view (%s)" % (v, name, o.get("parent")))
            continue
        names = [on] if isinstance(on, str) else list(on)
        missing = [n for n in names if n not in pics[v].boxes]
        if missing:
            faults.append("%s: %s: the picture draws no %r" % (v, name, missing[0]))
            continue
        box = box_rect(pics[v].box(on, v))
        if not inside(rect(o), box):
            faults.append("%s: %s at %s is off the drawn %s at %s"
                          % (v, name, [round(c, 1) for c in rect(o)], "+".join(names), [round(c, 1) for c in box]))
    return faults


def check_tappable_objects_have_controls(m, pics, objects, views):
    faults = []
    for v in views:
        a = m.views[v].art or {}
        if "draw" not in a:
            continue  # a close-up on another view's art: its names are that view's
        used = {n for view, _, on in controls_on_objects(m, pics, objects, [v])
                for n in ([on] if isinstance(on, str) else on)}
        for name in sorted(set(pics[v].boxes) - used - set(a.get("scenery", []))):
            faults.append("%s: the drawn %s has no control" % (v, name))
    return faults


def check_no_overlaps(m, pics, objects, views):
    """Controls of one view (hotspots, item uses, pickups, lock buttons, hidden
    ones) overlap only where the model says one is meant to cover the other."""
    faults = []
    for v in views:
        meant = {frozenset(p) for p in (m.views[v].art or {}).get("overlaps", [])}
        on = {name: obj for view, name, obj in controls_on_objects(m, pics, objects, [v])}
        placed = [(o["name"], on.get(o["name"], o["name"]), o) for o in on_view(objects, v)
                  if o.get("button") and "pos" in o and "size" in o]
        for i, (n1, on1, o1) in enumerate(placed):
            for n2, on2, o2 in placed[i + 1:]:
                key = frozenset(x if isinstance(x, str) else "+".join(x) for x in (on1, on2))
                if overlap(rect(o1), rect(o2)) and key not in meant:
                    faults.append("%s: %s and %s overlap" % (v, n1, n2))
    return faults


# The advert banner covers the top of the screen, which is the top of every
# view (the view window's top edge is the screen's): a control there is hidden.
BANNER_BAND = 50
CELL_TOP = art.H / 2


def cell_rect(objects, o, view):
    """`o`'s rectangle in its view's cell, through the places of its parents."""
    x0, y0, x1, y1 = rect(o)
    p = objects.get(o.get("parent"))
    while p and p["name"] != "View_" + view:
        px, py = p.get("pos", (0, 0))
        x0, y0, x1, y1 = x0 + px, y0 + py, x1 + px, y1 + py
        p = objects.get(p.get("parent"))
    return x0, y0, x1, y1


def check_controls_clear_of_the_banner(m, pics, objects, views):
    """No control of a view is hidden under the banner's strip at the top: at
    most a third of its height reaches under it (a tall door may, a screw not)."""
    faults = []
    edge = CELL_TOP - BANNER_BAND
    for v in views:
        for o in on_view(objects, v):
            if o.get("button") and "pos" in o and "size" in o:
                _, bottom, _, top = cell_rect(objects, o, v)
                if top - edge > max(SLACK, (top - bottom) / 3):
                    faults.append("%s: %s reaches %.1f under the banner's strip" % (v, o["name"], top - edge))
    return faults


def look(m, pics, objects, v):
    """What a new game shows on view `v`: its picture (the drawn file's text and
    the camera rectangle) and the pictures shown over it at start, by place."""
    pic = pics[v]
    drawn = [(o["sprite"], tuple(o.get("pos", (0, 0))), tuple(o.get("size", ())))
             for o in on_view(objects, v) if o.get("sprite") and o.get("active", True) and shown(objects, o, v)]
    return ((ROOT / "content" / pic.file).read_text(encoding="utf-8"), pic.crop, tuple(sorted(drawn)))


def shown(objects, o, view):
    """Whether `o` and every parent up to the view's cell are shown at start."""
    cell = "View_" + view
    while o and o["name"] != cell:
        if o.get("active", True) is False:
            return False
        o = objects.get(o.get("parent"))
    return True


def check_views_look_different(m, pics, objects, views):
    """Two reachable views with the same picture and the same things shown over
    it are one picture twice, unless the model marks them alike (`same_as`)."""
    faults, seen = [], {}
    for v in views:
        if not m.views[v].named:
            continue
        key = look(m, pics, objects, v)
        other = seen.setdefault(key, v)
        if other != v and (m.views[v].art or {}).get("same_as") != other:
            faults.append("%s: shows the same picture as %s" % (v, other))
    return faults


# Clues drawn in a view's own picture, as its placements: the named drawing
# shows lit (the first symbol) or dark (the second) what each lamp of a lamp
# lock's answer wants. The pavilion shows the wall panel's answer in its three
# lanterns (lantern i: lamps i and i + 3, the top and bottom windows) and the
# upstairs panel's answer in the blossoms of its flower pot.
DRAWN_CLUES = [
    ("ROKAKU", "Tentou1_Answer", [("lantern%d" % i, [i - 1, i + 2]) for i in (1, 2, 3)],
     ("gd_lantern_lit", "gd_lantern_dark")),
    ("ROKAKU", "Tentou2_Answer", [("blossom%d" % i, [i - 1]) for i in range(1, 9)], ("gd_blossom", "gd_bud")),
]


def lock_answers():
    """Every answer field of the lock descriptions, with its values."""
    return {f: v for lk in Shipped.m.locks for f, v in lk.answers.items()}


def check_drawn_clues(m, answers, clues=DRAWN_CLUES):
    faults = []
    for view, field, drawings, (lit, dark) in clues:
        layers = {layer.get("name"): layer.get("symbol") for layer in m.views[view].art["draw"]}
        for name, lamps in drawings:
            want = {answers[field][i] for i in lamps}
            if len(want) != 1:
                faults.append("%s: %s stands for lamps %s of %s, which differ" % (view, name, lamps, field))
                continue
            symbol = lit if want == {1} else dark
            if layers.get(name) != symbol:
                faults.append("%s: %s is drawn %s, %s wants %s" % (view, name, layers.get(name), field, symbol))
    return faults


CHECKS = [check_pictures_and_labels, check_controls_lie_on_objects, check_tappable_objects_have_controls,
          check_no_overlaps, check_views_look_different, check_controls_clear_of_the_banner]


class Shipped:
    m = model.load()
    pics, svgs = art.pictures(m, ROOT)
    files = {p.name: json.loads(p.read_text(encoding="utf-8")) for p in sorted(SCENE.glob("*.json"))}
    objects = scene_objects(files)
    # Every view that has a picture, in every area, and the views of the wholly drawn areas.
    drawn = list(filter(pics.__contains__, [v.id for v in m.in_grid_order()]))
    complete = [v.id for v in m.in_grid_order() if v.area in DRAWN_AREAS and v.named]


class ShippedViewsTest(unittest.TestCase):
    def test_every_check_passes_on_every_drawn_view(self):
        self.assertTrue(set(Shipped.complete) <= set(Shipped.drawn))
        for check in CHECKS:
            with self.subTest(check=check.__name__):
                self.assertEqual(check(Shipped.m, Shipped.pics, Shipped.objects, Shipped.drawn), [])

    def test_the_clues_drawn_in_the_pictures_show_their_locks_answers(self):
        self.assertEqual(check_drawn_clues(Shipped.m, lock_answers()), [])
        # A changed answer is caught: lamp 2 of the wall panel lit, lantern 2 drawn dark.
        answers = lock_answers()
        answers["Tentou1_Answer"] = [1, 1, 1, 1, 1, 1]
        self.assertEqual(check_drawn_clues(Shipped.m, answers),
                         ["ROKAKU: lantern2 is drawn gd_lantern_dark, Tentou1_Answer wants gd_lantern_lit"])

    def test_every_view_of_a_drawn_area_has_a_picture(self):
        self.assertEqual(check_pictures_and_labels(Shipped.m, Shipped.pics, Shipped.objects, Shipped.complete), [])

    def test_every_view_of_a_drawn_area_is_reached_from_its_two_main_views(self):
        # Back from each view leads, step by step, to the area's main views:
        # two whose backs lead to each other (MAE and USIRO, NIWA1 and NIWA2),
        # or one whose back is a fade to another area (UE, upstairs).
        m = Shipped.m
        for v in Shipped.complete:
            seen, at = [], v
            while at not in seen and m.back_parent(at) is not None:
                seen.append(at)
                at = m.back_parent(at)
            with self.subTest(view=v):
                main = m.back_parent(at)
                if main is None:
                    back = m.views[at].back
                    self.assertTrue(back is not None and back.kind == "fade",
                                    "%s: back leads to %s, a dead end" % (v, at))
                else:
                    self.assertEqual(m.back_parent(main), at)
                self.assertEqual(m.views[at].area, m.views[v].area)

    def test_every_picture_is_drawable_by_the_loader(self):
        import svgkit
        files = sorted((ROOT / "content" / "art").rglob("*.svg"))
        self.assertTrue(files)
        for f in files:
            with self.subTest(svg=f.relative_to(ROOT).as_posix()):
                self.assertEqual(svgkit.check(f.read_text(encoding="utf-8")), [])


class ChecksCatchFaultsTest(unittest.TestCase):
    """Each check on the shipped data with one fault put in."""

    def broken(self, change):
        objects = copy.deepcopy(Shipped.objects)
        m = copy.deepcopy(Shipped.m)
        change(m, objects)
        return m, objects

    def faults(self, check, change):
        m, objects = self.broken(change)
        return check(m, Shipped.pics, objects, Shipped.drawn)

    def test_each_fault_is_found(self):
        def moved_hotspot(m, o):
            o["Hot_AAATana"]["pos"] = [150, 200]            # the shelf's hotspot on bare wall

        def moved_use(m, o):
            o["Use_AKey"]["pos"] = [-120, -200]             # the key's use off the keyhole

        def label_left(m, o):
            o["Hot_AAAMado"]["label"] = "Window"            # a text button again

        def greybox_cell(m, o):
            o["View_KOHI"]["sprite"] = "rooms_bg_house"

        def lost_control(m, o):
            m.views["MAE"].hotspots = [h for h in m.views["MAE"].hotspots if h.on != "squirrel"]

        def same_tag(m, o):
            o["Clue_Change1_2"]["sprite"] = o["Clue_Change1_1"]["sprite"]  # hat 2 shows hat 1's number

        def covering(m, o):
            o["Hot_AALightpass"]["pos"] = o["Hot_AAATanaopen"]["pos"]  # the light lock over the cupboard

        def under_banner(m, o):
            o["ShortCorner2"]["pos"] = [180, 250]           # the shortcut's corner up under the banner

        cases = [
            (check_controls_clear_of_the_banner, under_banner, "MAE: ShortCorner2 reaches"),
            (check_controls_lie_on_objects, moved_hotspot, "MAE: Hot_AAATana at"),
            (check_controls_lie_on_objects, moved_use, "TANA: Use_AKey at"),
            (check_pictures_and_labels, label_left, "MAE: Hot_AAAMado has the label 'Window'"),
            (check_pictures_and_labels, greybox_cell, "KOHI: no picture"),
            (check_tappable_objects_have_controls, lost_control, "MAE: the drawn squirrel has no control"),
            (check_views_look_different, same_tag, "BOUSI2: shows the same picture as BOUSI1"),
            (check_no_overlaps, covering, "TANA: Hot_AALightpass and Hot_AAATanaopen overlap"),
        ]
        for check, change, expected in cases:
            with self.subTest(fault=change.__name__):
                found = self.faults(check, change)
                self.assertTrue(any(f.startswith(expected) for f in found), found)

    def test_a_meant_overlap_is_allowed_and_others_are_not(self):
        # The keyhole lies on the cupboard's doors on purpose; without that
        # note the two controls are reported.
        def unmeant(m, o):
            m.views["TANA"].art = dict(m.views["TANA"].art, overlaps=[])
        self.assertEqual(self.faults(check_no_overlaps, lambda m, o: None), [])
        self.assertEqual(self.faults(check_no_overlaps, unmeant), ["TANA: Hot_AAATanaopen and Use_AKey overlap"])


if __name__ == "__main__":
    unittest.main()
