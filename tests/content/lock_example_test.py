#!/usr/bin/python3
"""The worked example of docs/adding-a-lock.md: a four-dial lock in a new
close-up, added to a copy of the content by the walk-through's hand-written
steps (lock_example/steps.json, performed by lock_example_build.apply). The
content tool writes from them the lock's C++ row, its opener's row and handler
name, the panel's scene objects, the hotspot into the close-up and the
catalogue the tests read; `--check` first finds every one of them stale. The
game built from the same steps plays the lock (ctest content_lock_example_plays)."""
from __future__ import annotations

import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLE = pathlib.Path(__file__).resolve().parent / "lock_example"
DOC = ROOT / "docs" / "adding-a-lock.md"
SCENE = "content/scenes/GameScene"
sys.path.insert(0, str(ROOT / "tools" / "content"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.dont_write_bytecode = True
import lock_example_build as example  # noqa: E402


def copy_of_the_game(tmp: pathlib.Path):
    for part in ("content", "tests/scripts", "tests/support", "src"):
        shutil.copytree(ROOT / part, tmp / part, ignore=shutil.ignore_patterns("*.cpp", "*.txt"))
    shutil.copytree(ROOT / "tools", tmp / "tools")


class WorkedExampleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = pathlib.Path(tempfile.mkdtemp())
        copy_of_the_game(cls.tmp)
        cls.tool = [sys.executable, str(cls.tmp / "tools" / "content")]
        r = subprocess.run(cls.tool, capture_output=True, text=True)   # the copy as shipped, every output current
        assert r.returncode == 0, r.stderr
        example.apply(cls.tmp, cls.tmp)
        cls.stale = subprocess.run(cls.tool + ["--check"], capture_output=True, text=True)
        cls.written = subprocess.run(cls.tool, capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def read(self, rel):
        return (self.tmp / rel).read_text()

    def test_check_finds_every_output_of_the_example_stale_and_then_none(self):
        self.assertEqual(self.stale.returncode, 1, self.stale.stderr)
        for rel in ("src/game/locks/generated/lock_rows.inc", "src/game/locks/generated/lock_fields.inc",
                    "src/game/rooms/generated/opener_rows.inc",
                    "src/game/rooms/generated/opener_handlers.inc", "src/game/rooms/generated/hotspot_rows.inc",
                    "src/game/rooms/generated/view_grid.inc", "tests/support/generated/lock_catalogue.hpp",
                    SCENE + "/42_lock_panels_house.json", SCENE + "/50_openers.json"):
            self.assertIn("stale: " + rel, self.stale.stderr)
        self.assertEqual(self.written.returncode, 0, self.written.stderr)
        again = subprocess.run(self.tool + ["--check"], capture_output=True, text=True)
        self.assertEqual(again.returncode, 0, again.stderr)

    def test_the_lock_gets_its_row_and_every_count_follows(self):
        rows = self.read("src/game/locks/generated/lock_rows.inc")
        self.assertIn("std::array<PictureCycleLock, 12> kPictureCycleLocks", rows)
        [row] = [line for line in rows.splitlines() if line.endswith("// Change6")]
        self.assertIn('{"Push_Change6_%d", 1, 4}', row)
        self.assertIn("4, 10, &Self::dial6Images", row)
        self.assertIn("&Self::dial6Answer, RoomInt::open(24), &Self::pushSound", row)
        self.assertIn('b.field("Change6_Go", &T::dial6Images).field("Change6_Sp", &T::dial6Cycle)'
                      '.field("Change6_Answer", &T::dial6Answer);  // Change6',
                      self.read("src/game/locks/generated/lock_fields.inc"))
        openers = self.read("src/game/rooms/generated/opener_rows.inc")
        self.assertIn('Opener{24, Test::LockValue, 1, {nullptr, nullptr}, false, RoomInt{}, "FUDAPASSOPEN", '
                      'RoomInt::open(24), Extra::None},  // Change6', openers)
        self.assertIn('{"AAAAAButton_Pass_Open%d", 18, 24}', self.read("src/game/rooms/generated/opener_handlers.inc"))
        self.assertIn('{"AAFudapass", RoomInt::open(24), "FUDAPASSOPEN", "FUDAPASS"',
                      self.read("src/game/rooms/generated/hotspot_rows.inc").replace("panel(", "{"))
        self.assertRegex(self.read("tests/support/generated/lock_catalogue.hpp"),
                         r'\{"Change6", LockKind::Dial, \{\{\{"Push_Change6_%d", 1, 4\}\}\}, 4, 10, "t24open"')

    def test_the_panel_is_placed_in_its_close_up_and_its_opener_follows_every_dial(self):
        panels = json.loads(self.read(SCENE + "/42_lock_panels_house.json"))
        [plate] = [o for o in panels["objects"] if o["name"] == "Change6_Plate"]
        self.assertEqual(plate["parent"], "View_FUDAPASS")
        self.assertEqual([c["button"] for c in plate["children"]],
                         [["ButtonPassManager.Push_Change6_%d" % n] for n in range(1, 5)])
        fields = panels["fields"]["ButtonPassManager"]
        self.assertEqual(fields["Change6_Answer"], [3, 1, 4, 1])
        self.assertEqual(len(fields["Change6_Sp"]), 10)
        controls = json.loads(self.read(SCENE + "/50_openers.json"))["controls"]
        for n in range(1, 5):
            self.assertEqual(controls["Change6_Btn%d" % n], ["MoveManager.AAAAAButton_Pass_Open24"])
        views = self.read(SCENE + "/11_views_house.json")
        self.assertIn('"View_FUDAPASS"', views)
        self.assertIn("MoveManager.AAFudapass", views)

class WalkThroughTest(unittest.TestCase):
    """The docs give the steps the tests perform, and as many hand-written files."""

    def setUp(self):
        self.doc = DOC.read_text(encoding="utf-8")

    def shown(self, text, doc=None):
        self.assertTrue(text in (doc or self.doc), "docs/adding-a-lock.md does not show %s" % text)

    def test_the_docs_name_the_hand_written_files_of_the_steps_and_no_more_than_four(self):
        files = example.hand_written_files()
        self.assertLessEqual(len(files), 4)
        [line] = [p for p in self.doc.split("\n\n") if p.startswith("Hand-written for this lock")]
        line = " ".join(line.split())
        named = [f for f in re.findall(r"`([^`]+)`", line) if (ROOT / f).is_file() or f in files]
        self.assertEqual(sorted(named), sorted(files))
        count = {1: "one", 2: "two", 3: "three", 4: "four"}[len(files)]
        self.assertIn("%s files" % count, line)
        art = [s["file"] for s in example.steps() if s.get("art")]
        self.assertTrue(art and all(f in files for f in art))

    def test_the_docs_show_every_step(self):
        flat = re.sub(r"\s+", "", self.doc)
        for step in example.steps():
            with self.subTest(file=step["file"]):
                self.shown("## " + step["doc"])
                self.shown("`%s`" % step["file"])
                if "new" in step:
                    self.shown("`tests/content/lock_example/%s`" % step["new"])
                for op in step.get("patch", []):
                    key = op["path"].rsplit("/", 1)[1]
                    if op["op"] == "remove":
                        self.shown("`%s`" % key)
                        continue
                    shown = json.dumps(op["value"], ensure_ascii=False, separators=(",", ":"))
                    if key != "-":
                        shown = json.dumps(key) + ":" + shown
                    self.shown(re.sub(r"\s+", "", shown), flat)
                for line in step.get("insert", []):
                    self.shown(line.strip())


    def test_the_example_game_build_finds_a_library_it_would_not_build_again(self):
        # The locks' sources include the lock panels' header: built again
        # without them, the example game would mix two versions of the class.
        header = next(s["file"] for s in example.steps() if "insert" in s)
        outside = example.includers_outside({header}, ["src/game/rooms"])
        self.assertIn("src/game/locks/locks.cpp", outside)
        self.assertEqual(example.includers_outside({header}, ["src/game/locks", "src/game/rooms"]), [])


class LockFaultsTest(unittest.TestCase):
    """A mistake in a lock description stops the tool with the file and what is wrong."""

    def test_faults_are_named(self):
        import model
        cases = [
            (lambda d: d.update(guard="t99open"), "locks/Change6.json", "guard: unknown open flag 't99open'"),
            (lambda d: d["inputs"][0].__setitem__(2, 3), "locks/Change6.json", "inputs: numbers [1, 2, 3]"),
            (lambda d: d["answer"].__setitem__("Change6_Answer", [3, 1, 4, 10]), "locks/Change6.json",
             "answer: one entry of the cycle (0..9) per position"),
            (lambda d: d["opener"].update(handler="AAAAAButton_Pass_Open1"), "locks/", "opener number 1 is also"),
            (lambda d: d["opener"].update(flag="t23open"), "locks/Change6.json",
             "an opener sets the open flag of its number"),
            (lambda d: d["panel"].update(view="NOWHERE"), "locks/Change6.json", "panel: unknown view 'NOWHERE'"),
            (lambda d: d.update(inputs=[["Push_Change3_%d", 1, 4]]), "locks/", "input handler Push_Change3_1 is also"),
        ]
        for change, where, what in cases:
            with self.subTest(what=what):
                tmp = pathlib.Path(tempfile.mkdtemp())
                example.apply(ROOT, tmp)  # the example's descriptions, as the extra input folder of the tool
                rec = json.loads((EXAMPLE / "Change6.json").read_text())
                change(rec)
                (tmp / "tools/content/locks/Change6.json").write_text(json.dumps(rec))
                with self.assertRaises(model.ModelError) as e:
                    model.load(extra=tmp / "tools/content")
                self.assertIn(where, str(e.exception))
                self.assertIn(what, str(e.exception))
                shutil.rmtree(tmp)


class LockCluesTest(unittest.TestCase):
    def test_a_clue_named_by_a_description_is_an_object_of_the_scene_data(self):
        import locks
        import model
        m = model.load()
        scene = [json.loads(p.read_text()) for p in sorted((ROOT / SCENE).glob("*.json"))]
        locks.check_clues(m.locks, scene)  # the shipped clues are all there
        without = [{k: v for k, v in d.items() if k != "objects"} if "41_" in p.name else d
                   for p, d in zip(sorted((ROOT / SCENE).glob("*.json")), scene)]
        with self.assertRaises(model.ModelError) as e:
            locks.check_clues(m.locks, without)
        self.assertIn("locks/Change1.json: clue: no object 'Clue_Change1_Hat1' in the scene data", str(e.exception))


if __name__ == "__main__":
    unittest.main()
