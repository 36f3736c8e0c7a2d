#!/usr/bin/python3
"""Writes the sprite pictures of the interface, the items and the lock panels.

Reads the symbol libraries tools/art/symbols/{ui,title,items,locks}.svg and the short descriptions
tools/art/sprites/*.json, and writes one flat SVG per picture under
content/art/<group>/ (the group is the description file's name: ui, items,
locks). The output is committed; the game loads it.

A description file maps picture names to descriptions:

  "name": {"size": [w, h], "layers": [layer, ...]}

with layers drawn in order:

  {"symbol": S, "at": [x, y], "scale": k | [kx, ky], "rotate": deg}   placed as svgkit places it
                                                       ("attrs": {"fill": c} paints what it leaves unpainted)
  {"symbol": S, "fit": [x, y, w, h], "rotate": deg}   scaled to fit the box, centred in it
  {"shadow": [cx, cy, rx, ry]}                         a soft contact shadow
  a symbol layer with "shadow": true                   gets a contact shadow under it
  {"text": T, "at": [x, y], "size": s, "fill": c, "anchor": a, "font": f}   outlined lettering,
                                                       named id="text-<T>" so tests can read it
  {"svg": "<rect .../>"}                               raw SVG elements (may <use> symbols)
  {"picture": P}                                       the layers of picture P of the same file

A picture may instead be {"template": T, key: value, ...}: template T of the
file's "templates" with each $key in it replaced by the value ($name is the
picture's own name). Pictures whose name starts with "_" are parts, drawn only
inside other pictures.

Items are written shorter, under "items": each item names its symbol and gets
three pictures from the templates of the same file (its icon for the inventory
slot, its zoom picture, its in-room picture):

  "items": {"matchbox": {"symbol": "matchbox", "angle": -30}}
  "templates": {"icon": {...}, "zoom": {...}, "room": {...}}

where a template is a picture whose layers may say "symbol": "$item" and
"rotate": "$angle" (or "$room_angle"); "kinds": ["icon", "zoom"] limits which
pictures an item gets.

usage: gen_sprites.py [--check]   (run from anywhere; --check fails when the
committed pictures differ from what the descriptions make, or are missing or left over)
"""
import copy
import glob
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import svgkit  # noqa: E402

SYMBOLS = os.path.join(HERE, "symbols")
DESCRIPTIONS = os.path.join(HERE, "sprites")
OUT = os.path.join(ROOT, "content", "art")
SHADOW_GRADIENT = "it_shadow"


class DescriptionError(ValueError):
    pass


def fit_placement(lib, symbol, box, rotate):
    """(at, scale) that fit symbol, turned by rotate, into box (x, y, w, h), centred."""
    probe = svgkit.Sheet(lib, 1, 1)
    b = probe.place(symbol, at=(0, 0), scale=1.0, rotate=rotate)
    x, y, w, h = box
    k = min(w / b.w, h / b.h)
    return (x + (w - b.w * k) / 2 - b.x * k, y + (h - b.h * k) / 2 - b.y * k), k


def shadow(sheet, cx, cy, rx, ry):
    sheet.fragment('<circle cx="0" cy="0" r="1" fill="url(#%s)" transform="translate(%s %s) scale(%s %s)"/>'
                   % (SHADOW_GRADIENT, svgkit.fmt(cx), svgkit.fmt(cy), svgkit.fmt(rx), svgkit.fmt(ry)))


def _picture(sheet, layer, pictures, at, depth):
    if depth > 8 or layer["picture"] not in pictures:
        raise DescriptionError("%s: no picture %r to draw" % (at, layer["picture"]))
    draw(sheet, pictures[layer["picture"]]["layers"], pictures, at, depth + 1)


def _symbol(sheet, layer, pictures, at, depth):
    rotate = layer.get("rotate", 0.0)
    if "fit" in layer:
        pos, scale = fit_placement(sheet.lib, layer["symbol"], layer["fit"], rotate)
    else:
        pos, scale = layer.get("at", (0, 0)), layer.get("scale", 1.0)
    if layer.get("shadow"):
        # a contact shadow under the object, as wide as a share of it
        b = svgkit.Sheet(sheet.lib, 1, 1).place(layer["symbol"], at=pos, scale=scale, rotate=rotate)
        k = layer.get("shadow_width", 0.42)
        shadow(sheet, b.x + b.w / 2, b.bottom - 1, b.w * k, max(3.0, b.h * 0.08))
    sheet.place(layer["symbol"], at=pos, scale=scale, rotate=rotate, opacity=layer.get("opacity"),
                **layer.get("attrs", {}))


def _shadow(sheet, layer, pictures, at, depth):
    cx, cy, rx, ry = layer["shadow"]
    shadow(sheet, cx, cy, rx, ry)


def _text(sheet, layer, pictures, at, depth):
    # lettering is named text-<T> (once per picture), so a test can tell what it says
    name = "text-" + layer["text"]
    sheet.text(layer["text"], at=layer["at"], size=layer["size"], anchor=layer.get("anchor", "middle"),
               font_name=layer.get("font", svgkit.DEFAULT_FONT), fill=layer.get("fill", "#000"),
               spacing=layer.get("spacing", 0.0), name=None if name in sheet.boxes else name,
               **layer.get("attrs", {}))


def _svg(sheet, layer, pictures, at, depth):
    sheet.fragment(layer["svg"])


# The kinds of layer, by the key that names them (looked up in this order).
LAYERS = [("picture", _picture), ("symbol", _symbol), ("shadow", _shadow), ("text", _text), ("svg", _svg)]


def draw(sheet, layers, pictures, where, depth=0):
    for i, layer in enumerate(layers):
        at = "%s, layer %d" % (where, i)
        kind = next((fn for key, fn in LAYERS if key in layer), None)
        if kind is None:
            raise DescriptionError("%s: a layer needs one of %s" % (at, ", ".join(k for k, _ in LAYERS)))
        try:
            kind(sheet, layer, pictures, at, depth)
        except svgkit.SvgKitError as e:
            raise DescriptionError("%s: %s" % (at, e)) from e


def substitute(value, item):
    if isinstance(value, str) and "$" in value:
        if value.startswith("$") and value[1:] in item:
            return item[value[1:]]  # a whole value: keeps its type (a number, a list)

        def one(m):
            if m.group(1) not in item:
                raise DescriptionError("template wants %r, has %s" % (m.group(1), sorted(item)))
            return str(item[m.group(1)])
        return re.sub(r"\$([A-Za-z_][A-Za-z0-9_]*)", one, value)
    if isinstance(value, list):
        return [substitute(v, item) for v in value]
    if isinstance(value, dict):
        return {k: substitute(v, item) for k, v in value.items()}
    return value


def expand_items(desc, where):
    """The pictures of a file: its own, plus each item's icon, zoom and room pictures."""
    templates = desc.get("templates", {})
    pictures = {}
    for name, pic in desc.get("pictures", {}).items():
        if "template" in pic:
            # a picture made from a template: its other keys fill the template's $names
            if pic["template"] not in templates:
                raise DescriptionError("%s: %s: no template %r" % (where, name, pic["template"]))
            pic = substitute(copy.deepcopy(templates[pic["template"]]), dict(pic, name=name))
        pictures[name] = pic
    for name, item in desc.get("items", {}).items():
        item = dict(item)
        item.setdefault("angle", 0.0)
        item.setdefault("room_angle", item["angle"])
        item["item"] = item["symbol"]
        for kind in item.get("kinds", ["icon", "zoom", "room"]):
            template = templates[kind]
            out = "%s_%s" % (name, kind)
            if out in pictures:
                raise DescriptionError("%s: picture %s is described twice" % (where, out))
            pictures[out] = substitute(copy.deepcopy(template), item)
            for extra in item.get(kind + "_layers", []):
                pictures[out]["layers"].append(extra)
    return pictures


# The symbol libraries of these pictures (other libraries in the folder belong to other pictures).
LIBRARIES = ["ui.svg", "title.svg", "items.svg", "locks.svg",
             "sprites_garden.svg", "sprites_upstairs.svg", "sprites_bonus.svg"]


def library():
    return svgkit.Library(*[os.path.join(SYMBOLS, f) for f in LIBRARIES if os.path.exists(os.path.join(SYMBOLS, f))])


def build_all():
    """{relative output path: svg text} for every described picture."""
    lib = library()
    out = {}
    for path in sorted(glob.glob(os.path.join(DESCRIPTIONS, "*.json"))):
        group = os.path.splitext(os.path.basename(path))[0]
        where = os.path.relpath(path, ROOT)
        with open(path) as f:
            desc = json.load(f)
        pictures = expand_items(desc, where)
        for name, pic in sorted(pictures.items()):
            if name.startswith("_"):
                continue  # a part drawn only inside other pictures
            w, h = pic["size"]
            sheet = svgkit.Sheet(lib, w, h, pic.get("view_box"))
            draw(sheet, pic["layers"], pictures, "%s: %s" % (where, name))
            svg = sheet.to_svg()
            problems = svgkit.check(svg)
            if problems:
                raise DescriptionError("%s: %s: %s" % (where, name, "; ".join(problems)))
            out["%s/%s.svg" % (group, name)] = svg
    return out


def main(argv):
    check = "--check" in argv[1:]
    try:
        pictures = build_all()
    except (DescriptionError, svgkit.SvgKitError) as e:
        print("gen_sprites: %s" % e, file=sys.stderr)
        return 2
    groups = sorted({p.split("/")[0] for p in pictures})
    committed = set()
    for g in groups:
        for p in glob.glob(os.path.join(OUT, g, "*.svg")):
            committed.add(os.path.relpath(p, OUT).replace(os.sep, "/"))
    stale = []
    for rel, svg in sorted(pictures.items()):
        path = os.path.join(OUT, rel)
        old = None
        if os.path.exists(path):
            with open(path) as f:
                old = f.read()
        if old != svg:
            stale.append(rel)
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(svg)
    extra = sorted(committed - set(pictures))
    if check:
        for rel in stale:
            print("stale: content/art/%s (run tools/art/gen_sprites.py)" % rel, file=sys.stderr)
        for rel in extra:
            print("left over: content/art/%s (no description makes it)" % rel, file=sys.stderr)
        return 1 if stale or extra else 0
    for rel in extra:
        os.remove(os.path.join(OUT, rel))
    print("gen_sprites: %d pictures, %d written, %d removed" % (len(pictures), len(stale), len(extra)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
