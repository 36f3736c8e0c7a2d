#!/usr/bin/python3
"""The content tool's model: a mistake in the view descriptions stops the
tool with a message that names the file, the view and what is wrong; a layer
drawn only while a flag is 1 becomes an overlay on every view that sees it;
and --check tells a stale output from a current one."""
from __future__ import annotations

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "content"))
sys.dont_write_bytecode = True

import art  # noqa: E402
import model  # noqa: E402


def with_fault(change):
    """The shipped view descriptions with one change, in a temporary folder."""
    tmp = pathlib.Path(tempfile.mkdtemp())
    for area in model.AREAS:
        shutil.copy(model.VIEWS_DIR / (area + ".json"), tmp / (area + ".json"))
    data = {a: json.loads((tmp / (a + ".json")).read_text()) for a in model.AREAS}
    change(data)
    for a, d in data.items():
        (tmp / (a + ".json")).write_text(json.dumps(d))
    return tmp


def hotspot(data, handler):
    for d in data.values():
        for v in d["views"].values():
            for h in v.get("hotspots", []):
                if h["handler"] == handler:
                    return h
    raise KeyError(handler)


class ModelTest(unittest.TestCase):
    def test_the_shipped_model_loads(self):
        m = model.load()
        self.assertEqual(len(m.views), model.VIEW_COUNT)
        described = [h["handler"] for a in model.AREAS
                     for v in json.loads((model.VIEWS_DIR / (a + ".json")).read_text())["views"].values()
                     for h in v.get("hotspots", [])]
        self.assertEqual(sorted(h.handler for h in m.hotspots()), sorted(described))
        self.assertEqual(sum(1 for v in m.views.values() if v.named), 132)

    def test_faults_are_named(self):
        def moved_cell(d):
            d["house"]["views"]["KOHI"]["cell"] = [1, 0]              # MAE's cell

        def unknown_back(d):
            d["house"]["views"]["KOHI"]["back"] = "TUKUE9"

        def wrong_host(d):
            hotspot(d, "AAKohi")["go"] = "RISU"                       # RISU's back is MAE, not TUKUE

        def twice(d):
            d["house"]["views"]["TUKUE"]["hotspots"].append({"handler": "AAKohi", "go": "KOHI"})

        def unknown_flag(d):
            hotspot(d, "AAKohipass")["when"] = "t99open"

        def no_back(d):
            del d["garden"]["views"]["HEKOMI"]["back"]

        def one_view_less(d):
            del d["unused"]["views"]["25_2"]

        cases = [
            (moved_cell, "house.json: view", "cell [1, 0] already holds"),
            (unknown_back, "house.json: view KOHI", "unknown view 'TUKUE9'"),
            (wrong_host, "house.json: view TUKUE: hotspot AAKohi", "leads to RISU, whose back goes to MAE"),
            (twice, "hotspot AAKohi", "handler also on view"),
            (unknown_flag, "hotspot AAKohipass", "unknown flag 't99open'"),
            (no_back, "garden.json: view HEKOMI", "needs 'back'"),
            (one_view_less, "views", "187 views"),
        ]
        for change, where, what in cases:
            with self.subTest(fault=change.__name__):
                with self.assertRaises(model.ModelError) as e:
                    model.load(with_fault(change))
                self.assertIn(where, str(e.exception))
                self.assertIn(what, str(e.exception))


def layer(data, view, name):
    for d in data.values():
        if view in d["views"]:
            return next(l for l in d["views"][view]["art"]["draw"] if l.get("name") == name)
    raise KeyError(view)


class OverlayTest(unittest.TestCase):
    """The opened tin of USIRO: drawn over the tin while t1open is 1, in USIRO
    and in its close-up TUKUE2, which sees the desk; HOSO, also a close-up of
    USIRO, sees only the alcove."""

    def test_an_overlay_is_a_patch_of_its_view_on_every_view_that_sees_it(self):
        m = model.load()
        pics, files = art.pictures(m)
        tin = pics["USIRO"].boxes["tin"]
        [o] = [o for o in pics["USIRO"].overlays if o.name == "Shown_USIRO_tin_open"]
        self.assertEqual((o.when.owner, o.when.field, o.when.want), ("MoveManager", "t1open", 1))
        self.assertTrue(o.box.contains(tin))                       # it covers the closed tin it replaces
        self.assertIn('viewBox="%s"' % " ".join(svg_num(v) for v in o.box.rounded()), files["content/" + o.file])
        self.assertIn("tin", pics["USIRO"].boxes)                  # the tin's hotspot still lies on the tin
        # The close-up that sees the desk shows it at the camera's scale; the alcove's does not.
        x, y, w, h = pics["TUKUE2"].crop
        [c] = [c for c in pics["TUKUE2"].overlays if c.name == "Shown_TUKUE2_tin_open"]
        self.assertAlmostEqual(c.box.x, (o.box.x - x) * art.W / w, places=3)
        self.assertAlmostEqual(c.box.w, o.box.w * art.W / w, places=3)
        self.assertFalse([c for c in pics["HOSO"].overlays if "tin" in c.name])
        # The game's table lists every overlay once, in the order of MoveManager.Shown_Go.
        names = [o.name for o in art.overlays(m, pics)]
        self.assertEqual(len(names), len(set(names)))
        self.assertIn("Shown_TUKUE2_tin_open", names)

    def test_the_picture_is_drawn_without_its_overlays(self):
        plain = with_fault(lambda d: d["house"]["views"]["USIRO"]["art"]["draw"].remove(layer(d, "USIRO", "tin_open")))
        lib = art._library(art.ROOT)
        with_overlay, _, _ = art.draw(lib, model.load().views["USIRO"])
        without, _, _ = art.draw(lib, model.load(plain).views["USIRO"])
        self.assertEqual(with_overlay, without)

    def test_overlay_faults_are_named(self):
        def unnamed(d):
            del layer(d, "USIRO", "tin_open")["name"]

        def replaces_nothing_drawn(d):
            layer(d, "USIRO", "tin_open")["replaces"] = "teapot"

        def unknown_flag(d):
            layer(d, "USIRO", "tin_open")["when"] = "t99open"

        cases = [(unnamed, "view USIRO: art layer", "an overlay needs a 'name'"),
                 (replaces_nothing_drawn, "view USIRO: art layer", "replaces 'teapot'"),
                 (unknown_flag, "view USIRO: art layer", "unknown flag 't99open'")]
        for change, where, what in cases:
            with self.subTest(fault=change.__name__):
                with self.assertRaises(ValueError) as e:
                    art.pictures(model.load(with_fault(change)))
                self.assertIn(where, str(e.exception))
                self.assertIn(what, str(e.exception))


def svg_num(v):
    s = "%.2f" % v
    return s.rstrip("0").rstrip(".")


class ObjectWhenTest(unittest.TestCase):
    """An opened thing is drawn as an art layer with "when", never as a view
    object with "when": that form is refused with the file, view and object."""

    def test_a_view_object_with_when_is_refused(self):
        def object_when(d):
            d["garden"]["views"]["KABE"]["objects"] = [
                {"name": "LampPanelOpen_Go", "active": False, "when": "t8open", "symbol": "gd_lamp_box_open",
                 "on": "lamp_panel"}]

        with self.assertRaises(model.ModelError) as e:
            model.load(with_fault(object_when))
        self.assertIn("garden.json: view KABE: object LampPanelOpen_Go: 'when'", str(e.exception))
        self.assertIn("a layer of the view's art", str(e.exception))

    def test_the_garden_draws_its_opened_things_as_overlays(self):
        m = model.load()
        pics, _ = art.pictures(m)
        shown = {o.name: (o.when.owner, o.when.field) for o in art.overlays(m, pics)}
        self.assertEqual(shown["Shown_KABE_lamp_panel_open"], ("MoveManager", "t8open"))
        self.assertEqual(shown["Shown_NIWA2_wall_lamp_panel_open"], ("MoveManager", "t8open"))
        self.assertEqual(shown["Shown_NIWATABEL_dollhouse_open"], ("ItemManager", "nezi_In"))


class CheckModeTest(unittest.TestCase):
    def test_check_tells_stale_from_current(self):
        tmp = pathlib.Path(tempfile.mkdtemp())
        for part in ("content", "tests/scripts", "src"):
            shutil.copytree(ROOT / part, tmp / part, ignore=shutil.ignore_patterns("*.cpp", "*.hpp", "*.txt"))
        shutil.copytree(ROOT / "tools", tmp / "tools")
        tool = [sys.executable, str(tmp / "tools" / "content")]
        self.assertEqual(subprocess.run(tool, capture_output=True).returncode, 0)       # writes what is missing
        self.assertEqual(subprocess.run(tool + ["--check"], capture_output=True).returncode, 0)
        hint = tmp / "content/art/ui/mech/hint_01.svg"
        hint.write_text(hint.read_text().replace("<path", "<path opacity='0.5'", 1))
        stray = tmp / "content/art/views/OLD.svg"
        stray.write_text("<svg/>")
        r = subprocess.run(tool + ["--check"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 1)
        self.assertIn("stale: content/art/ui/mech/hint_01.svg", r.stderr)
        self.assertIn("stale: content/art/views/OLD.svg", r.stderr)
        shutil.rmtree(tmp)


if __name__ == "__main__":
    unittest.main()
