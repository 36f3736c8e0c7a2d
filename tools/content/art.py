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
has its own, VIGNETTES), or the one its `vignette` names (the bonus area's
back garden is night blue, its room warm). Names are the objects a hotspot
(`on`) or another scene object may be placed on.
"""
from __future__ import annotations

import pathlib
import sys

from model import Model, View

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import svgkit  # noqa: E402

W, H = 400, 560
LIBRARY = ["tools/art/symbols/house.svg", "tools/art/symbols/garden.svg",
           "tools/art/symbols/upstairs.svg", "tools/art/symbols/bonus.svg"]
ART_DIR = "content/art/views"
# The vignette each area's pictures end with, where it is not the house's.
VIGNETTES = {"bonus": "om_vignette"}
LAYER_KEYS = {"symbol", "at", "size", "scale", "rotate", "name", "opacity", "shadow"}


class Picture:
    """One view's picture: the file it is drawn from, its camera rectangle and
    the drawn objects' boxes in the view's own units (400 x 560, y down)."""

    def __init__(self, file: str, crop, boxes: dict[str, svgkit.Box]):
        self.file, self.crop, self.boxes = file, crop, boxes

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


def _library(root: pathlib.Path) -> svgkit.Library:
    return svgkit.Library(*[str(root / p) for p in LIBRARY])


def draw(lib: svgkit.Library, v: View) -> tuple[str, dict[str, svgkit.Box]]:
    sheet = svgkit.Sheet(lib, W, H)
    unknown = set(v.art) - {"draw", "scenery", "overlaps", "vignette"}
    if unknown:
        raise ValueError("view %s: art: unknown keys %s" % (v.id, sorted(unknown)))
    for i, layer in enumerate(v.art["draw"]):
        where = "view %s: art layer %d" % (v.id, i)
        unknown = set(layer) - LAYER_KEYS
        if unknown:
            raise ValueError("%s: unknown keys %s" % (where, sorted(unknown)))
        if "shadow" in layer:
            cx, cy, rx, ry = layer["shadow"]
            sheet.place("shadow", at=(cx - rx, cy - ry), size=(2 * rx, 2 * ry))
            continue
        try:
            sheet.place(layer["symbol"], at=tuple(layer.get("at", (0, 0))), scale=layer.get("scale", 1.0),
                        size=tuple(layer["size"]) if "size" in layer else None, rotate=layer.get("rotate", 0.0),
                        name=layer.get("name"), opacity=layer.get("opacity"))
        except svgkit.SvgKitError as e:
            raise ValueError("%s: %s" % (where, e)) from None
    try:
        sheet.place(v.art.get("vignette", VIGNETTES.get(v.area, "vignette")))
    except svgkit.SvgKitError as e:
        raise ValueError("view %s: vignette: %s" % (v.id, e)) from None
    svg = sheet.to_svg()
    problems = svgkit.check(svg)
    if problems:
        raise ValueError("view %s: the loader would not draw: %s" % (v.id, "; ".join(problems)))
    return svg, dict(sheet.boxes)


def pictures(m: Model, root: pathlib.Path = ROOT) -> tuple[dict[str, Picture], dict[str, str]]:
    """Every drawn view's Picture, and the SVG files to write (repository path -> text)."""
    lib = _library(root)
    pics: dict[str, Picture] = {}
    files: dict[str, str] = {}
    for v in m.in_grid_order():
        if v.art and "draw" in v.art:
            svg, boxes = draw(lib, v)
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
