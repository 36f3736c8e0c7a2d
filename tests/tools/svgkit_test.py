#!/usr/bin/python3
"""svgkit: flattening, outlined text, gradients kept and fixed, measured bounds, the loader check."""
import os
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import svgkit  # noqa: E402
from svgkit import Box, Library, Sheet, check, flatten  # noqa: E402

LIB = """<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">
<defs>
  <linearGradient id="wood" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#402010"/><stop offset="1" stop-color="#a06030"/>
  </linearGradient>
  <linearGradient id="wood_dark" xlink:href="#wood" x1="0%" y1="0%" x2="0%" y2="100%"/>
  <radialGradient id="glow" gradientUnits="userSpaceOnUse" cx="5" cy="5" r="5" fx="4" fy="4">
    <stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#fff" stop-opacity="0"/>
  </radialGradient>
  <linearGradient id="unused"><stop offset="0" stop-color="#000"/></linearGradient>
</defs>
<symbol id="box" viewBox="10 20 40 30">
  <ellipse data-role="shade" cx="30" cy="50" rx="40" ry="8" fill="#000" opacity="0.3"/>
  <rect x="10" y="20" width="40" height="30" fill="url(#wood)"/>
</symbol>
<symbol id="framed" viewBox="0 0 10 10">
  <rect x="1" y="1" width="8" height="8" fill="none" stroke="#000" stroke-width="2"/>
</symbol>
<symbol id="lamp" viewBox="0 0 10 10" data-hit="2 2 6 6">
  <circle cx="5" cy="5" r="5" fill="url(#glow)"/>
</symbol>
<symbol id="crate" viewBox="0 0 100 50">
  <use href="#box" x="0" y="0" width="40" height="30"/>
  <rect x="60" y="0" width="40" height="50" fill="url(#wood_dark)"/>
</symbol>
</svg>"""


def tags(svg):
    return {svgkit.local(el.tag) for el in ET.fromstring(svg).iter()}


def ids(svg):
    return {el.get("id") for el in ET.fromstring(svg).iter() if el.get("id")}


def near(a, b, tol=0.05):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


class PlacementTest(unittest.TestCase):
    def setUp(self):
        self.lib = Library(LIB)

    def test_boxes_of_placements(self):
        # (symbol, keyword arguments, expected box x, y, w, h)
        cases = [
            ("box", dict(at=(0, 0)), (0, 0, 40, 30)),               # shade is not part of the box
            ("box", dict(at=(5, 7), scale=2), (5, 7, 80, 60)),
            ("box", dict(at=(0, 0), scale=(1, 0.5)), (0, 0, 40, 15)),
            ("box", dict(at=(0, 0), size=(20, 60)), (0, 0, 20, 60)),
            ("box", dict(at=(0, 0), rotate=90), (5, -5, 30, 40)),    # turned about its centre
            ("framed", dict(at=(0, 0)), (0, 0, 10, 10)),            # stroke half-width counted
            ("framed", dict(at=(0, 0), scale=3), (0, 0, 30, 30)),
            ("lamp", dict(at=(100, 0), scale=2), (104, 4, 12, 12)),  # data-hit wins
            ("crate", dict(at=(0, 0)), (0, 0, 100, 50)),            # nested use
            ("crate", dict(at=(10, 10), scale=0.5), (10, 10, 50, 25)),
        ]
        for symbol, kw, want in cases:
            with self.subTest(symbol=symbol, kw=kw):
                sheet = Sheet(self.lib, 200, 200)
                b = sheet.place(symbol, name="it", **kw)
                self.assertTrue(near((b.x, b.y, b.w, b.h), want), (b, want))
                self.assertEqual(sheet.boxes["it"], b)

    def test_output_is_flat_and_keeps_only_used_gradients(self):
        sheet = Sheet(self.lib, 200, 100)
        sheet.place("crate", at=(0, 0), name="Crate")
        sheet.place("lamp", at=(150, 10))
        svg = sheet.to_svg()
        self.assertEqual(check(svg), [])
        self.assertFalse(tags(svg) & {"use", "symbol", "text"})
        # wood_dark inherits its stops from wood, so wood comes along; unused stays out
        self.assertEqual(ids(svg), {"Crate", "wood", "wood_dark", "glow"})
        root = ET.fromstring(svg)
        wood = next(el for el in root.iter() if el.get("id") == "wood")
        self.assertEqual([wood.get(k) for k in ("x1", "y1", "x2", "y2")], ["0%", "0%", "100%", "0%"])
        glow = next(el for el in root.iter() if el.get("id") == "glow")
        self.assertEqual((glow.get("cx"), glow.get("r"), glow.get("fx")), ("5", "5", None))
        self.assertNotIn("data-role", svg)

    def test_same_symbol_twice_gives_unique_ids(self):
        sheet = Sheet(self.lib, 200, 100)
        sheet.place("box", at=(0, 0), name="A")
        sheet.place("box", at=(50, 0), name="B")
        all_ids = [el.get("id") for el in ET.fromstring(sheet.to_svg()).iter() if el.get("id")]
        self.assertEqual(len(all_ids), len(set(all_ids)))
        with self.assertRaises(svgkit.SvgKitError):
            sheet.place("box", name="A")

    def test_errors_name_what_is_wrong(self):
        sheet = Sheet(self.lib, 10, 10)
        for call, word in [(lambda: sheet.place("nothing"), "nothing"),
                           (lambda: sheet.text("\u4e00\uffff", (0, 0), 10), "character"),
                           (lambda: Library(LIB, LIB), "twice"),
                           (lambda: flatten('<svg xmlns="http://www.w3.org/2000/svg">'
                                            '<rect fill="url(#nope)"/></svg>'), "nope")]:
            with self.assertRaises(svgkit.SvgKitError) as e:
                call()
            self.assertIn(word, str(e.exception))


class TextTest(unittest.TestCase):
    def test_anchor_places_the_outline(self):
        for anchor in ("start", "middle", "end"):
            with self.subTest(anchor=anchor):
                sheet = Sheet(Library(), 300, 100)
                b = sheet.text("OPEN", at=(150, 60), size=40, anchor=anchor)
                w = svgkit.text_width("OPEN", 40)
                want_x = {"start": 150, "middle": 150 - w / 2, "end": 150 - w}[anchor]
                self.assertAlmostEqual(b.x, want_x, delta=4)   # side bearings are a few units
                self.assertLess(b.bottom, 61)                  # capitals sit on the baseline
                self.assertGreater(b.h, 25)                    # cap height of a 40 unit face
                self.assertLess(b.h, 35)

    def test_widths_follow_the_glyphs(self):
        self.assertLess(svgkit.text_width("ii", 20), svgkit.text_width("WW", 20))
        self.assertAlmostEqual(svgkit.text_width("ab", 20, spacing=5),
                               svgkit.text_width("ab", 20) + 5, places=6)
        self.assertAlmostEqual(svgkit.text_width("8", 40), 2 * svgkit.text_width("8", 20), places=6)

    def test_text_elements_become_paths(self):
        src = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50">'
               '<text id="t" x="50" y="40" font-size="30" font-weight="bold" text-anchor="middle" '
               'fill="#123">12</text></svg>')
        flat, boxes = flatten(src)
        self.assertEqual(check(flat), [])
        self.assertNotIn("text", tags(flat))
        path = next(el for el in ET.fromstring(flat).iter() if el.get("id") == "t")
        self.assertEqual((svgkit.local(path.tag), path.get("fill")), ("path", "#123"))
        self.assertAlmostEqual(boxes["t"].x + boxes["t"].w / 2, 50, delta=2)


class FlattenTest(unittest.TestCase):
    def test_use_in_hand_written_svg(self):
        src = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
               'viewBox="0 0 200 100"><defs><linearGradient id="mine" x1="0" x2="0" y1="0" y2="1">'
               '<stop offset="0" stop-color="#000"/></linearGradient></defs>'
               '<g transform="translate(10 5)"><use id="c" xlink:href="#crate" x="20" y="0" '
               'width="50" height="25"/></g><rect id="r" x="0" y="90" width="10" height="10" '
               'fill="url(#mine)"/></svg>')
        flat, boxes = flatten(src, Library(LIB))
        self.assertEqual(check(flat), [])
        self.assertTrue(near(boxes["c"].rounded(), (30, 5, 50, 25)), boxes["c"])
        self.assertTrue(near(boxes["r"].rounded(), (0, 90, 10, 10)))
        self.assertTrue({"wood", "wood_dark", "mine"} <= ids(flat))
        self.assertNotIn("unused", ids(flat))


class CheckTest(unittest.TestCase):
    def test_what_the_loader_cannot_draw(self):
        head = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">'
        cases = [
            ('<use href="#a"/>', "<use>"),
            ('<text>hi</text>', "<text>"),
            ('<clipPath id="c"/>', "<clipPath>"),
            ('<rect clip-path="url(#c)"/>', "clip-path"),
            ('<g style="filter:url(#f)"/>', "filter"),
            ('<defs><linearGradient id="g" x2="1"/></defs>', "must be in %"),
            ('<defs><linearGradient id="g" spreadMethod="reflect"/></defs>', "spreadMethod"),
            ('<defs><linearGradient id="g"/></defs><rect fill="url(#g)" fill-opacity="0.5"/>',
             "fill-opacity"),
            ('<rect fill="url(#missing)"/>', "names no gradient"),
        ]
        for body, word in cases:
            with self.subTest(body=body):
                problems = check(head + body + "</svg>")
                self.assertTrue(any(word in p for p in problems), problems)
        fine = ('<defs><linearGradient id="g" x2="100%"/><radialGradient id="h" '
                'gradientUnits="userSpaceOnUse" cx="3" cy="3" r="2"/></defs>'
                '<rect fill="url(#g)"/><circle fill="url(#h)" opacity="0.5"/>')
        self.assertEqual(check(head + fine + "</svg>"), [])
        self.assertTrue(check("<svg"))
        self.assertIn("no viewBox", check('<svg xmlns="http://www.w3.org/2000/svg"/>'))


class BoxTest(unittest.TestCase):
    def test_scene_and_camera(self):
        b = Box(100, 50, 40, 20)
        self.assertEqual(b.scene_rect(400, 200), ([-80.0, 40.0], [40.0, 20.0]))
        self.assertEqual(b.to_pixels((100, 50, 200, 100), 400, 200), Box(0, 0, 80, 40))
        self.assertEqual(b.union(Box(0, 0, 10, 10)), Box(0, 0, 140, 70))
        self.assertTrue(Box(0, 0, 10, 10).contains(Box(2, 2, 8, 8)))
        self.assertFalse(Box(0, 0, 10, 10).contains(Box(2, 2, 9, 8)))


if __name__ == "__main__":
    unittest.main()
