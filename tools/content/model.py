"""The game's views, loaded from views/*.json and checked once.

Each view is described in one place: its cell on the view canvas, where back
leads from it, what it shows (`says`, kept as data for a spoken description),
the short name its hotspots go by, whether snow falls over it, the lock it
opens, the extra objects on its picture, its hotspots (each on the view whose
picture holds it) and its picture (`art`, drawn by the art stage).

Every later stage reads this model only; a mistake in the data stops the tool
with a message naming the file, the view and the field.
"""
from __future__ import annotations

import json
import pathlib
import re
from dataclasses import dataclass, field

HERE = pathlib.Path(__file__).resolve().parent
VIEWS_DIR = HERE / "views"
AREAS = ("house", "garden", "upstairs", "bonus", "unused")

COLUMNS, ROWS = 21, 9
VIEW_COUNT = 188
GRID_CELL = re.compile(r"^\d+_\d+$")

# MoveManager's sound fields and the clips they hold.
SOUND_CLIPS = {"open": "rooms_open", "Door_Oto": "rooms_door", "Kai_Oto": "rooms_kai",
               "tetugousi_Oto": "rooms_tetugousi", "Ki_Oto": "rooms_ki", "Zabuton_Oto": "rooms_zabuton",
               "Husuma_Oto": "rooms_husuma"}
# The integers a hotspot or back rule may test: MoveManager's open flags and
# kakure_In, and the item uses' flags of ItemManager.
ROOM_FLAGS = {"t%dopen" % n for n in range(1, 26)} | {"kakure_In"}
ITEM_FLAGS = {"key_In", "key2_In", "nezi_In", "nezi2_In", "tama6_In"}
HOTSPOT_KEYS = {"handler", "go", "sound", "when", "unless", "else", "fade", "display", "label", "on"}
VIEW_KEYS = {"cell", "says", "name", "back", "wall", "snow", "hotspots", "objects", "art", "places"}


class ModelError(ValueError):
    pass


@dataclass
class Cond:
    owner: str   # "MoveManager", "ItemManager", "ButtonPassManager" (overlays only) or "orb"
    field: str
    want: int
    index: int | None = None  # an entry of an integer array (a lamp of a lamp panel)


@dataclass
class Hotspot:
    handler: str
    host: str                 # the view whose picture holds it
    cond: Cond | None
    go: str | None            # the view when the condition holds (or always)
    fade: str | None          # the sound of the fade that runs instead of `go`
    sound: str | None         # the sound played with `go`
    otherwise: str | None     # the view when the condition does not hold
    display: bool
    label: str | None
    on: str | None            # the drawn object it lies on (art placements)

    @property
    def leads_to(self) -> str | None:
        """The view it shows on the first tap of a new game (the lock panel, not its opened view)."""
        return self.otherwise or self.go


@dataclass
class Back:
    kind: str                 # "parent", "flag" or "fade"
    to: str | None = None
    otherwise: str | None = None
    flag: str | None = None
    sound: str | None = None


@dataclass
class View:
    id: str
    area: str
    column: int
    row: int
    says: str | None
    name: str | None
    back: Back | None
    wall: bool
    snow: bool
    opener: int | None        # the number of the opener of the lock whose panel it is (from locks/)
    hotspots: list[Hotspot] = field(default_factory=list)
    objects: list[dict] = field(default_factory=list)
    art: dict | None = None
    # Controls and pictures of other scene files on this view, and the drawn
    # object each lies on (the cupboard's keyhole for the key's item use).
    places: dict[str, str] = field(default_factory=dict)

    @property
    def unused(self) -> bool:
        return bool(GRID_CELL.match(self.id))

    @property
    def named(self) -> bool:
        return not self.wall and not self.unused


@dataclass
class Model:
    views: dict[str, View]
    areas: dict[str, dict]            # area -> its file's other keys (scene_comment)
    locks: list = field(default_factory=list)  # locks.Lock, in the order of the C++ tables

    def grid(self) -> list[list[str]]:
        g = [[""] * ROWS for _ in range(COLUMNS)]
        for v in self.views.values():
            g[v.column][v.row] = v.id
        return g

    def in_grid_order(self) -> list[View]:
        return sorted(self.views.values(), key=lambda v: (v.column, v.row))

    def area_views(self, area: str) -> list[View]:
        return [v for v in self.in_grid_order() if v.area == area]

    def hotspots(self) -> list[Hotspot]:
        return [h for v in self.in_grid_order() for h in v.hotspots]

    def back_parent(self, view: str, t13open: int = 0) -> str | None:
        b = self.views[view].back
        if b is None or b.kind == "fade":
            return None
        if b.kind == "flag":
            return b.to if t13open == 1 else b.otherwise
        return b.to

    def wall_rings(self) -> list[list[str]]:
        """The two rings of walls, in turn-right order: column 0, four rows each."""
        walls = sorted((v for v in self.views.values() if v.wall), key=lambda v: v.row)
        return [[w.id for w in walls[i:i + 4]] for i in range(0, len(walls), 4)]


def _fail(where: str, msg: str):
    raise ModelError("%s: %s" % (where, msg))


def _cond(where, h) -> Cond | None:
    if "when" in h and "unless" in h:
        _fail(where, "both 'when' and 'unless'")
    key = h.get("when", h.get("unless"))
    if key is None:
        return None
    want = 1 if "when" in h else 0
    if key == "orb":
        return Cond("orb", "Panel2_In", 1)
    owner, _, name = key.rpartition(".")
    owner = owner or "MoveManager"
    known = ROOM_FLAGS if owner == "MoveManager" else ITEM_FLAGS if owner == "ItemManager" else set()
    if name not in known:
        _fail(where, "unknown flag %r" % key)
    return Cond(owner, name, want)


# The lamp panels' lamps (ButtonPassManager.Tentou<n>_In[i], 1 = lit), which an
# overlay may follow: a lamp of a panel seen from the room.
LAMP_ARRAY = re.compile(r"^ButtonPassManager\.(Tentou[1-6]_In)\[(\d)\]$")


def cond_of(where, layer) -> Cond:
    """The condition of an art layer drawn only while it holds ("when")."""
    lamp = LAMP_ARRAY.match(str(layer["when"]))
    if lamp:
        return Cond("ButtonPassManager", lamp.group(1), 1, int(lamp.group(2)))
    c = _cond(where, {"when": layer["when"]})
    if c.owner == "orb":
        _fail(where, "an overlay is shown by a flag, not by the orb")
    return c


def _hotspot(where, host, h) -> Hotspot:
    unknown = set(h) - HOTSPOT_KEYS
    if unknown:
        _fail(where, "unknown keys %s" % sorted(unknown))
    if "handler" not in h:
        _fail(where, "no 'handler'")
    where = "%s: hotspot %s" % (where, h["handler"])
    cond = _cond(where, h)
    if ("go" in h) == ("fade" in h):
        _fail(where, "needs exactly one of 'go' and 'fade'")
    for s in (h.get("sound"), h.get("fade")):
        if s is not None and s not in SOUND_CLIPS:
            _fail(where, "unknown sound %r" % s)
    if "else" in h and cond is None:
        _fail(where, "'else' without a condition")
    if cond and cond.want == 0 and "else" in h:
        _fail(where, "'unless' takes no 'else'")
    return Hotspot(h["handler"], host, cond, h.get("go"), h.get("fade"), h.get("sound"), h.get("else"),
                   h.get("display", True), h.get("label"), h.get("on"))


def _back(where, b) -> Back | None:
    if b is None:
        return None
    if isinstance(b, str):
        return Back("parent", to=b)
    if "fade" in b:
        if b["fade"] not in SOUND_CLIPS:
            _fail(where, "back: unknown sound %r" % b["fade"])
        return Back("fade", sound=b["fade"])
    if set(b) != {"when", "go", "else"} or b["when"] not in ROOM_FLAGS:
        _fail(where, "back: a flag rule is {\"when\": flag, \"go\": view, \"else\": view}")
    return Back("flag", to=b["go"], otherwise=b["else"], flag=b["when"])


def load(views_dir: pathlib.Path = VIEWS_DIR, locks_dir: pathlib.Path | None = None,
         extra: pathlib.Path | None = None) -> Model:
    """The model of the descriptions in views_dir and locks_dir; a description
    in the extra folder (its views/ and locks/) is read in place of the one of
    the same file name there, or beside them."""
    views: dict[str, View] = {}
    areas = {}
    for area in AREAS:
        path = views_dir / (area + ".json")
        if extra is not None and (extra / "views" / path.name).exists():
            path = extra / "views" / path.name
        data = json.loads(path.read_text(encoding="utf-8"))
        if data.get("area") != area:
            _fail(path.name, "'area' must be %r" % area)
        areas[area] = {k: v for k, v in data.items() if k != "views"}
        for vid, rec in data["views"].items():
            where = "%s: view %s" % (path.name, vid)
            unknown = set(rec) - VIEW_KEYS
            if unknown:
                _fail(where, "unknown keys %s" % sorted(unknown))
            if vid in views:
                _fail(where, "described twice")
            c, r = rec.get("cell", [None, None])
            if not (isinstance(c, int) and isinstance(r, int) and 0 <= c < COLUMNS and 0 <= r < ROWS):
                _fail(where, "cell must be [column 0-%d, row 0-%d]" % (COLUMNS - 1, ROWS - 1))
            v = View(vid, area, c, r, rec.get("says"), rec.get("name"), _back(where, rec.get("back")),
                     bool(rec.get("wall")), bool(rec.get("snow")), None,
                     objects=list(rec.get("objects", [])), art=rec.get("art"), places=dict(rec.get("places", {})))
            for o in v.objects:
                if "when" in o:
                    _fail("%s: object %s" % (where, o.get("name")),
                          "'when' on a view object is not read: draw the opened thing as a layer of the "
                          "view's art with 'when' (and 'replaces'), which becomes an overlay on the view "
                          "and on every close-up that sees it")
            v.hotspots = [_hotspot(where, vid, h) for h in rec.get("hotspots", [])]
            views[vid] = v
    model = Model(views, areas)
    import locks  # the locks name the views they sit on and open
    model.locks = locks.load(views, locks_dir or locks.LOCKS_DIR, extra / "locks" if extra is not None else None)
    _validate(model)
    return model


def _validate(m: Model) -> None:
    if len(m.views) != VIEW_COUNT:
        _fail("views", "%d views, the canvas holds %d" % (len(m.views), VIEW_COUNT))
    cells = {}
    for v in m.views.values():
        where = "%s.json: view %s" % (v.area, v.id)
        if (v.column, v.row) in cells:
            _fail(where, "cell %s already holds %s" % ([v.column, v.row], cells[(v.column, v.row)]))
        cells[(v.column, v.row)] = v.id
        if v.named:
            if v.back is None:
                _fail(where, "a named view needs 'back'")
            if not v.says:
                _fail(where, "a named view needs 'says'")
        elif v.back or v.hotspots:
            _fail(where, "walls and unused cells have no back rule or hotspots")
        if v.wall and v.column != 0:
            _fail(where, "walls lie in column 0")
        if v.back:
            for t in (v.back.to, v.back.otherwise):
                if t is not None and t not in m.views:
                    _fail(where, "back leads to unknown view %r" % t)
    rings = m.wall_rings()
    if len(rings) != 2 or any(len(r) != 4 for r in rings):
        _fail("unused.json", "two rings of four walls expected")
    handlers = {}
    for h in m.hotspots():
        where = "%s.json: view %s: hotspot %s" % (m.views[h.host].area, h.host, h.handler)
        if h.handler in handlers:
            _fail(where, "handler also on view %s" % handlers[h.handler])
        handlers[h.handler] = h.host
        for t in (h.go, h.otherwise):
            if t is not None and t not in m.views:
                _fail(where, "leads to unknown view %r" % t)
        # A hotspot sits on the picture that back returns to from where it leads.
        if h.leads_to and m.back_parent(h.leads_to) != h.host:
            _fail(where, "leads to %s, whose back goes to %s" % (h.leads_to, m.back_parent(h.leads_to)))
        if not h.leads_to and not h.label:
            _fail(where, "a fade-only hotspot needs a 'label'")
    # The area of every named view is that of the main view its back chain reaches.
    for v in m.views.values():
        seen, at = set(), v.id
        while v.named and m.views[at].back and m.views[at].back.kind != "fade" and at not in seen:
            seen.add(at)
            parent = m.back_parent(at)
            if m.views[parent].area != v.area:
                _fail("%s.json: view %s" % (v.area, v.id), "back chain leaves the area at %s" % parent)
            at = parent
