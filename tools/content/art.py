"""The pictures of the views: each view's `art` places symbols of the
library (tools/art/symbols/*.svg) on a 400 x 560 sheet, and the same
placements give the hotspot rectangles, so art and hit areas cannot drift
apart. A close-up may instead be a camera rectangle (`crop`) on another
view's picture.

    "art": {"draw": [{"symbol": "room_front"},
                     {"symbol": "low_desk", "at": [104, 372], "size": [190, 90], "name": "desk"},
                     {"shadow": [200, 450, 90, 12]}]}
    "art": {"crop": "MAE", "rect": [90, 330, 220, 308]}

Every picture ends with its area's vignette (the house's unless the area
has its own, VIGNETTE), or the one its `vignette` names (the bonus area's
back garden is night blue, its room warm). Names are the objects a hotspot
(`on`) or another scene object may be placed on.

A layer with `when` (an open flag, an ItemManager flag as
"ItemManager.key_In", or a lamp of a lamp panel as
"ButtonPassManager.Tentou2_In[0]") is left out of the picture and drawn instead as an
overlay: a patch of the picture with that layer drawn in its place (and the
layers it `replaces`, a name or a list, left out), cut to the box of both. The patch is an object
on the view, and on every close-up that is a camera rectangle on it, which
MoveManager's per-frame step shows exactly while the flag is 1 (its field
`Shown_Go`, in the order of `overlays()`):

    {"symbol": "tin_open", "at": [36, 318], "scale": 0.7, "when": "t1open", "replaces": "tin"}
"""
from __future__ import annotations

import pathlib
import sys

from model import Cond, Model, View, cond_of

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import svgkit  # noqa: E402

W, H = 400, 560
LIBRARY = ["tools/art/symbols/house.svg", "tools/art/symbols/garden.svg",
           "tools/art/symbols/upstairs.svg", "tools/art/symbols/bonus.svg"]
ART_DIR = "content/art/views"
LAYER_KEYS = {"symbol", "at", "size", "scale", "rotate", "name", "opacity", "shadow", "when", "replaces"}
# An area's own vignette and contact shadow, in its own colours (the house's by default).
VIGNETTE = {"garden": "gd_vignette", "bonus": "om_vignette"}
SHADOW = {"garden": "gd_shadow"}


class Picture:
    """One view's picture: the file it is drawn from, its camera rectangle and
    the drawn objects' boxes in the view's own units (400 x 560, y down)."""

    def __init__(self, file: str, crop, boxes: dict[str, svgkit.Box]):
        self.file, self.crop, self.boxes = file, crop, boxes
        self.overlays: list[Overlay] = []

    def sprite(self) -> dict:
        s = {"size": [W, H], "svg": self.file}
        if self.crop:
            s["crop"] = list(self.crop)
        return s

    def box(self, on, where: str) -> svgkit.Box:
        """The box of a drawn object, or the box round several (a desk and what stands on it)."""
        names = [on] if isinstance(on, str) else list(on)
        for name in names:
            if name not in self.boxes:
                raise ValueError("%s: the picture draws no object named %r (it has %s)"
                                 % (where, name, ", ".join(sorted(self.boxes))))
        b = self.boxes[names[0]]
        for name in names[1:]:
            b = b.union(self.boxes[name])
        return b

    def scene_rect(self, on, where: str):
        """(pos, size) of a drawn object in the cell's scene units (origin at the middle, y up)."""
        return self.box(on, where).scene_rect(W, H)


class Overlay:
    """A patch of a view's picture shown while its condition holds: the scene
    object `name` on the view's cell, at `box` (the view's own units)."""

    def __init__(self, name: str, when: Cond, box: svgkit.Box, file: str):
        self.name, self.when, self.box, self.file = name, when, box, file

    def scene_rect(self):
        return self.box.scene_rect(W, H)


def _library(root: pathlib.Path) -> svgkit.Library:
    return svgkit.Library(*[str(root / p) for p in LIBRARY])


def library(root: pathlib.Path = ROOT) -> svgkit.Library:
    """The views' symbol library (read once), for pictures drawn from the rooms' symbols."""
    global _LIB
    if _LIB is None:
        _LIB = _library(root)
    return _LIB


_LIB = None


def _place(sheet: svgkit.Sheet, layer: dict, where: str, name=None, area: str = "house") -> svgkit.Box:
    if "shadow" in layer:
        cx, cy, rx, ry = layer["shadow"]
        return sheet.place(SHADOW.get(area, "shadow"), at=(cx - rx, cy - ry), size=(2 * rx, 2 * ry))
    try:
        return sheet.place(layer["symbol"], at=tuple(layer.get("at", (0, 0))), scale=layer.get("scale", 1.0),
                           size=tuple(layer["size"]) if "size" in layer else None, rotate=layer.get("rotate", 0.0),
                           name=name, opacity=layer.get("opacity"))
    except svgkit.SvgKitError as e:
        raise ValueError("%s: %s" % (where, e)) from None


def _meets(a: svgkit.Box, b: svgkit.Box) -> bool:
    return min(a.right, b.right) > max(a.x, b.x) and min(a.bottom, b.bottom) > max(a.y, b.y)


def vignette_of(v: View) -> str:
    """The vignette a view's picture ends with: its own, its area's or the house's."""
    return (v.art or {}).get("vignette", VIGNETTE.get(v.area, "vignette"))


def _patch_svg(lib, layers, boxes, keep, view_box, v: View) -> str:
    """The picture's layers `keep` (indices) that reach into view_box, seen through it, with the vignette."""
    x, y, w, h = view_box
    sheet = svgkit.Sheet(lib, round(w, 2), round(h, 2), view_box=(x, y, w, h))
    seen = svgkit.Box(x, y, w, h)
    for i in keep:
        if _meets(boxes[i], seen):
            _place(sheet, layers[i], "patch", area=v.area)
    sheet.place(vignette_of(v))
    return sheet.to_svg()


def draw(lib: svgkit.Library, v: View):
    """The view's SVG, its drawn objects' boxes, and its overlays as
    (layer index, condition, patch box, the layers the patch draws)."""
    sheet = svgkit.Sheet(lib, W, H)
    unknown = set(v.art) - {"draw", "scenery", "overlaps", "same_as", "vignette"}
    if unknown:
        raise ValueError("view %s: art: unknown keys %s" % (v.id, sorted(unknown)))
    layers = v.art["draw"]
    boxes: list[svgkit.Box] = []
    scratch = svgkit.Sheet(lib, W, H)
    for i, layer in enumerate(layers):
        where = "view %s: art layer %d" % (v.id, i)
        unknown = set(layer) - LAYER_KEYS
        if unknown:
            raise ValueError("%s: unknown keys %s" % (where, sorted(unknown)))
        if "when" in layer:
            boxes.append(_place(scratch, layer, where, area=v.area))
            continue
        boxes.append(_place(sheet, layer, where, layer.get("name"), area=v.area))
    try:
        sheet.place(vignette_of(v))
    except svgkit.SvgKitError as e:
        raise ValueError("view %s: vignette: %s" % (v.id, e)) from None
    svg = sheet.to_svg()
    problems = svgkit.check(svg)
    if problems:
        raise ValueError("view %s: the loader would not draw: %s" % (v.id, "; ".join(problems)))
    named = {l.get("name"): i for i, l in enumerate(layers) if l.get("name") and "when" not in l}
    patches = []
    for i, layer in enumerate(layers):
        if "when" not in layer:
            continue
        where = "view %s: art layer %d" % (v.id, i)
        if not layer.get("name"):
            raise ValueError("%s: an overlay needs a 'name'" % where)
        when = cond_of(where, layer)
        box = boxes[i]
        keep = [j for j, l in enumerate(layers) if "when" not in l or j == i]
        replaces = layer.get("replaces", [])
        for gone in [replaces] if isinstance(replaces, str) else replaces:
            if gone not in named:
                raise ValueError("%s: replaces %r, which the picture does not draw" % (where, gone))
            box = box.union(boxes[named[gone]])
            keep.remove(named[gone])
        x0, y0 = max(0, int(box.x) - 1), max(0, int(box.y) - 1)
        x1, y1 = min(W, int(box.right) + 2), min(H, int(box.bottom) + 2)
        patches.append((layer["name"], when, svgkit.Box(x0, y0, x1 - x0, y1 - y0), keep))
    return svg, dict(sheet.boxes), (layers, boxes, patches)


def overlays(m: Model, pics: dict) -> list[Overlay]:
    """Every overlay of every view, in the order of the views on the canvas."""
    return [o for v in m.in_grid_order() if v.id in pics for o in pics[v.id].overlays]


def pictures(m: Model, root: pathlib.Path = ROOT) -> tuple[dict[str, Picture], dict[str, str]]:
    """Every drawn view's Picture, and the SVG files to write (repository path -> text)."""
    lib = _library(root)
    pics: dict[str, Picture] = {}
    files: dict[str, str] = {}
    drawn = {}
    for v in m.in_grid_order():
        if v.art and "draw" in v.art:
            svg, boxes, drawn[v.id] = draw(lib, v)
            path = "%s/%s.svg" % (ART_DIR, v.id)
            files[path] = svg + "\n"
            pics[v.id] = Picture(path[len("content/"):], None, boxes)
    for v in m.in_grid_order():
        if v.art and "crop" in v.art:
            src = pics.get(v.art["crop"])
            if src is None or src.crop:
                raise ValueError("view %s: crop of %r, which is not a drawn view" % (v.id, v.art["crop"]))
            x, y, w, h = v.art["rect"]
            if abs(w / h - W / H) > 0.01:
                raise ValueError("view %s: crop %s is not the view's shape (%d:%d)" % (v.id, v.art["rect"], W, H))
            if x < 0 or y < 0 or x + w > W + 1e-6 or y + h > H + 1e-6:
                raise ValueError("view %s: crop %s reaches outside the picture" % (v.id, v.art["rect"]))
            k = W / w
            boxes = {n: svgkit.Box((b.x - x) * k, (b.y - y) * k, b.w * k, b.h * k)
                     for n, b in src.boxes.items()
                     if b.x >= x - 1 and b.y >= y - 1 and b.right <= x + w + 1 and b.bottom <= y + h + 1}
            pics[v.id] = Picture(src.file, (x, y, w, h), boxes)
    # The overlays: on the drawn view, and on each close-up whose camera sees them.
    for v in m.in_grid_order():
        src = v.art["crop"] if v.art and "crop" in v.art else v.id
        if src not in drawn:
            continue
        layers, boxes, patches = drawn[src]
        x, y, w, h = pics[v.id].crop or (0, 0, W, H)
        k = W / w
        for name, when, patch, keep in patches:
            x0, y0 = max(patch.x, x), max(patch.y, y)
            x1, y1 = min(patch.right, x + w), min(patch.bottom, y + h)
            if x1 - x0 < 1 or y1 - y0 < 1:
                continue
            obj = "Shown_%s_%s" % (v.id, name)
            path = "%s/%s.svg" % (ART_DIR, obj)
            files[path] = _patch_svg(lib, layers, boxes, keep, (x0, y0, x1 - x0, y1 - y0),
                                     m.views[src]) + "\n"
            box = svgkit.Box((x0 - x) * k, (y0 - y) * k, (x1 - x0) * k, (y1 - y0) * k)
            pics[v.id].overlays.append(Overlay(obj, when, box, path[len("content/"):]))
    # Objects of a view drawn as one symbol over a drawn object ("symbol", "on").
    for v in m.in_grid_order():
        for o in v.objects:
            if "symbol" not in o:
                continue
            pic = pics.get(v.id)
            if pic is None or o.get("on") not in pic.boxes:
                raise ValueError("view %s: object %s lies on no drawn object (%r)" % (v.id, o["name"], o.get("on")))
            b = pic.boxes[o["on"]]
            sheet = svgkit.Sheet(lib, round(b.w, 2), round(b.h, 2))
            sheet.place(o["symbol"], size=(round(b.w, 2), round(b.h, 2)))
            path = "%s/%s.svg" % (ART_DIR, o["name"])
            files[path] = sheet.to_svg() + "\n"
    return pics, files
