#!/usr/bin/python3
"""svgkit: flat SVG pictures from a library of our own symbols.

The game draws SVG with SDL2_image's small loader, which has no <use>/<symbol>,
no <text>, no clipPath, mask, filter or pattern, and reads bounding-box gradient
coordinates only when written in %. svgkit lets the art be written with symbols
and text anyway and writes the flat form that loader draws:

  * every <use> of a library symbol is inlined as a <g> with a transform;
  * text becomes outlines (fontTools + DejaVu from fonts-dejavu-core);
  * only the gradients a picture uses are copied into its <defs>, with
    bounding-box coordinates rewritten in % (user-unit gradients stay as they are);
  * the bounds of every placement are measured (for hotspot rectangles), so the
    hit areas come from the very shapes that are drawn.

Run with /usr/bin/python3 (Debian's python3-fonttools).

Library files are ordinary SVG: gradients anywhere (usually <defs>), and
<symbol id=... viewBox="x y w h"> elements. Optional symbol attributes:
  data-hit="x y w h"   the tappable box in the symbol's units (else measured);
A shape (or group) with data-role="shade" is drawn but left out of bounds, so a
soft shadow does not widen a hit area.

API (stable):

    lib = Library("tools/art/symbols/ui.svg", "tools/art/symbols/items.svg")
    sheet = Sheet(lib, 66, 66)                      # width, height[, view_box]
    box = sheet.place("key", at=(8, 8), scale=0.5)  # -> Box in user units
    sheet.text("OPEN", at=(33, 60), size=10)        # outlined lettering -> Box
    sheet.fragment('<rect x="0" y="0" width="4" height="4" fill="#000"/>')
    svg_text = sheet.to_svg()
    sheet.boxes["name"]                             # Box of each named placement

    flat, boxes = flatten(svg_text_with_use_and_text, lib)   # hand-written SVG
    problems = check(svg_text)                      # [] when the loader can draw it
    d, width = text_path("12", size=20, x=0, y=0)   # outline path data

Placement convention: `at` is where the symbol's viewBox top-left lands; `scale`
is a number or (sx, sy); `size=(w, h)` scales the viewBox to that box instead;
`rotate` (degrees) turns it about the centre of the placed box.  A <use> in
hand-written SVG follows the same rule: x/y = top-left, width/height = size.
"""
from __future__ import annotations

import copy
import math
import re
import xml.etree.ElementTree as ET
from dataclasses import dataclass

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont

SVG_NS = "http://www.w3.org/2000/svg"
XLINK_NS = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK_NS)

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
DEFAULT_FONT = "DejaVuSans-Bold"

GRADIENTS = ("linearGradient", "radialGradient")
UNSUPPORTED = ("use", "symbol", "text", "tspan", "clipPath", "mask", "filter",
               "pattern", "image", "foreignObject", "marker")
UNSUPPORTED_ATTRS = ("clip-path", "mask", "filter")
SHAPES = ("path", "rect", "circle", "ellipse", "line", "polyline", "polygon")


class SvgKitError(ValueError):
    """A library or picture that cannot be flattened; the message names the part."""


def q(tag: str) -> str:
    return "{%s}%s" % (SVG_NS, tag)


def local(tag) -> str:
    return tag.rsplit("}", 1)[-1] if isinstance(tag, str) else ""


def fmt(v: float) -> str:
    """A number as short SVG text (two decimals at most)."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def nums(s: str) -> list[float]:
    return [float(v) for v in re.findall(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", s or "")]


# ---------------------------------------------------------------------------
# Boxes and transforms

@dataclass(frozen=True)
class Box:
    """An axis-aligned rectangle in user units (y down): top-left x, y and size."""
    x: float
    y: float
    w: float
    h: float

    @property
    def right(self) -> float:
        return self.x + self.w

    @property
    def bottom(self) -> float:
        return self.y + self.h

    def union(self, other: "Box | None") -> "Box":
        if other is None:
            return self
        x0, y0 = min(self.x, other.x), min(self.y, other.y)
        x1, y1 = max(self.right, other.right), max(self.bottom, other.bottom)
        return Box(x0, y0, x1 - x0, y1 - y0)

    def contains(self, other: "Box", slack: float = 0.0) -> bool:
        return (other.x >= self.x - slack and other.y >= self.y - slack and
                other.right <= self.right + slack and other.bottom <= self.bottom + slack)

    def to_pixels(self, view_box, width: float, height: float) -> "Box":
        """This box seen through a camera rectangle `view_box` (x, y, w, h) drawn at width x height."""
        vx, vy, vw, vh = view_box
        kx, ky = width / vw, height / vh
        return Box((self.x - vx) * kx, (self.y - vy) * ky, self.w * kx, self.h * ky)

    def scene_rect(self, width: float, height: float) -> tuple[list[float], list[float]]:
        """(pos, size) in scene units: origin at the centre of a width x height picture, y up."""
        cx = self.x + self.w / 2 - width / 2
        cy = height / 2 - (self.y + self.h / 2)
        return [round(cx, 1), round(cy, 1)], [round(self.w, 1), round(self.h, 1)]

    def rounded(self, nd: int = 2) -> list[float]:
        return [round(self.x, nd), round(self.y, nd), round(self.w, nd), round(self.h, nd)]


IDENTITY = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)


def mul(a, b):
    """a then b applied to points: the matrix a*b (SVG order: parent * child)."""
    a0, a1, a2, a3, a4, a5 = a
    b0, b1, b2, b3, b4, b5 = b
    return (a0 * b0 + a2 * b1, a1 * b0 + a3 * b1,
            a0 * b2 + a2 * b3, a1 * b2 + a3 * b3,
            a0 * b4 + a2 * b5 + a4, a1 * b4 + a3 * b5 + a5)


def parse_transform(s: str | None):
    """An SVG transform list as a 6-tuple matrix (a b c d e f)."""
    m = IDENTITY
    if not s:
        return m
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", s):
        v = nums(args)
        if name == "matrix" and len(v) == 6:
            t = tuple(v)
        elif name == "translate":
            t = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            t = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == "rotate":
            r = math.radians(v[0])
            c, s_ = math.cos(r), math.sin(r)
            t = (c, s_, -s_, c, 0, 0)
            if len(v) == 3:
                t = mul(mul((1, 0, 0, 1, v[1], v[2]), t), (1, 0, 0, 1, -v[1], -v[2]))
        elif name == "skewX":
            t = (1, 0, math.tan(math.radians(v[0])), 1, 0, 0)
        elif name == "skewY":
            t = (1, math.tan(math.radians(v[0])), 0, 1, 0, 0)
        else:
            raise SvgKitError("unknown transform %r" % name)
        m = mul(m, t)
    return m


def matrix_text(m) -> str:
    return "matrix(%s)" % " ".join(fmt(v) if i >= 4 else "%.5g" % v for i, v in enumerate(m))


# ---------------------------------------------------------------------------
# Styles

def style_of(el) -> dict[str, str]:
    """Presentation attributes and style= of one element (style wins)."""
    out = {k: v for k, v in el.attrib.items() if k in ("fill", "stroke", "stroke-width", "display",
                                                         "visibility", "opacity", "fill-opacity")}
    for part in (el.get("style") or "").split(";"):
        if ":" in part:
            k, v = part.split(":", 1)
            out[k.strip()] = v.strip()
    return out


INHERITED = ("fill", "stroke", "stroke-width", "visibility")


def inherit(parent: dict, el) -> dict:
    own = style_of(el)
    st = {k: v for k, v in parent.items() if k in INHERITED}
    st.update(own)
    return st


# ---------------------------------------------------------------------------
# Geometry of shapes

def shape_path(el) -> str | None:
    """Path data of one basic shape (for measuring)."""
    t = local(el.tag)
    f = lambda k, d=0.0: float(el.get(k, d) or d)
    if t == "path":
        return el.get("d")
    if t == "rect":
        x, y, w, h = f("x"), f("y"), f("width"), f("height")
        return "M%g %gH%gV%gH%gZ" % (x, y, x + w, y + h, x)
    if t in ("circle", "ellipse"):
        cx, cy = f("cx"), f("cy")
        rx = f("r") if t == "circle" else f("rx")
        ry = f("r") if t == "circle" else f("ry")
        return "M%g %gA%g %g 0 1 0 %g %gA%g %g 0 1 0 %g %gZ" % (
            cx - rx, cy, rx, ry, cx + rx, cy, rx, ry, cx - rx, cy)
    if t == "line":
        return "M%g %gL%g %g" % (f("x1"), f("y1"), f("x2"), f("y2"))
    if t in ("polyline", "polygon"):
        p = nums(el.get("points"))
        if len(p) < 4:
            return None
        d = "M%g %g" % (p[0], p[1]) + "".join("L%g %g" % (p[i], p[i + 1]) for i in range(2, len(p) - 1, 2))
        return d + ("Z" if t == "polygon" else "")
    return None


def shape_box(d: str, m) -> Box | None:
    pen = BoundsPen(None)
    parse_path(d, TransformPen(pen, m))
    if pen.bounds is None:
        return None
    x0, y0, x1, y1 = pen.bounds
    return Box(x0, y0, x1 - x0, y1 - y0)


def measure(el, m=IDENTITY, style=None) -> Box | None:
    """Bounds of an element tree under matrix m, strokes included, shades and hidden parts left out."""
    style = inherit(style or {"fill": "#000"}, el)
    if el.get("data-role") == "shade" or style.get("display") == "none" or style.get("visibility") == "hidden":
        return None
    if style.get("opacity") not in (None, "") and float(style["opacity"]) == 0:
        return None
    m = mul(m, parse_transform(el.get("transform")))
    t = local(el.tag)
    if t in SHAPES:
        d = shape_path(el)
        if not d:
            return None
        b = shape_box(d, m)
        if b is None:
            return None
        if style.get("stroke", "none") != "none":
            sw = float(nums(style.get("stroke-width", "1"))[0]) / 2
            k = math.sqrt(abs(m[0] * m[3] - m[1] * m[2]))
            b = Box(b.x - sw * k, b.y - sw * k, b.w + 2 * sw * k, b.h + 2 * sw * k)
        elif style.get("fill") == "none":
            return None
        return b
    if t in ("g", "svg", "a"):
        out = None
        for c in el:
            b = measure(c, m, style)
            if b is not None:
                out = b if out is None else out.union(b)
        return out
    return None


# ---------------------------------------------------------------------------
# Text as outlines

_fonts: dict[str, TTFont] = {}


def font(name: str = DEFAULT_FONT) -> TTFont:
    if name not in _fonts:
        try:
            _fonts[name] = TTFont(FONT_DIR + name + ".ttf")
        except OSError as e:
            raise SvgKitError("font %s not found (fonts-dejavu-core)" % name) from e
    return _fonts[name]


def text_width(text: str, size: float, font_name: str = DEFAULT_FONT, spacing: float = 0.0) -> float:
    f = font(font_name)
    cmap, hmtx = f.getBestCmap(), f["hmtx"]
    s = size / f["head"].unitsPerEm
    return sum(hmtx[glyph_name(cmap, c, font_name)][0] * s + spacing for c in text) - (spacing if text else 0)


def glyph_name(cmap, c: str, font_name: str) -> str:
    if ord(c) not in cmap:
        raise SvgKitError("character %r is not in %s" % (c, font_name))
    return cmap[ord(c)]


def text_path(text: str, size: float, x: float = 0.0, y: float = 0.0, anchor: str = "middle",
              font_name: str = DEFAULT_FONT, spacing: float = 0.0) -> tuple[str, float]:
    """Outline of `text` as path data and its advance width; (x, y) is the baseline point
    at the start, middle or end (`anchor`) of the line; `spacing` adds to every advance."""
    f = font(font_name)
    cmap, hmtx, glyphs = f.getBestCmap(), f["hmtx"], f.getGlyphSet()
    s = size / f["head"].unitsPerEm
    width = text_width(text, size, font_name, spacing)
    if anchor not in ("start", "middle", "end"):
        raise SvgKitError("text anchor %r" % anchor)
    pen_x = x - {"start": 0.0, "middle": width / 2, "end": width}[anchor]
    parts = []
    for c in text:
        g = glyph_name(cmap, c, font_name)
        pen = SVGPathPen(glyphs, ntos=fmt)
        glyphs[g].draw(TransformPen(pen, (s, 0, 0, -s, pen_x, y)))
        parts.append(pen.getCommands())
        pen_x += hmtx[g][0] * s + spacing
    return "".join(p for p in parts if p), width


FAMILIES = {"dejavu sans": "DejaVuSans", "sans-serif": "DejaVuSans", "sans": "DejaVuSans",
            "dejavu sans condensed": "DejaVuSansCondensed"}


def text_font(el, style) -> str:
    if el.get("data-font"):
        return el.get("data-font")
    fam = (el.get("font-family") or "sans-serif").split(",")[0].strip().strip("'\"").lower()
    base = FAMILIES.get(fam)
    if base is None:
        raise SvgKitError("font family %r: use DejaVu Sans" % fam)
    bold = (el.get("font-weight") or "") in ("bold", "700", "800", "900")
    italic = (el.get("font-style") or "") in ("italic", "oblique")
    suffix = ("Bold" if bold else "") + ("Oblique" if italic else "")
    return base + ("-" + suffix if suffix else "")


def text_element(el) -> ET.Element:
    """A <text> element as a <path> with the same paint."""
    if len(el):
        raise SvgKitError("<text> with child elements (tspan) is not supported")
    size = float(nums(el.get("font-size", "16"))[0])
    d, _ = text_path(el.text or "", size, float(el.get("x", 0)), float(el.get("y", 0)),
                     el.get("text-anchor", "start"), text_font(el, None),
                     float(el.get("letter-spacing", 0) or 0))
    p = ET.Element(q("path"))
    for k, v in el.attrib.items():
        if k not in ("x", "y", "font-size", "font-family", "font-weight", "font-style",
                     "text-anchor", "letter-spacing", "data-font"):
            p.set(k, v)
    p.set("d", d)
    return p


# ---------------------------------------------------------------------------
# The library

class Library:
    """Symbols and gradients read from one or more SVG files (or strings starting with '<')."""

    def __init__(self, *sources: str):
        self.symbols: dict[str, ET.Element] = {}
        self.gradients: dict[str, ET.Element] = {}
        self.styles: list[ET.Element] = []
        for src in sources:
            self.add(src)

    def add(self, source: str) -> None:
        where = "library string" if source.lstrip().startswith("<") else source
        try:
            root = ET.fromstring(source) if where == "library string" else ET.parse(source).getroot()
        except ET.ParseError as e:
            raise SvgKitError("%s: %s" % (where, e)) from e
        for el in root.iter():
            t, i = local(el.tag), el.get("id")
            if t in ("symbol",) + GRADIENTS:
                if not i:
                    raise SvgKitError("%s: a <%s> without id" % (where, t))
                if i in self.symbols or i in self.gradients:
                    raise SvgKitError("%s: id %r defined twice" % (where, i))
                if t == "symbol":
                    if not el.get("viewBox"):
                        raise SvgKitError("%s: symbol %r has no viewBox" % (where, i))
                    self.symbols[i] = el
                else:
                    self.gradients[i] = el
            elif t == "style":
                self.styles.append(el)

    def symbol(self, name: str) -> ET.Element:
        try:
            return self.symbols[name]
        except KeyError:
            raise SvgKitError("no symbol %r in the library" % name) from None

    def view_box(self, name: str) -> Box:
        return Box(*nums(self.symbol(name).get("viewBox")))

    def hit_box(self, name: str) -> Box | None:
        h = self.symbol(name).get("data-hit")
        return Box(*nums(h)) if h else None


def placement_matrix(vb: Box, at, scale=1.0, size=None, rotate=0.0):
    """The matrix that puts a symbol's viewBox top-left at `at`, scaled, turned about its centre."""
    if size is not None:
        sx, sy = size[0] / vb.w, size[1] / vb.h
    elif isinstance(scale, (tuple, list)):
        sx, sy = scale
    else:
        sx = sy = float(scale)
    m = (1, 0, 0, 1, at[0], at[1])
    if rotate:
        cx, cy = vb.w * sx / 2, vb.h * sy / 2
        m = mul(m, parse_transform("rotate(%r %r %r)" % (rotate, cx, cy)))
    return mul(mul(m, (sx, 0, 0, sy, 0, 0)), (1, 0, 0, 1, -vb.x, -vb.y))


# ---------------------------------------------------------------------------
# Flattening

def _href(el) -> str | None:
    h = el.get("href") or el.get("{%s}href" % XLINK_NS)
    return h[1:] if h and h.startswith("#") else h


class _Flattener:
    def __init__(self, lib: Library | None):
        self.lib = lib or Library()
        self.used: set[str] = set()
        self.depth = 0

    def element(self, el) -> ET.Element | None:
        """A flat copy of el: symbols inlined, text outlined, ids of inlined content dropped."""
        t = local(el.tag)
        if t == "use":
            return self.use(el)
        if t == "text":
            return text_element(el)
        if t in ("defs", "symbol", "title", "desc", "metadata", "style") or t in GRADIENTS:
            return None
        out = ET.Element(el.tag, dict(el.attrib))  # data-role stays until written out
        out.text = None
        for c in el:
            f = self.element(c)
            if f is not None:
                out.append(f)
        return out

    def use(self, el) -> ET.Element:
        name = _href(el)
        sym = self.lib.symbol(name)
        self.depth += 1
        if self.depth > 32:
            raise SvgKitError("symbol %r uses itself" % name)
        vb = Box(*nums(sym.get("viewBox")))
        size = None
        if el.get("width") and el.get("height"):
            size = (float(el.get("width")), float(el.get("height")))
        m = mul(parse_transform(el.get("transform")),
                placement_matrix(vb, (float(el.get("x", 0)), float(el.get("y", 0))), size=size))
        g = ET.Element(q("g"), {"transform": matrix_text(m)})
        for k, v in el.attrib.items():
            if k in ("id", "opacity", "fill", "stroke", "style", "class"):
                g.set(k, v)
        if el.get("data-role"):
            g.set("data-role", el.get("data-role"))
        for c in sym:
            f = self.element(c)
            if f is not None:
                f.attrib.pop("id", None)
                g.append(f)
        self.depth -= 1
        return g

    def gradients_for(self, tree: ET.Element) -> list[ET.Element]:
        """The gradients the tree refers to (and the ones they inherit from), fixed for the loader."""
        want: list[str] = []
        for el in tree.iter():
            for v in list(el.attrib.values()):
                want.extend(re.findall(r"url\(\s*#([^)\s]+)\s*\)", v))
        out, seen = [], set()
        while want:
            i = want.pop(0)
            if i in seen:
                continue
            seen.add(i)
            g = self.lib.gradients.get(i)
            if g is None:
                raise SvgKitError("gradient %r is not in the library" % i)
            out.append(fix_gradient(g))
            base = _href(g)
            if base:
                want.append(base)
        return out


COORDS = ("x1", "y1", "x2", "y2", "cx", "cy", "r")


def fix_gradient(g: ET.Element) -> ET.Element:
    """A copy of gradient g that the loader reads: bounding-box numbers written in %,
    no focal point, pad spread."""
    g = copy.deepcopy(g)
    if g.get("gradientUnits", "objectBoundingBox") == "objectBoundingBox":
        for k in COORDS:
            v = g.get(k)
            if v is not None and not v.strip().endswith("%"):
                g.set(k, fmt(float(v) * 100) + "%")
    for k in ("fx", "fy", "fr", "spreadMethod"):
        g.attrib.pop(k, None)
    h = _href(g)
    if h:
        g.attrib.pop("{%s}href" % XLINK_NS, None)
        g.set("{%s}href" % XLINK_NS, "#" + h)
        g.attrib.pop("href", None)
    return g


def _strip_data(tree: ET.Element) -> None:
    for el in tree.iter():
        for k in [k for k in el.attrib if k.startswith("data-")]:
            del el.attrib[k]


def _boxes(tree: ET.Element) -> dict[str, Box]:
    """Bounds of every element with an id, walking the tree once with accumulated transforms."""
    out: dict[str, Box] = {}

    def walk(el, m, style):
        st = inherit(style, el)
        if el.get("id") and local(el.tag) != "svg":
            b = measure(el, m, style)
            if b is not None:
                out[el.get("id")] = b
        mm = mul(m, parse_transform(el.get("transform")))
        for c in el:
            walk(c, mm, st)

    walk(tree, IDENTITY, {"fill": "#000"})
    return out


def _serialise(root: ET.Element) -> str:
    ET.indent(root, space=" ")
    return ET.tostring(root, encoding="unicode") + "\n"


def flatten(svg_text: str, lib: Library | None = None) -> tuple[str, dict[str, Box]]:
    """A hand-written SVG (may use library symbols, its own <defs> gradients and <text>) as a
    flat SVG the game's loader draws, and the bounds of each element that has an id
    (in the picture's user units)."""
    root = ET.fromstring(svg_text)
    lib2 = Library()
    if lib is not None:
        lib2.symbols.update(lib.symbols)
        lib2.gradients.update(lib.gradients)
        lib2.styles.extend(lib.styles)
    for el in root.iter():
        t = local(el.tag)
        if t in GRADIENTS and el.get("id"):
            lib2.gradients[el.get("id")] = el
        elif t == "symbol" and el.get("id"):
            lib2.symbols[el.get("id")] = el
        elif t == "style":
            lib2.styles.append(el)
    fl = _Flattener(lib2)
    out = ET.Element(q("svg"), {k: v for k, v in root.attrib.items() if not k.startswith("data-")})
    body = [fl.element(c) for c in root]
    body = [b for b in body if b is not None]
    holder = ET.Element(q("g"))
    holder.extend(body)
    boxes = _boxes(holder)
    grads = fl.gradients_for(holder)
    if grads or lib2.styles:
        defs = ET.SubElement(out, q("defs"))
        for s in lib2.styles:
            defs.append(copy.deepcopy(s))
        defs.extend(grads)
    for b in body:
        _strip_data(b)
        out.append(b)
    return _serialise(out), boxes


class Sheet:
    """One picture being put together from placements; to_svg() writes its flat SVG."""

    def __init__(self, lib: Library, width: float, height: float, view_box=None):
        self.lib = lib
        self.width, self.height = width, height
        self.view_box = tuple(view_box) if view_box else (0, 0, width, height)
        self.body: list[ET.Element] = []
        self.boxes: dict[str, Box] = {}
        self._flat = _Flattener(lib)

    def _add(self, el: ET.Element, name: str | None) -> Box | None:
        self.body.append(el)
        b = measure(el)
        if name is not None:
            if name in self.boxes:
                raise SvgKitError("placement %r named twice" % name)
            if b is None:
                raise SvgKitError("placement %r draws nothing" % name)
            self.boxes[name] = b
        return b

    def place(self, symbol: str, at=(0.0, 0.0), scale=1.0, size=None, rotate: float = 0.0,
              name: str | None = None, opacity: float | None = None, **attrs) -> Box:
        """Places a library symbol; its Box is the symbol's data-hit box if it has one,
        else the measured bounds of what it draws (shades left out)."""
        vb = self.lib.view_box(symbol)
        m = placement_matrix(vb, at, scale, size, rotate)
        use = ET.Element(q("use"), {"href": "#" + symbol})
        g = self._flat.use(use)
        g.set("transform", matrix_text(m))
        if name:
            g.set("id", name)
        if opacity is not None:
            g.set("opacity", fmt(opacity))
        for k, v in attrs.items():
            g.set(k.replace("_", "-"), str(v))
        hit = self.lib.hit_box(symbol)
        self.body.append(g)
        if hit is not None:
            corners = [(hit.x, hit.y), (hit.right, hit.y), (hit.x, hit.bottom), (hit.right, hit.bottom)]
            pts = [(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]) for x, y in corners]
            xs, ys = [p[0] for p in pts], [p[1] for p in pts]
            b = Box(min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys))
        else:
            b = measure(g)
            if b is None:
                raise SvgKitError("symbol %r draws nothing" % symbol)
        if name is not None:
            if name in self.boxes:
                raise SvgKitError("placement %r named twice" % name)
            self.boxes[name] = b
        return b

    def text(self, text: str, at, size: float, anchor: str = "middle", font_name: str = DEFAULT_FONT,
             fill: str = "#000", name: str | None = None, spacing: float = 0.0, **attrs) -> Box:
        """Outlined lettering with its baseline point at `at`."""
        d, _ = text_path(text, size, at[0], at[1], anchor, font_name, spacing)
        p = ET.Element(q("path"), {"d": d, "fill": fill})
        if name:
            p.set("id", name)
        for k, v in attrs.items():
            p.set(k.replace("_", "-"), str(v))
        return self._add(p, name)

    def fragment(self, xml: str, name: str | None = None) -> Box | None:
        """Raw SVG elements (may hold <use> of library symbols and <text>), flattened and added."""
        wrap = ET.fromstring('<g xmlns="%s" xmlns:xlink="%s">%s</g>' % (SVG_NS, XLINK_NS, xml))
        g = self._flat.element(wrap)
        if name:
            g.set("id", name)
        if len(g) == 1 and not name and not g.attrib:
            g = g[0]
        return self._add(g, name)

    def to_svg(self) -> str:
        out = ET.Element(q("svg"), {"width": fmt(self.width), "height": fmt(self.height),
                                    "viewBox": " ".join(fmt(v) for v in self.view_box)})
        holder = ET.Element(q("g"))
        holder.extend(copy.deepcopy(self.body))
        grads = self._flat.gradients_for(holder)
        if grads or self.lib.styles:
            defs = ET.SubElement(out, q("defs"))
            for s in self.lib.styles:
                defs.append(copy.deepcopy(s))
            defs.extend(grads)
        for b in holder:
            _strip_data(b)
            out.append(b)
        return _serialise(out)


# ---------------------------------------------------------------------------
# Checking

def check(svg_text: str) -> list[str]:
    """What in this SVG the game's loader would not draw as written ([] when all is fine)."""
    try:
        root = ET.fromstring(svg_text)
    except ET.ParseError as e:
        return ["does not parse: %s" % e]
    problems = []
    if local(root.tag) != "svg":
        problems.append("root element is <%s>, not <svg>" % local(root.tag))
    if not root.get("viewBox"):
        problems.append("no viewBox")
    ids = {el.get("id"): el for el in root.iter() if el.get("id")}
    for el in root.iter():
        t = local(el.tag)
        if t in UNSUPPORTED:
            problems.append("<%s> is not drawn" % t)
        for k in UNSUPPORTED_ATTRS:
            if el.get(k) or k in style_of(el):
                problems.append("%s= on <%s> is not drawn" % (k, t))
        st = style_of(el)
        for k in ("fill", "stroke"):
            for ref in re.findall(r"url\(\s*#([^)\s]+)\s*\)", st.get(k, "")):
                target = ids.get(ref)
                if target is None or local(target.tag) not in GRADIENTS:
                    problems.append("%s=url(#%s) on <%s> names no gradient" % (k, ref, t))
            if k == "fill" and "url(" in st.get("fill", "") and "fill-opacity" in st:
                problems.append("fill-opacity with a gradient fill on <%s> is ignored" % t)
        if t in GRADIENTS:
            if el.get("gradientUnits", "objectBoundingBox") == "objectBoundingBox":
                for k in COORDS:
                    v = el.get(k)
                    if v is not None and not v.strip().endswith("%"):
                        problems.append("gradient %s: %s=%s must be in %%" % (el.get("id"), k, v))
            if el.get("spreadMethod", "pad") != "pad":
                problems.append("gradient %s: spreadMethod %s" % (el.get("id"), el.get("spreadMethod")))
    return problems
