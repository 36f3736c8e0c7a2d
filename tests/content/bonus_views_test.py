#!/usr/bin/python3
"""The bonus area's drawn views as shipped: the checks of views_test.py
(pictures and no labels, controls on their drawn objects, every tappable
object with its control, no unmeant overlaps) on every bonus view, and what
only the bonus area has: every view reached from its room or its garden, no
two views showing the same picture, and every picture ending with the area's
own vignette (warm in the room, night blue in the garden).
"""
from __future__ import annotations

import copy
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.dont_write_bytecode = True

from views_test import CHECKS, ROOT, Shipped  # noqa: E402

BONUS = [v.id for v in Shipped.m.area_views("bonus")]
# The bonus area's starting views: its room's two walls and, beyond the coin
# door's fade, its back garden.
STARTS = ("OMMAE", "OMUSIRO", "OMUE")


def shared_pictures(pics, views):
    """Faults for views that show one picture (the same file and camera rectangle)."""
    seen, faults = {}, []
    for v in views:
        key = (pics[v].file, pics[v].crop)
        if key in seen:
            faults.append("%s: shows the picture of %s" % (v, seen[key]))
        seen.setdefault(key, v)
    return faults


def foreign_vignettes(m, views):
    """Faults for drawn bonus pictures that do not end with a vignette of the area's own."""
    faults = []
    for v in views:
        art = m.views[v].art or {}
        if "draw" not in art:
            continue
        svg = (ROOT / "content" / "art" / "views" / (v + ".svg")).read_text(encoding="utf-8")
        last = svg.rstrip().rsplit("<g", 1)[-1]
        if "om_g_vignette" not in last:
            faults.append("%s: its last layer is not the bonus area's vignette" % v)
    return faults


class ShippedBonusViewsTest(unittest.TestCase):
    def test_every_check_passes_on_the_bonus_area(self):
        self.assertEqual(len(BONUS), 43)
        for check in CHECKS:
            with self.subTest(check=check.__name__):
                self.assertEqual(check(Shipped.m, Shipped.pics, Shipped.objects, BONUS), [])

    def test_every_bonus_view_is_reached_from_the_room_or_the_garden(self):
        for v in BONUS:
            seen, at = [], v
            while at not in STARTS and at not in seen:
                seen.append(at)
                at = Shipped.m.back_parent(at)
            with self.subTest(view=v):
                self.assertIn(at, STARTS)

    def test_no_two_bonus_views_show_the_same_picture(self):
        self.assertEqual(shared_pictures(Shipped.pics, BONUS), [])

    def test_every_bonus_picture_ends_with_the_areas_vignette(self):
        self.assertEqual(foreign_vignettes(Shipped.m, BONUS), [])

    def test_a_shared_picture_and_a_house_vignette_are_found(self):
        pics = dict(Shipped.pics)
        pics["OMSOFADOKE"] = pics["OMSOFA1"]           # the cushion no longer moved aside
        self.assertEqual(shared_pictures(pics, BONUS), ["OMSOFADOKE: shows the picture of OMSOFA1"])
        m = copy.deepcopy(Shipped.m)
        house_view = next(v for v in Shipped.m.area_views("house") if "draw" in (v.art or {}))
        m.views[house_view.id].area = "bonus"          # a house picture among the bonus views
        self.assertEqual(foreign_vignettes(m, [house_view.id]),
                         ["%s: its last layer is not the bonus area's vignette" % house_view.id])


if __name__ == "__main__":
    unittest.main()
