#!/usr/bin/python3
"""gen_sprites: templates, fitting, the committed-output check, and errors that name their place."""
import io
import json
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "art"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import gen_sprites  # noqa: E402
import svgkit  # noqa: E402

LIB = """<svg xmlns="http://www.w3.org/2000/svg">
<defs><linearGradient id="it_shadow"><stop offset="0%" stop-color="#000"/></linearGradient></defs>
<symbol id="bar" viewBox="0 0 100 20"><rect x="0" y="0" width="100" height="20" fill="#a00"/></symbol>
<symbol id="dot" viewBox="0 0 10 10"><circle cx="5" cy="5" r="5"/></symbol>
</svg>"""

DESC = {
    "templates": {
        "icon": {"size": [64, 64], "layers": [{"symbol": "$item", "fit": [4, 4, 56, 56], "rotate": "$angle"}]},
        "swatch": {"size": [10, 10], "layers": [{"svg": "<rect width=\"10\" height=\"10\" fill=\"$colour\"/>"}]},
    },
    "items": {"stick": {"symbol": "bar", "angle": 30, "kinds": ["icon"]}},
    "pictures": {
        "red": {"template": "swatch", "colour": "#ff0000"},
        "_part": {"size": [10, 10], "layers": [{"symbol": "dot"}]},
        "two": {"size": [20, 10], "layers": [{"picture": "_part"}, {"symbol": "dot", "at": [10, 0]},
                                            {"text": "7", "at": [5, 9], "size": 8}]},
    },
}


def read(path):
    with open(path) as f:
        return f.read()


def write(path, text, mode="w"):
    with open(path, mode) as f:
        f.write(text)


class Fixture:
    """A symbol library, one description file and an output folder, all temporary."""

    def __enter__(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        for d in ("symbols", "sprites", "out"):
            os.makedirs(os.path.join(root, d))
        write(os.path.join(root, "symbols", "items.svg"), LIB)
        write(os.path.join(root, "symbols", "views.svg"), LIB)  # another tool's library: not read
        self.write(DESC)
        self.saved = (gen_sprites.SYMBOLS, gen_sprites.DESCRIPTIONS, gen_sprites.OUT)
        gen_sprites.SYMBOLS = os.path.join(root, "symbols")
        gen_sprites.DESCRIPTIONS = os.path.join(root, "sprites")
        gen_sprites.OUT = os.path.join(root, "out")
        return self

    def write(self, desc):
        with open(os.path.join(self.tmp.name, "sprites", "kit.json"), "w") as f:
            json.dump(desc, f)

    def out(self, rel):
        return os.path.join(self.tmp.name, "out", rel)

    def run(self, *args):
        err, out = io.StringIO(), io.StringIO()
        with redirect_stderr(err), redirect_stdout(out):
            rc = gen_sprites.main(["gen_sprites.py", *args])
        return rc, err.getvalue()

    def __exit__(self, *exc):
        gen_sprites.SYMBOLS, gen_sprites.DESCRIPTIONS, gen_sprites.OUT = self.saved
        self.tmp.cleanup()


class SubstituteTest(unittest.TestCase):
    def test_values(self):
        params = {"angle": -35, "item": "key", "box": [1, 2]}
        cases = [("$angle", -35), ("$box", [1, 2]), ("sign_$item", "sign_key"), ("#$angle$item", "#-35key"),
                 (["$item", {"k": "$angle"}], ["key", {"k": -35}]), ("plain", "plain"), (3, 3)]
        for value, want in cases:
            with self.subTest(value=value):
                self.assertEqual(gen_sprites.substitute(value, params), want)
        with self.assertRaises(gen_sprites.DescriptionError) as e:
            gen_sprites.substitute("fill $colour", params)
        self.assertIn("colour", str(e.exception))


class FitTest(unittest.TestCase):
    def test_fitted_symbol_is_centred_in_its_box_and_touches_two_sides(self):
        lib = svgkit.Library(LIB)
        for symbol, box, rotate in [("bar", (0, 0, 50, 50), 0), ("bar", (10, 20, 40, 100), 0),
                                    ("bar", (0, 0, 64, 64), 45), ("dot", (5, 5, 30, 10), 0),
                                    ("bar", (0, 0, 64, 64), -90)]:
            with self.subTest(symbol=symbol, box=box, rotate=rotate):
                at, k = gen_sprites.fit_placement(lib, symbol, box, rotate)
                b = svgkit.Sheet(lib, 1, 1).place(symbol, at=at, scale=k, rotate=rotate)
                x, y, w, h = box
                self.assertTrue(svgkit.Box(x, y, w, h).contains(b, slack=0.01), (b, box))
                self.assertAlmostEqual(b.x + b.w / 2, x + w / 2, delta=0.01)
                self.assertAlmostEqual(b.y + b.h / 2, y + h / 2, delta=0.01)
                self.assertTrue(abs(b.w - w) < 0.01 or abs(b.h - h) < 0.01, (b, box))


class GenerateTest(unittest.TestCase):
    maxDiff = None

    def test_writes_what_the_descriptions_say(self):
        with Fixture() as fx:
            rc, err = fx.run()
            self.assertEqual(rc, 0, err)
            self.assertEqual(sorted(os.listdir(fx.out("kit"))), ["red.svg", "stick_icon.svg", "two.svg"])
            red = read(fx.out("kit/red.svg"))
            self.assertIn('fill="#ff0000"', red)
            two = read(fx.out("kit/two.svg"))
            self.assertEqual(svgkit.check(two), [])
            self.assertIn('id="text-7"', two)  # lettering is named by what it says
            self.assertEqual(two.count("<circle"), 2)  # the part and the placed dot

    def test_check_fails_on_stale_missing_and_left_over_pictures(self):
        with Fixture() as fx:
            self.assertEqual(fx.run()[0], 0)
            self.assertEqual(fx.run("--check"), (0, ""))
            cases = [
                ("stale", lambda: write(fx.out("kit/red.svg"), "<!-- edited -->", "a"), "stale: content/art/kit/red.svg"),
                ("missing", lambda: os.remove(fx.out("kit/two.svg")), "stale: content/art/kit/two.svg"),
                ("left over", lambda: write(fx.out("kit/old.svg"), "<svg/>"), "left over: content/art/kit/old.svg"),
            ]
            for what, spoil, said in cases:
                with self.subTest(what):
                    spoil()
                    rc, err = fx.run("--check")
                    self.assertEqual(rc, 1)
                    self.assertIn(said, err)
                    self.assertEqual(fx.run()[0], 0)  # writing mends it
                    self.assertEqual(fx.run("--check"), (0, ""))

    def test_errors_name_the_file_the_picture_and_the_layer(self):
        bad = [({"pictures": {"p": {"size": [4, 4], "layers": [{"symbol": "nope"}]}}}, ["kit.json", "p", "layer 0", "nope"]),
               ({"pictures": {"p": {"size": [4, 4], "layers": [{}, {"colour": 1}]}}}, ["p", "layer 0"]),
               ({"pictures": {"p": {"template": "none"}}}, ["p", "none"]),
               ({"pictures": {"p": {"size": [4, 4], "layers": [{"picture": "q"}]}}}, ["p", "'q'"]),
               ({"pictures": {"p": {"size": [4, 4], "layers": [{"svg": "<use href=\"#ghost\"/>"}]}}}, ["p", "ghost"])]
        for desc, words in bad:
            with self.subTest(desc=desc), Fixture() as fx:
                fx.write(desc)
                rc, err = fx.run()
                self.assertEqual(rc, 2)
                for w in words:
                    self.assertIn(w, err)


if __name__ == "__main__":
    unittest.main()
