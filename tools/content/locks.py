"""The game's locks, one description each in locks/<Name>.json, and what the
tool writes from them.

A description gives the lock's kind, the handlers its inputs run (patterns
with their number ranges), the open flag that guards it, its sound, its
answer, its opener (the MoveManager handler bound after the inputs, what it
tests and the view it opens), its panel (the view, the plate with its
controls, the fields that tie them to the lock) and where its clue is. Coin
puzzles have only an opener and a panel view (their controls are in the coin
puzzles' scene file).

From these the tool writes the C++ rows of ButtonPassManager's lock tables,
the opener rows and the opener handlers' families, the panels' scene objects
with the answers, and a catalogue of the descriptions by their data names
for the tests. Nothing is counted by hand: every size comes from here.
"""
from __future__ import annotations

import json
import pathlib
import re
from dataclasses import dataclass, field

import names
from model import ROOM_FLAGS, ModelError

HERE = pathlib.Path(__file__).resolve().parent
LOCKS_DIR = HERE / "locks"

# Kinds in the order of their C++ tables; rows of one table in name order.
KINDS = ("dial", "colour", "lamps", "candles", "push_in", "sink", "keypad", "coins")
REQUIRED = {
    "dial": {"inputs", "positions", "cycle", "guard", "sound", "answer"},
    "colour": {"inputs", "positions", "cycle", "guard", "sound", "answer"},
    "lamps": {"inputs", "lamps", "guard", "sound", "answer"},
    "candles": {"inputs", "positions", "counted", "orders", "reset", "reset_delay", "guard", "sound", "answer"},
    "push_in": {"inputs", "positions", "counted", "orders", "reset", "reset_delay", "guard", "sound", "answer"},
    "sink": {"inputs", "buttons", "returns", "guard", "sound"},
    "keypad": {"inputs", "buttons", "returns", "sound", "length", "answer"},
    "coins": {"puzzle", "opener", "panel"},
}
OPTIONAL = {"kind", "opener", "panel", "clue", "last_step_needs", "rule", "length", "answer", "guard", "comment"}
OPENER_KEYS = {"handler", "value", "either_value", "opened", "flag", "needs", "needs_open", "needs_panel_pieces",
               "extra"}
PANEL_KEYS = {"view", "controls", "plate", "fields"}
# The clips a lock may play (ButtonPassManager's sound fields).
SOUNDS = {"push1", "push2", "fire", "Ki_Oto", "Suzu_Oto"}
# ItemManager's integers an opener may need at 1.
OPENER_ITEMS = re.compile(r"^(haveItem\d+|key_In|fire_In|tama\d*_In)$")
EXTRAS = {"sliding_door": "SlidingDoor", "stair_doors": "StairDoors"}
MAX_POSITIONS = {"dial": 4, "colour": 4}

BANNER = "// Written by tools/content from the lock descriptions (tools/content/locks/*.json); do not edit.\n"
SCENE = "content/scenes/GameScene"
PANEL_FILES = {
    "house": ("42_lock_panels_house.json",
              "The locks of the house and garden on their panels, and the answer of every lock but those of the "
              "bonus area. Each button is one control named <Lock>_Btn<n>, bound to its input handler; the "
              "openers are appended to these controls by the mechanisms' scene data. The clues are beside "
              "their pictures in 41_lock_answers.json. Written by tools/content from tools/content/locks/*.json."),
    "bonus": ("43_lock_panels_bonus.json",
              "The locks of the bonus area on their panels, with their answers; controls named <Lock>_Btn<n> as "
              "in 42. Written by tools/content from tools/content/locks/*.json."),
}


@dataclass
class Opener:
    handler: str
    number: int
    flag: str
    opened: str
    test: str                  # "LockValue", "EitherValue", "Coins"
    value: int
    needs: list[str] = field(default_factory=list)
    needs_open: str | None = None
    panel_pieces: bool = False
    extra: str = "None"

    @property
    def pattern(self) -> str:
        return self.handler[:-len(str(self.number))] + "%d"


@dataclass
class Lock:
    name: str
    kind: str
    rec: dict
    opener: Opener | None
    panel_view: str | None

    @property
    def inputs(self) -> list[tuple[str, int, int]]:
        return [tuple(r) for r in self.rec.get("inputs", [])]

    @property
    def positions(self) -> int:
        r = self.rec
        return r.get("positions") or r.get("lamps") or r.get("buttons") or 0

    @property
    def answers(self) -> dict[str, list[int]]:
        return dict(self.rec.get("answer", {}))

    @property
    def controls(self) -> str | None:
        return self.rec.get("panel", {}).get("controls")

    @property
    def full_value(self) -> int:
        """What a whole input of the answer leaves in the lock value."""
        if self.kind in ("dial", "colour", "lamps"):
            return 1
        if self.kind in ("candles", "push_in"):
            return self.rec["counted"]
        return self.rec.get("length", 0)


def _fail(where, msg):
    raise ModelError("%s: %s" % (where, msg))


def _natural(name: str):
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", name)]


def _opener(where, o, lock_kind) -> Opener:
    where += ": opener"
    unknown = set(o) - OPENER_KEYS
    if unknown:
        _fail(where, "unknown keys %s" % sorted(unknown))
    m = re.match(r"^[A-Za-z_]+?(\d+)$", str(o.get("handler", "")))
    if not m:
        _fail(where, "'handler' must be a name ending in the opener's number")
    number = int(m.group(1))
    if o.get("flag") not in ROOM_FLAGS or names.open_flag_number(o["flag"]) is None:
        _fail(where, "unknown open flag %r" % o.get("flag"))
    if lock_kind == "coins":
        test, value = "Coins", None
    elif "either_value" in o:
        test, value = "EitherValue", o["either_value"]
    else:
        test, value = "LockValue", o.get("value")
    if lock_kind != "coins" and not isinstance(value, int):
        _fail(where, "needs the lock value it opens at ('value' or 'either_value')")
    for n in o.get("needs", []):
        if not OPENER_ITEMS.match(n):
            _fail(where, "unknown item flag %r" % n)
    if len(o.get("needs", [])) > 2:
        _fail(where, "at most two item flags")
    if o.get("needs_open") is not None and o["needs_open"] not in ROOM_FLAGS:
        _fail(where, "unknown open flag %r" % o["needs_open"])
    if o.get("extra", "none") not in (*EXTRAS, "none"):
        _fail(where, "unknown extra %r (%s)" % (o["extra"], ", ".join(EXTRAS)))
    return Opener(o["handler"], number, o["flag"], o.get("opened", ""), test, value if value is not None else 0,
                  list(o.get("needs", [])), o.get("needs_open"), bool(o.get("needs_panel_pieces")),
                  EXTRAS.get(o.get("extra", "none"), "None"))


def _lock(path: pathlib.Path) -> Lock:
    where = "locks/" + path.name
    try:
        rec = json.loads(path.read_text(encoding="utf-8"))
    except json.JSONDecodeError as e:
        _fail(where, "not JSON: %s" % e)
    name = path.stem
    kind = rec.get("kind")
    if kind not in KINDS:
        _fail(where, "'kind' must be one of %s" % ", ".join(KINDS))
    missing = REQUIRED[kind] - set(rec)
    if missing:
        _fail(where, "a %s lock needs %s" % (kind, ", ".join(sorted(missing))))
    unknown = set(rec) - REQUIRED[kind] - OPTIONAL
    if unknown:
        _fail(where, "unknown keys %s" % sorted(unknown))
    if kind != "coins":
        if rec["guard"] is not None and rec["guard"] not in ROOM_FLAGS:
            _fail(where, "guard: unknown open flag %r" % rec["guard"])
        if rec["sound"] not in SOUNDS:
            _fail(where, "sound: unknown %r (%s)" % (rec["sound"], ", ".join(sorted(SOUNDS))))
        taken = []
        for r in rec["inputs"]:
            if not (isinstance(r, list) and len(r) == 3 and str(r[0]).count("%d") == 1 and r[1] <= r[2]):
                _fail(where, "inputs: each is [pattern with one %%d, first, last], got %r" % (r,))
            taken += list(range(r[1], r[2] + 1))
        lock = Lock(name, kind, rec, None, None)
        if len(rec["inputs"]) > 2:
            _fail(where, "inputs: at most two ranges")
        if taken != list(range(1, lock.positions + 1)):
            _fail(where, "inputs: numbers %s, the lock has positions 1..%d" % (taken, lock.positions))
        if kind in MAX_POSITIONS and lock.positions > MAX_POSITIONS[kind]:
            _fail(where, "a %s lock has at most %d positions" % (kind, MAX_POSITIONS[kind]))
        for f, values in lock.answers.items():
            if not f.startswith(name + "_"):
                _fail(where, "answer: field %r is not the lock's (%s_...)" % (f, name))
            if not all(isinstance(v, int) for v in values):
                _fail(where, "answer %s: integers only" % f)
        if kind in ("dial", "colour"):
            (values,) = lock.answers.values() or ([],)
            if len(values) != lock.positions or not all(0 <= v < rec["cycle"] for v in values):
                _fail(where, "answer: one entry of the cycle (0..%d) per position" % (rec["cycle"] - 1))
        if kind == "lamps":
            (values,) = lock.answers.values() or ([],)
            if len(values) != lock.positions or not set(values) <= {0, 1}:
                _fail(where, "answer: 0 or 1 per lamp")
        if kind in ("sink", "keypad") and rec.get("rule") != "three_after_two":
            (values,) = lock.answers.values() or ([],)
            if len(values) < rec.get("length", 0) or not all(1 <= v <= lock.positions for v in values):
                _fail(where, "answer: a sequence of %s presses of buttons 1..%d" % (rec.get("length"), lock.positions))
        if kind in ("candles", "push_in"):
            for answer, value in rec["orders"]:
                if answer not in lock.answers or value not in ("buttonNo", "buttonNo2"):
                    _fail(where, "orders: [answer field of the lock, buttonNo or buttonNo2], got %r" % [answer, value])
                if sorted(lock.answers[answer]) != list(range(1, rec["counted"] + 1)):
                    _fail(where, "answer %s: an order of positions 1..%d" % (answer, rec["counted"]))
    opener = _opener(where, rec["opener"], kind) if "opener" in rec else None
    panel = rec.get("panel")
    if panel is not None:
        unknown = set(panel) - PANEL_KEYS
        if unknown:
            _fail(where + ": panel", "unknown keys %s" % sorted(unknown))
        if "view" not in panel:
            _fail(where + ": panel", "needs its 'view'")
        if "plate" in panel and "parent" in panel["plate"]:
            _fail(where + ": panel", "the plate's parent is the panel's view")
    return Lock(name, kind, rec, opener, panel["view"] if panel else None)


def load(views: dict, locks_dir: pathlib.Path = LOCKS_DIR, extra: pathlib.Path | None = None) -> list[Lock]:
    """Every lock, in the order of the C++ tables; the views that are panels
    get their opener's number (View.opener). A description in extra is read
    in place of the one of the same name in locks_dir, or beside them."""
    files = {p.name: p for p in locks_dir.glob("*.json")}
    if extra is not None:
        files.update({p.name: p for p in extra.glob("*.json")})
    found = [_lock(files[name]) for name in sorted(files)]
    found.sort(key=lambda lk: (KINDS.index(lk.kind), _natural(lk.name)))
    openers: dict[int, str] = {}
    handlers: dict[str, str] = {}
    for lk in found:
        where = "locks/%s.json" % lk.name
        for pattern, first, last in lk.inputs:
            for n in range(first, last + 1):
                h = pattern.replace("%d", str(n))
                if h in handlers:
                    _fail(where, "input handler %s is also %s's" % (h, handlers[h]))
                handlers[h] = lk.name
        o = lk.opener
        if lk.panel_view is not None and lk.panel_view not in views:
            _fail(where, "panel: unknown view %r" % lk.panel_view)
        if o is None:
            if lk.panel_view is not None:
                _fail(where, "a lock on a panel needs an opener")
            continue
        if lk.panel_view is None:
            _fail(where, "an opener needs the panel view its controls lie in")
        if o.number in openers:
            _fail(where, "opener number %d is also %s's" % (o.number, openers[o.number]))
        openers[o.number] = lk.name
        if names.open_flag_number(o.flag) != o.number:
            _fail(where, "opener %s sets %s: an opener sets the open flag of its number" % (o.handler, o.flag))
        if o.opened not in views:
            _fail(where, "opener: opens unknown view %r" % o.opened)
        if views[lk.panel_view].opener is not None:
            _fail(where, "panel view %s is also another lock's" % lk.panel_view)
        views[lk.panel_view].opener = o.number
    if sorted(openers) != list(range(1, len(openers) + 1)):
        _fail("locks", "openers are numbered 1..%d without gaps, got %s" % (len(openers), sorted(openers)))
    return found


def openers_in_order(locks: list[Lock]) -> list[tuple[Lock, Opener]]:
    return sorted(((lk, lk.opener) for lk in locks if lk.opener), key=lambda p: p[1].number)


def opener_families(locks: list[Lock]) -> list[tuple[str, int, int]]:
    """The opener handlers as families: runs of numbers under one pattern."""
    fams: list[list] = []
    for _, o in openers_in_order(locks):
        if fams and fams[-1][0] == o.pattern and fams[-1][2] == o.number - 1:
            fams[-1][2] = o.number
        else:
            fams.append([o.pattern, o.number, o.number])
    return [tuple(f) for f in fams]


def opener_handler(locks: list[Lock], number: int) -> str:
    for _, o in openers_in_order(locks):
        if o.number == number:
            return o.handler
    raise KeyError(number)


# ---- Scene data ----------------------------------------------------------------

def panel_files(locks: list[Lock], views: dict) -> dict[str, dict]:
    """The panels' scene files: each plate under its view, and the fields that
    tie it to its lock, then every answer (a lock without a panel with the house)."""
    out = {}
    for area, (fname, comment) in PANEL_FILES.items():
        objects, fields = [], {}
        for lk in locks:
            panel = lk.rec.get("panel", {})
            lock_area = "bonus" if lk.panel_view and views[lk.panel_view].area == "bonus" else "house"
            if lock_area != area:
                continue
            if "plate" in panel:
                objects.append({"name": panel["plate"]["name"], "parent": "View_" + lk.panel_view,
                                **{k: v for k, v in panel["plate"].items() if k != "name"}})
                fields.update(panel.get("fields", {}))
            fields.update(lk.answers)
        out[fname] = {"comment": comment, "objects": objects, "fields": {"ButtonPassManager": fields}}
    return out


def check_clues(locks: list[Lock], scene_files) -> None:
    """Every clue object a description names is an object of the scene data."""
    names_found = set()

    def walk(o):
        names_found.add(o.get("name"))
        for c in o.get("children", []):
            walk(c)

    for data in scene_files:
        for o in data.get("objects", []):
            walk(o)
    for lk in locks:
        clue = lk.rec.get("clue")
        for name in clue if isinstance(clue, list) else []:
            if name not in names_found:
                _fail("locks/%s.json" % lk.name, "clue: no object %r in the scene data" % name)


# ---- C++ -----------------------------------------------------------------------

def _q(s):
    return '"%s"' % s if s is not None else "nullptr"


def _self(name):
    return "&Self::" + names.lock_field(name)


def _flag(name):
    return names.move_int(name)


def _handlers(lk):
    return "{{%s}}" % ", ".join('{"%s", %d, %d}' % r for r in lk.inputs)


def _answer(lk):
    (f,) = lk.answers
    return _self(f)


def lock_rows(locks: list[Lock]) -> str:
    by_kind = {k: [lk for lk in locks if lk.kind == k] for k in KINDS}
    lines = [BANNER, "// Picture-cycle locks: the dial locks (one cycle for all dials), then the colour locks."]
    cycle = by_kind["dial"] + by_kind["colour"]
    lines.append("inline constexpr std::array<PictureCycleLock, %d> kPictureCycleLocks{{" % len(cycle))
    for lk in cycle:
        n, r = lk.name, lk.rec
        if lk.kind == "dial":
            cycles = [_self(n + "_Sp")] * 4
        else:
            cycles = [_self("%s_%d_Sp" % (n, p)) if p <= lk.positions else "nullptr" for p in range(1, 5)]
        lines.append("    {%s, %d, %d, %s, {%s}, %s, %s, %s},  // %s" % (
            _handlers(lk), lk.positions, r["cycle"], _self(n + "_Go"), ", ".join(cycles), _answer(lk),
            _flag(r["guard"]), _self(r["sound"]), n))
    lines += ["}};", ""]
    lamps = by_kind["lamps"]
    lines.append("inline constexpr std::array<LampPanel, %d> kLampPanels{{" % len(lamps))
    for lk in lamps:
        n, r = lk.name, lk.rec
        lines.append("    {%s, %d, %s, %s, %s, %s, %s},  // %s" % (
            _handlers(lk), lk.positions, _self(n + "_In"), _self(n + "_Go"), _answer(lk), _flag(r["guard"]),
            _self(r["sound"]), n))
    lines += ["}};", ""]
    latch = by_kind["candles"] + by_kind["push_in"]
    lines.append("inline constexpr std::array<LatchLock, %d> kLatchLocks{{" % len(latch))
    for lk in latch:
        n, r = lk.name, lk.rec
        orders = ["{%s, %s}" % (_self(a), _self(v)) for a, v in r["orders"]] + ["{}"] * (2 - len(r["orders"]))
        lines.append("    {%s, %s, %d, %d, %s, %s, {{%s}}, %s, %s, %s, %s, %s},  // %s" % (
            "LatchStyle::CandleRow" if lk.kind == "candles" else "LatchStyle::PushIn", _handlers(lk), lk.positions,
            r["counted"], _self(n + "_In"), _self(n + "_Go"), ", ".join(orders), _flag(r["guard"]),
            _flag(r.get("last_step_needs")), _q(r["reset"]), repr(float(r["reset_delay"])), _self(r["sound"]), n))
    lines += ["}};", ""]
    sink = by_kind["sink"]
    lines.append("inline constexpr std::array<SinkPanel, %d> kSinkPanels{{" % len(sink))
    for lk in sink:
        n, r = lk.name, lk.rec
        if r.get("rule") == "three_after_two":
            rule, answer, length = "SinkRule::ThreeAfterTwo", "nullptr", 0
        else:
            rule, answer, length = "SinkRule::Sequence", _answer(lk), r["length"]
        lines.append("    {%s, %d, %s, %s, %s, %s, %s, %s, %d},  // %s" % (
            _handlers(lk), lk.positions, _self(n + "_Go"), _q(r["returns"]), _flag(r["guard"]), _self(r["sound"]),
            rule, answer, length, n))
    lines += ["}};", ""]
    keypads = by_kind["keypad"]
    lines.append("inline constexpr std::array<ButtonPassPanel, %d> kButtonPassPanels{{" % len(keypads))
    for lk in keypads:
        n, r = lk.name, lk.rec
        lines.append("    {%s, %d, %s, %s, %s, %s, %s, %d},  // %s" % (
            _handlers(lk), lk.positions, _self(n + "_Go"), _self(n + "_Sp"), _q(r["returns"]), _self(r["sound"]),
            _answer(lk), r["length"], n))
    lines.append("}};")
    return "\n".join(lines) + "\n"


def lock_fields(locks: list[Lock]) -> str:
    """ButtonPassManager's binding of every lock's own fields, by the names of the data."""
    lines = [BANNER, "// Each lock's fields in its kind's order: state the scene may not set (a",
             "// player's input), then controls and pictures, then the answer."]
    for lk in locks:
        if lk.kind == "coins":
            continue
        n = lk.name
        bound = []
        if lk.kind in ("lamps", "candles", "push_in"):
            bound.append(("state", n + "_In"))
        bound.append(("field", n + "_Go"))
        if lk.kind in ("dial", "keypad"):
            bound.append(("field", n + "_Sp"))
        if lk.kind == "colour":
            bound += [("field", "%s_%d_Sp" % (n, p)) for p in range(1, 5)]
        bound += [("field", f) for f in lk.answers]
        # A lock's own state is what the player's taps change: marked as input.
        lines.append("b" + "".join('.%s("%s", &T::%s)%s' % (how, f, names.lock_field(f), ".input()" if how == "state" else "")
                                   for how, f in bound)
                     + ";  // " + n)
    return "\n".join(lines) + "\n"


def opener_rows(locks: list[Lock]) -> str:
    lines = [BANNER, "// One row per opener, in the order of their numbers.",
             "inline constexpr auto kOpeners = std::to_array<Opener>({"]
    for lk, o in openers_in_order(locks):
        items = ["+[](const I& i) { return i.%s; }" % names.item_field(n) for n in o.needs]
        items += ["nullptr"] * (2 - len(o.needs))
        value = lk.rec["puzzle"] if o.test == "Coins" else o.value
        lines.append("    Opener{%d, Test::%s, %d, {%s}, %s, %s, %s, %s, Extra::%s},  // %s" % (
            o.number, o.test, value, ", ".join(items), "true" if o.panel_pieces else "false",
            names.move_int(o.needs_open), _q(o.opened), names.move_int(o.flag), o.extra, lk.name))
    lines.append("});")
    return "\n".join(lines) + "\n"


def opener_handlers(locks: list[Lock]) -> str:
    fams = opener_families(locks)
    lines = [BANNER, "// The openers' handler names: pattern (one %d) and the numbers it covers.",
             "inline constexpr std::array<OpenerHandlers, %d> kOpenerHandlers{{" % len(fams)]
    lines += ['    {"%s", %d, %d},' % f for f in fams]
    lines.append("}};")
    return "\n".join(lines) + "\n"


def catalogue(locks: list[Lock]) -> str:
    """The descriptions by their data names, for the tests to iterate."""
    kinds = {"dial": "Dial", "colour": "Colour", "lamps": "Lamps", "candles": "Candles", "push_in": "PushIn",
             "sink": "Sink", "keypad": "Keypad", "coins": "Coins"}
    lines = [BANNER.replace("// ", "// ", 1), "#pragma once",
             "// Every lock as its description gives it, by the names the scene data, the",
             "// console and the save use.",
             "#include <array>", "", "namespace er::test {", "",
             "enum class LockKind { %s };" % ", ".join(kinds.values()), "",
             "struct LockInputs {", "  const char* pattern = nullptr;  // one %d: the position counted from 1",
             "  int first = 0, last = 0;", "};", "",
             "struct LockEntry {",
             "  const char* name;       // the lock's field prefix",
             "  LockKind kind;",
             "  std::array<LockInputs, 2> inputs;",
             "  int positions;          // positions, lamps or buttons",
             "  int cycle;              // pictures in a position's cycle (dial and colour locks)",
             "  const char* guard;      // MoveManager open flag that stops it (nullptr: none)",
             "  const char* sound;      // ButtonPassManager clip field of a tap",
             "  std::array<const char*, 2> answers;  // ButtonPassManager answer fields",
             "  int fullValue;          // the lock value a whole input of the answer leaves",
             "  const char* scheduled;  // the reset or return it schedules (nullptr: none)",
             "  const char* opener;     // MoveManager handler of its opener (nullptr: none)",
             "  const char* openFlag;   // the flag its opener sets",
             "  const char* panelView;  // the view its controls lie in (nullptr: none)",
             "  const char* controls;   // its controls are <controls>_Btn<n> (nullptr: on no plate)",
             "  int coinPuzzle;         // coin puzzles: the puzzle's number",
             "};", "",
             "inline constexpr std::array<LockEntry, %d> kLockCatalogue{{" % len(locks)]
    for lk in locks:
        r = lk.rec
        inputs = ", ".join('{"%s", %d, %d}' % i for i in lk.inputs) or "{}"
        answers = [_q(a) for a in lk.answers] + ["nullptr"] * (2 - len(lk.answers))
        o = lk.opener
        lines.append("    {%s, LockKind::%s, {{%s}}, %d, %d, %s, %s, {%s}, %d, %s, %s, %s, %s, %s, %d}," % (
            _q(lk.name), kinds[lk.kind], inputs, lk.positions, r.get("cycle", 0), _q(r.get("guard")),
            _q(r.get("sound")), ", ".join(answers), lk.full_value, _q(r.get("reset") or r.get("returns")),
            _q(o.handler if o else None), _q(o.flag if o else None), _q(lk.panel_view), _q(lk.controls),
            r.get("puzzle", 0)))
    lines += ["}};", "",
              "// Every opener: what it reads, what it opens and what it does besides.",
              "struct OpenerEntry {",
              "  const char* lock;      // the description it is part of",
              "  const char* handler;   // MoveManager handler",
              "  int value;             // the lock value it opens at (0: a coin puzzle)",
              "  bool eitherValue;      // the value may also come in buttonNo2",
              "  int coinPuzzle;        // the coin puzzle it reads (0: none)",
              "  std::array<const char*, 3> needs;  // ItemManager integers at 1, \"Panel1_In\" (both pieces) or an open flag",
              "  const char* opened;    // the view it shows",
              "  const char* flag;      // the open flag it sets",
              "  const char* extra;     // \"sliding_door\", \"stair_doors\" or nullptr",
              "};", "",
              "inline constexpr std::array<OpenerEntry, %d> kOpenerCatalogue{{" % len(openers_in_order(locks))]
    extras = {v: k for k, v in EXTRAS.items()}
    for lk, o in openers_in_order(locks):
        needs = [*o.needs, *(["Panel1_In"] if o.panel_pieces else []), *([o.needs_open] if o.needs_open else [])]
        lines.append("    {%s, %s, %d, %s, %d, {%s}, %s, %s, %s}," % (
            _q(lk.name), _q(o.handler), 0 if o.test == "Coins" else o.value,
            "true" if o.test == "EitherValue" else "false", lk.rec.get("puzzle", 0),
            ", ".join([_q(n) for n in needs] + ["nullptr"] * (3 - len(needs))), _q(o.opened), _q(o.flag),
            _q(extras.get(o.extra))))
    lines += ["}};", "", "}  // namespace er::test"]
    return "\n".join(lines) + "\n"


def files(locks: list[Lock]) -> dict[str, str]:
    return {
        "src/game/locks/generated/lock_rows.inc": lock_rows(locks),
        "src/game/locks/generated/lock_fields.inc": lock_fields(locks),
        "src/game/rooms/generated/opener_rows.inc": opener_rows(locks),
        "src/game/rooms/generated/opener_handlers.inc": opener_handlers(locks),
        "tests/support/generated/lock_catalogue.hpp": catalogue(locks),
    }
