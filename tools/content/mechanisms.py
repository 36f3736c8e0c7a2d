"""Scene data of the room mechanisms (files 50-56 of content/scenes/GameScene):
the openers bound after their locks' controls, the light, moving door, orb
and tree, the fade overlays and the book, the menu and the hint viewer, the
shortcut, the final doors with the ending and the end screens, and the bonus
panels.

The openers are found from the hand-kept data of the locks and the coin
puzzles: every control inside a lock panel's view (a view with an `opener`
in the model) that runs a ButtonPassManager handler or a coin handler of
ItemManager gets the panel's opener appended, so it runs right after the lock
on the same tap.
"""
import art
import locks
from art import svgkit
from model import Model
from ui import Ui, wrap as ui_wrap

# The pictures of the dialogs, set by scene_files for the files it builds.
UI: Ui | None = None

# ---- Colours of the greybox ------------------------------------------------
PANEL = "#f1e6c8"
INK = "#2a1f17"
BUTTON = "#3d5a45"
BUTTON_RED = "#8c2f2f"
# The clue colours are the colours of the lock buttons they stand for.
TREE_BUTTONS = ["#c8382e", "#f2d43c", "#3560c0"]  # Tika2's buttons 1, 2, 3


def shape(kind, l, b, r, t, color, outline=None, width=None):
    s = {kind: [l, b, r, t], "color": color}
    if outline:
        s["outline"] = outline
    if width:
        s["width"] = width
    return s


def rect(*args, **kw):
    return shape("rect", *args, **kw)


def ellipse(*args, **kw):
    return shape("ellipse", *args, **kw)


def text(t, size, color=INK, box=None):
    s = {"text": t, "size": size, "color": color}
    if box:
        s["box"] = box
    return s


# Sprites drawn for the buttons and panels of the file being built; each file
# takes the ones its objects use.
PENDING = {}


# Animations of the dialogs of the file being built.
ANIMATIONS = []


def take_animations(more=()):
    out = list(more) + ANIMATIONS
    ANIMATIONS.clear()
    return out


def take_sprites(sprites=None):
    out = dict(sprites or {})
    out.update(PENDING)
    PENDING.clear()
    return out


def light(colour):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return 0.299 * r + 0.587 * g + 0.114 * b > 150


def card_sprite(name, size, fill, label, ink=None, text_size=None, outline=None):
    w, h = size[0] / 2, size[1] / 2
    ink = ink or (INK if light(fill) else PANEL)
    outline = outline or ink
    PENDING[name] = {"size": list(size), "shapes": [
        rect(-w, -h, w, h, fill, outline, 2),
        text(label, text_size or min(22, max(14, int(size[1] * 0.4))), ink, [-w + 6, -h, w - 6, h]),
    ]}
    return name


def button(name, pos, size, label, handlers, color=BUTTON, text_size=None, **extra):
    o = {"name": name, "pos": pos, "size": size,
         "sprite": card_sprite("mech_btn_" + name, size, color, label, text_size=text_size), "button": handlers}
    o.update(extra)
    return o


def icon_button(name, pos, face, icon, handlers, size=64, **extra):
    """A drawn button: an icon on a face (green: go on, red: no or close, gold: a reward)."""
    sprite = "mech_btn_" + name  # one sprite per control; the picture is shared
    PENDING[sprite] = UI.icon(face, icon)
    o = {"name": name, "pos": pos, "size": [size, size], "sprite": sprite, "button": handlers}
    o.update(extra)
    return o


def drawn(sprite, picture):
    """A sprite name for a picture of the dialogs, registered for the file being built."""
    PENDING[sprite] = picture
    return sprite


def panel(name, card, size, label, children, note=None):
    """A dialog: a card on a dimmed full screen that takes every tap; `label`
    (what the game asks) lettered across the card's top, `note` below it."""
    PENDING["mech_card_" + card] = UI.card(card, size[0], size[1], label, note=note)
    # Shown, the shade darkens in and the card rises into place.
    ANIMATIONS.append({"name": "shade_" + name, "object": name, "on": "shown", "seconds": 0.3, "ease": "out",
                       "self": {"alpha": [0, 1]}})
    ANIMATIONS.append({"name": "card_" + card, "object": card, "watch": name, "on": "shown", "seconds": 0.3,
                       "ease": "out", "self": {"y": [-24, 0]}})
    return {"name": name, "active": False, "size": [400, 800], "sprite": "mech_shade", "blocks_taps": True,
            "children": [{"name": card, "size": list(size), "sprite": "mech_card_" + card, "blocks_taps": True,
                          "children": children}]}


def mm(*handlers):
    return ["MoveManager." + h for h in handlers]


# ---- 50: openers after their locks ---------------------------------------------
COIN_HANDLERS = ("ItemManager.Push_Coin_", "ItemManager.Push_Coin2_", "ItemManager.Push_Coin3_",
                 "ItemManager.AAPush_Coin4_")


def panel_inputs(other_files):
    """Control name -> the panel view it lies in, for every lock or coin input."""
    found = {}

    def walk(o, view):
        btn = o.get("button", [])
        if view and any(h.startswith("ButtonPassManager.") or h.startswith(COIN_HANDLERS) for h in btn):
            found[o["name"]] = view
        for c in o.get("children", []):
            walk(c, view)

    for data in other_files:
        for o in data.get("objects", []):
            parent = o.get("parent", "")
            walk(o, parent[len("View_"):] if parent.startswith("View_") else None)
    return found


def openers_file(m, other_files):
    inputs = panel_inputs(other_files)
    controls = {}
    missing = []
    for n, panel in sorted((v.opener, v.id) for v in m.views.values() if v.opener):
        names = sorted(c for c, v in inputs.items() if v == panel)
        if not names:
            missing.append(panel)
        for c in names:
            controls[c] = mm(locks.opener_handler(m.locks, n))
    if missing:
        raise ValueError("lock panels without input controls: " + ", ".join(missing))
    return {
        "comment": "Every lock panel's opener, appended to the panel's input controls so that it runs right after the "
                   "lock (or coin puzzle) on the same tap. Written by tools/content from the "
                   "controls of the locks and coin puzzles.",
        "controls": controls,
    }


# ---- 51: light, moving door, orb, tree -----------------------------------------
# The window of MADO: a snowy night behind a wooden storm shutter that slides
# into its pocket on the right in five steps (frame 0 shut, 5 open).
SHUTTER_FRAMES = 6
WOOD = "#8a6a48"
WOOD_DARK = "#6e5238"
WOOD_EDGE = "#5b4636"


def night_shapes(w, h):
    """A snowy night seen through the window, in sprite units (centre origin, y up)."""
    l, b, r, t = -w / 2, -h / 2, w / 2, h / 2
    shapes = [rect(l, b, r, t, "#141e33"),
              rect(l, b, r, b + h * 0.62, "#1c2a47"),
              rect(l, b, r, b + h * 0.38, "#27385b"),
              # the moon and its halo, upper left
              ellipse(l + w * 0.18, t - h * 0.36, l + w * 0.46, t - h * 0.13, "#f4ecc82a"),
              ellipse(l + w * 0.24, t - h * 0.31, l + w * 0.40, t - h * 0.18, "#f4ecc8"),
              # snowy hills and a pine on the right
              ellipse(l - w * 0.5, b - h * 0.2, l + w * 0.7, b + h * 0.28, "#b9c8dc"),
              ellipse(l + w * 0.2, b - h * 0.25, r + w * 0.5, b + h * 0.22, "#dfe8f2"),
              rect(r - w * 0.30, b + h * 0.10, r - w * 0.26, b + h * 0.22, "#3a2a20")]
    for i, (rx, ry) in enumerate(((0.17, 0.07), (0.13, 0.06), (0.09, 0.05))):
        cy = b + h * (0.25 + 0.09 * i)
        shapes.append(ellipse(r - w * 0.28 - w * rx, cy - h * ry, r - w * 0.28 + w * rx, cy + h * ry, "#15283a"))
        shapes.append(ellipse(r - w * 0.28 - w * rx * 0.7, cy + h * ry * 0.2, r - w * 0.28 + w * rx * 0.7,
                              cy + h * ry, "#e8eef6"))
    for i in range(22):
        x = l + ((i * 0.618 + 0.1) % 1) * w
        y = b + h * 0.2 + ((i * 0.377 + (i * i) * 0.071) % 1) * h * 0.78
        d = 1.6 + (i % 3) * 0.8
        shapes.append(ellipse(x - d, y - d, x + d, y + d, "#ffffffd8"))
    # the window's own bars
    shapes += [{"line": [0, b, 0, t], "color": WOOD_EDGE, "width": 5},
               {"line": [l, b + h * 0.55, r, b + h * 0.55], "color": WOOD_EDGE, "width": 5},
               rect(l, b, r, t, "#00000000", INK, 4)]
    return shapes


def shutter_sprite(size, k):
    """Frame k of the shutter over the night: its leading edge at k fifths of the width."""
    w, h = size
    l, b, r, t = -w / 2, -h / 2, w / 2, h / 2
    shapes = night_shapes(w, h)
    edge = l + w * k / (SHUTTER_FRAMES - 1)
    if edge < r:
        shapes.append(rect(edge, b, r, t, WOOD, INK, 2))
        x = edge + w / 10
        while x < r - 2:
            shapes.append({"line": [x, b + 3, x, t - 3], "color": WOOD_DARK, "width": 2})
            x += w / 10
        for y in (t - h * 0.12, b + h * 0.12):
            shapes.append({"line": [edge + 2, y, r - 2, y], "color": WOOD_DARK, "width": 4})
        shapes.append(rect(edge, b, min(r, edge + 7), t, WOOD_EDGE))
        if edge + 24 < r:
            shapes.append(ellipse(edge + 12, -16, edge + 22, 16, "#3a2a20"))
    return {"size": [w, h], "shapes": shapes}


def runs(objects, handler):
    """The name of the first object of `objects` (or their children) whose control runs `handler`."""
    for o in objects:
        if handler in o.get("button", []):
            return o["name"]
        found = runs(o.get("children", []), handler)
        if found:
            return found
    return None


def sequence_animations(m, pics, objects):
    """The timed mechanisms in motion (presentation only: the game's steps and
    their timing stay as they are)."""
    out = [
        # The lamp warms up and cools down between its frames.
        {"name": "light", "object": "Light_Go", "on": "sprite", "seconds": 0.3, "ease": "out",
         "over": {"sprite": "previous", "alpha": [1, 0]}},
        # The tree's lights fade in and out (each frame stands 1 s).
        {"name": "tree", "object": "Tree_Go", "on": "sprite", "seconds": 0.4, "ease": "out",
         "over": {"sprite": "previous", "alpha": [1, 0]}},
    ]
    hollow = runs(objects, "MoveManager.AAAAOrb")
    if hollow:
        # The hollow (whatever control runs the orb) glows while the orb's
        # mechanism wakes (the view changes 1 s later).
        out.append({"name": "orb", "object": hollow, "on": "field", "field": "MoveManager.kakure_In", "value": 1,
                    "seconds": 0.8, "over": {"sprite": "mech_orb_glow", "alpha": [0, 1, 0.6, 1, 0]}})
    # The shutter's edge slides between its frames, one step of 0.2 s each
    # (the frames themselves are 0.2 s apart).
    for k in range(1, SHUTTER_FRAMES):
        a, b = (k - 1) / (SHUTTER_FRAMES - 1), k / (SHUTTER_FRAMES - 1)
        out.append({"name": "shutter_%d" % k, "object": "DoorMove_Go", "on": "sprite", "to": ["mech_shutter_%d" % k],
                    "seconds": 0.2, "over": {"sprite": "previous", "crop": [[a, 0, 1, 1], [b, 0, 1, 1]]}})
    # The stairs' gate (the coin gate's opener shows its open picture): the
    # opening spreads from the middle as the two leaves slide apart.
    if "T13OPEN_Go" in m.views["KAIDAN"].places or any(o.get("name") == "T13OPEN_Go" for o in m.views["KAIDAN"].objects):
        out.append({"name": "stair_gate", "object": "T13OPEN_Go", "on": "shown", "seconds": 0.6, "ease": "in_out",
                    "self": {"crop": [[0.5, 0, 0.5, 1], [0, 0, 1, 1]]}})
    # A solved lock: as the view changes to the opened panel, the shut panel
    # lifts away over it and fades (the opener sets its flag on the tap and
    # shows the opened view 0.18 s later).
    for v in sorted(m.views.values(), key=lambda v: v.id):
        opened = v.id + "OPEN"
        if v.opener and opened in m.views and v.id in pics:
            out.append({"name": "opened_" + v.id, "object": "View_" + opened, "on": "field",
                        "field": "MoveManager.t%dopen" % v.opener, "value": 1, "seconds": 0.55, "ease": "in_out",
                        "over": {"sprite": "view_" + v.id, "y": [0, 0, 40, 110], "alpha": [1, 1, 0.7, 0]}})
    return out


def orb_glow_sprite():
    return {"size": [200, 70], "shapes": [
        ellipse(-70, -30, 70, 30, "#fff2b02a"),
        ellipse(-46, -22, 46, 22, "#fff2b070"),
        ellipse(-24, -14, 24, 14, "#fffbe6d0"),
    ]}
def placed(m, pics, view, name):
    """(pos, size) of a scene object that the model places on a drawn object of `view`."""
    return pics[view].scene_rect(m.views[view].places[name], "view %s: %s" % (view, name))


TREE_BULBS = [(20, 48), (40, 50), (14, 72), (30, 78), (46, 74), (22, 98), (40, 98), (30, 28)]


def tree_frame(name: str, size, colour) -> dict:
    """A frame of the blinking tree: the drawn tree, its lights lit in `colour` (None: dark)."""
    w, h = size
    sheet = svgkit.Sheet(art.library(), w, h, (0, 0, 60, 130))
    sheet.place("gd_little_tree")
    sheet.place("gd_tree_bulbs")
    if colour:
        for x, y in TREE_BULBS:
            sheet.place("gd_glow", at=(x - 9, y - 9), size=(18, 18))
        sheet.fragment("".join('<circle cx="%d" cy="%d" r="4.2" fill="%s" stroke="#141b2c" stroke-width="0.8"/>'
                               % (x, y, colour) for x, y in TREE_BULBS))
    return UI._save(name, sheet)


def sequences_file(m, pics):
    sprites = {
        # The lamp's glass, unlit, lit, and in the colours of the light lock's
        # buttons (orange for the first, blue for the second).
        "mech_light_dark": UI.layered("lamp_dark", 100, 130, "mech_lamp_glass"),
        "mech_light_on": UI.layered("lamp_on", 100, 130, "mech_lamp_glass", "mech_lamp_lit_warm"),
        "mech_light_a": UI.layered("lamp_orange", 100, 130, "mech_lamp_glass", "mech_lamp_lit_orange"),
        "mech_light_b": UI.layered("lamp_blue", 100, 130, "mech_lamp_glass", "mech_lamp_lit_blue"),
        "mech_orb_glow": orb_glow_sprite(),
    }
    # The little tree by the house as the garden draws it, its lights dark or
    # lit in one button's colour.
    tree = placed(m, pics, "NIWA2", "Tree_Go")[1]
    sprites["mech_tree_dark"] = tree_frame("tree_dark", tree, None)
    for b, c in enumerate(TREE_BUTTONS, start=1):
        sprites["mech_tree_lit%d" % b] = tree_frame("tree_lit%d" % b, tree, c)
    door_pos, door_size = placed(m, pics, "MADO", "DoorMove_Go")
    for k in range(SHUTTER_FRAMES):
        sprites["mech_shutter_%d" % k] = shutter_sprite(door_size, k)
    objects = [
        {"name": "Light_Go", "parent": "View_LIGHT", "pos": placed(m, pics, "LIGHT", "Light_Go")[0],
         "size": placed(m, pics, "LIGHT", "Light_Go")[1], "sprite": "mech_light_dark"},
        # The switch is the drawn switch box; the control over it is invisible.
        {"name": "LightSwitch", "parent": "View_LIGHT", "pos": placed(m, pics, "LIGHT", "LightSwitch")[0],
         "size": placed(m, pics, "LIGHT", "LightSwitch")[1], "button": mm("AALight_ON")},
        {"name": "DoorMove_Go", "parent": "View_MADO", "pos": door_pos,
         "sprite": "mech_shutter_0", "size": door_size,
         "button": mm("AButton_Move")},
        {"name": "Tree_Go", "parent": "View_NIWA2", "pos": placed(m, pics, "NIWA2", "Tree_Go")[0],
         "size": placed(m, pics, "NIWA2", "Tree_Go")[1], "sprite": "mech_tree_dark"},
        # The orb's resting place in the hollow, drawn; the control over it is invisible.
        {"name": "OrbHollow", "parent": "View_HEKOMI", "pos": placed(m, pics, "HEKOMI", "OrbHollow")[0],
         "size": placed(m, pics, "HEKOMI", "OrbHollow")[1], "button": mm("AAAAOrb")},
    ]
    return {
        "comment": "The timed mechanisms: the lamp in the alcove flashes the light lock's answer (orange for its "
                   "first button, blue for its second), the window shutter slides open in five frames, the hollow "
                   "in the garden takes the two panel pieces and wakes the tree, whose lit frames (red, yellow, blue "
                   "for the sink buttons 1, 2, 3) spell the last lock's answer. Written by "
                   "tools/content.",
        "sprites": take_sprites(sprites),
        "objects": objects,
        "animations": sequence_animations(m, pics, objects),
        "fields": {"MoveManager": {
            "Light_Go": "Light_Go",
            "Light_Sp": ["mech_light_dark", "mech_light_on", "mech_light_a", "mech_light_b"],
            "DoorMove_Go": "DoorMove_Go",
            "DoorMove_Sp": ["mech_shutter_%d" % k for k in range(6)],
            "Tree_Go": "Tree_Go",
            "Tree_Sp": ["mech_tree_dark", "mech_tree_lit1", "mech_tree_lit2", "mech_tree_lit3"],
        }},
    }


# ---- 52: fades, book -------------------------------------------------------------
BOOK_PAGES = [
    "The house keeps\nits secrets\nbehind paper.",
    "Two bulbs, one\nswitch: watch\nthe lamp blink.",
    "Each coin has\nits place: read\nleft to right.",
    "Two panels fill\nthe hollow; then\nwatch the tree.",
    "The tree blinks\nsix times, then\nit rests.",
    "Red, yellow,\nblue: count\nthe blinks.",
    "Two halves make\na key; two more\na screwdriver.",
    "A candle lights\nthe windows of\nthe doll's house.",
    "The gate opens\nfor the one\nwho holds its key.",
    "Turn back to\nthe first page\nwhen lost.",
]


def book_page(k: int, text: str, w: float, h: float) -> dict:
    """Page k of the book: the open book as the garden draws it, the page's
    words on its left page and the page's number on its right."""
    sheet = svgkit.Sheet(art.library(), w, h)
    sheet.place("gd_book_open", size=(w, h))
    lines = text.split("\n")
    size = h * 0.072
    top = h * 0.5 - size * 1.3 * len(lines) / 2
    for i, line in enumerate(lines):
        sheet.text(line, (w * 0.285, top + size + i * size * 1.3), size, fill=INK)
    sheet.text("%d" % (k + 1), (w * 0.73, h * 0.56), h * 0.16, fill="#6b5a48")
    return UI._save("book_page_%d" % (k + 1), sheet)


def fades_book_file(m, pics):
    sprites = {}
    for prefix in ("mech_fade", "mech_fade2"):
        for k in range(14):
            alpha = round(k / 13 * 255)
            sprites["%s_%02d" % (prefix, k)] = {"size": [400, 560], "shapes": [
                rect(-200, -280, 200, 280, "#000000%02x" % alpha if prefix == "mech_fade" else "#ffffff%02x" % alpha)]}
    # The book lies open on the table by the paper (KAMI): each page is drawn
    # over the drawn book, and the wooden arrows below it turn the pages.
    (bx, by), (bw, bh) = placed(m, pics, "KAMI", "Book1_Go")
    for k, page in enumerate(BOOK_PAGES):
        sprites["mech_book_%d" % k] = book_page(k, page, bw, bh)
    turn_y = round(by - bh / 2 - 26, 1)
    objects = [
        {"name": "Fade_Go", "parent": "ViewWindow", "size": [400, 560], "sprite": "mech_fade_00"},
        {"name": "Fade2_Go", "parent": "ViewWindow", "size": [400, 560], "sprite": "mech_fade2_00"},
        {"name": "Book1_Go", "parent": "View_KAMI", "pos": [bx, by], "size": [bw, bh], "sprite": "mech_book_0"},
        icon_button("BookPrev", [bx - 60, turn_y], "wood", "prev", mm("AAPush_Book1_2"), size=44, parent="View_KAMI"),
        icon_button("BookNext", [bx + 60, turn_y], "wood", "next", mm("AAPush_Book1_1"), size=44, parent="View_KAMI"),
        # The drawn daruma; the control over it is invisible.
        {"name": "DarumaBlink", "parent": "View_DARUMA", "pos": placed(m, pics, "DARUMA", "DarumaBlink")[0],
         "size": placed(m, pics, "DARUMA", "DarumaBlink")[1], "button": mm("AAAFADE2_0")},
    ]
    return {
        "comment": "The overlays of the two fades over the view window (14 frames each: the first to black, the "
                   "second to white; frame 13 hides the view change), and the ten-page book on the sheet of paper. "
                   "The daruma doll runs the second fade. Written by tools/content.",
        "sprites": take_sprites(sprites),
        "objects": objects,
        "fields": {"MoveManager": {
            "Fade_Go": "Fade_Go",
            "Fade_Sp": ["mech_fade_%02d" % k for k in range(14)],
            "Fade2_Go": "Fade2_Go",
            "Fade2_Sp": ["mech_fade2_%02d" % k for k in range(14)],
            "Book1_Go": "Book1_Go",
            "Book1_Sp": ["mech_book_%d" % k for k in range(10)],
        }},
    }


# ---- 53: menu, music, hints ----------------------------------------------------------
# The walkthrough, one hint per page, in the order of play. The hints say
# where each answer is shown, never the answer itself, so that they hold
# whatever the answers in the data are.
HINTS = [
    "Tatami room. Take the matchbox on the low desk and look closer at it: tap the picture twice, "
    "a key bow lies inside. The coffee cup holds a round bulb, the squirrel figure a long bulb.",
    "The squirrel box on the low desk takes the colours of the squirrel's three acorns, left to right. "
    "Inside is a note with the coffee tin's numbers.",
    "The pole by the window has a key blade. Look closer at the key bow, select the blade and tap the "
    "picture: a key. Use it on the shelf's cupboard.",
    "The cake box by the window is pressed in the order of the five small cakes' toppings. The slip "
    "under its lid gives the order of the pole case's symbols.",
    "The hats in the cupboard carry the hat box's numbers: hat 1, 2, 3. Screw both bulbs into the "
    "alcove's lamp and switch it on: orange stands for the light lock's left button, blue for its right.",
    "The pole case holds a card of coins: put the coins into the room's door in the card's order, "
    "left to right.",
    "Garden. Use the matchbox on the candle lock at the garden table: set each colour to its flame. "
    "The drawer behind it holds a token.",
    "The three stone lanterns are the three columns of the stone wall's lamp panel: top window, top "
    "lamp. Behind the panel lie a token and a bit.",
    "A pencil lies at the entrance. Rub the paper on the garden table with it, then press the mailbox "
    "in the colours of the marks.",
    "Put the flower pot's candle into the doll's house: its lit windows are the house panel upstairs. "
    "Fit both panel pieces into the hollow, then tap it and watch the tree blink.",
    "The stairs' coin gate takes the three tokens in the order carved beside it. Upstairs, the flower "
    "panel is set like the flower pot's blossoms.",
    "Behind the stone wall, the plate by the candles gives the cake stand's order. The stand holds a "
    "screwdriver grip: look closer at it, select the bit and tap the picture.",
    "Unscrew the doll's house roof: a striped slip gives the striped lock's numbers. Unscrew the "
    "hanging scroll in the tatami room: behind it are the striped lock and the last lock.",
    "The last lock is pressed as the tree blinks: red, yellow and blue for its three buttons. Select "
    "the house key (on its fox key ring) and tap the garden gate twice.",
    "Bonus area. The chairs, the table, the sofa's cushion, the window and the plant hold items. The "
    "window's panes, the wine bottle's label and the marks behind the plant set the three lamp panels.",
    "The small key opens the cabinet. The orb box takes the two tiles. The garden door takes the four "
    "stones in the order drawn on it.",
    "In the back garden, break the ice with the mallet: a shell. The little house's windows set the "
    "house lock, the footprints the shoe box. The star puzzle takes the shells shown above the fire; "
    "then the gate key opens the final door.",
]
HINT_PAGES = len(HINTS)
MENU_CARD = [300, 360]
# The questions before an advert: the hint question opens over the menu, so its
# card covers the menu's card whole. The advert's watch control (60_ads.json)
# sits at (0, -60), above the decline control.
QUESTION_CARD = [MENU_CARD[0] + 20, MENU_CARD[1] + 20]
QUESTION_DECLINE = [0, -130]


def object_names(other_files):
    names = set()

    def walk(o):
        names.add(o.get("name"))
        for c in o.get("children", []):
            walk(c)

    for data in other_files:
        for o in data.get("objects", []):
            walk(o)
    return names


def menu_hints_file(other_files):
    # The dimmed screen behind every dialog of the mechanisms.
    sprites = {"mech_shade": {"size": [400, 800], "shapes": [rect(-200, -400, 200, 400, "#0000008c")]}}
    for k in range(HINT_PAGES):
        # Tall enough to cover the menu's card behind it, with the paging
        # controls on its lower edge.
        sprites["mech_hint_%02d" % k] = UI.page("hint_%02d" % (k + 1), 380, 540, "Walkthrough",
                                                "Hint %d of %d" % (k + 1, HINT_PAGES), HINTS[k])
    objects = [
        # The top right corner, in the banner's strip beside the banner (320
        # units wide, centred), clear of it and of the view below.
        icon_button("MenuButton", [181, 375], "wood", "menu", mm("AAAAMenu_open"), size=38),
        # The menu: the hints (a bulb), the music switch (a note, with its state
        # beside it) and close.
        panel("Menu_Go", "MenuPanel", MENU_CARD, None, [
            icon_button("MenuHints", [0, 70], "gold", "hint", mm("AAAAKouryaku_Check"), size=84),
            icon_button("MenuMusic", [-75, -30], "green", "music", mm("AAAABGM_ONOFF"), size=72),
            {"name": "BGMON_Go", "pos": [5, -30], "size": [56, 56],
             "sprite": drawn("mech_sound_on", UI.icon("wood", "sound_on"))},
            {"name": "BGMOFF_Go", "pos": [5, -30], "size": [56, 56], "active": False,
             "sprite": drawn("mech_sound_off", UI.icon("wood", "sound_off"))},
            icon_button("MenuClose", [0, -130], "red", "close", mm("AAAAMenu_close")),
        ]),
        panel("KouryakuCheck_Go", "KouryakuCheckPanel", QUESTION_CARD, "Watch a short advert to unlock the hints?", [
            icon_button("KouryakuDecline", QUESTION_DECLINE, "red", "close", mm("AAAAKouryaku_Minai")),
        ], note="The walkthrough has a page for every step of the house, its garden and the bonus area. "
                "Once unlocked, it stays open while you play."),
        {"name": "Kouryaku_Go", "active": False, "pos": [0, 30], "sprite": "mech_hint_00", "blocks_taps": True,
         "children": [
             icon_button("KouryakuPageButton1_Go", [-120, -225], "green", "prev", mm("AAAAKouryakuPage1"),
                         size=56, active=False),
             icon_button("KouryakuPageButton2_Go", [120, -225], "green", "next", mm("AAAAKouryakuPage2"), size=56),
             icon_button("KouryakuClose", [0, -225], "red", "close", mm("AAAAKouryaku_Close"), size=56),
         ]},
    ]
    # The advert's watch control is drawn here; 60_ads.json places it.
    UI.watch_button()
    # The advert's watch control on the question panel also unlocks the hints
    # on the same tap, whether or not the advert is then watched to its end.
    controls = {"KouryakuWatchAd": mm("AAAAKouryaku_Miru")} if "KouryakuWatchAd" in object_names(other_files) else {}
    animations = take_animations([
        # A tap that does nothing while an item is selected: the selected
        # icon and its frame give a short shake (no sound).
        {"name": "selected_shake", "object": "Item_Flame", "on": "missed_tap", "seconds": 0.3,
         "self": {"x": [0, -6, 6, -5, 5, -2, 0]},
         "with": ["Item%d_Icon" % i for i in range(1, 11)]},
        {"name": "hint_viewer", "object": "Kouryaku_Go", "on": "shown", "seconds": 0.3, "ease": "out",
         "self": {"y": [-24, 0]}},
    ])
    return {
        "comment": "The in-game menu (its button sits in the top right corner) with the music switch "
                   "and the hint button, the question before the hints (the advert's watch control, "
                   "KouryakuWatchAd, goes on KouryakuCheckPanel at (0, -60)) and the hint viewer with its 17 pages "
                   "of walkthrough. Written by tools/content.",
        "sprites": take_sprites(sprites),
        "objects": objects,
        "animations": animations,
        "fields": {"MoveManager": {
            "Menu_Go": "Menu_Go",
            "BGMON_Go": "BGMON_Go",
            "BGMOFF_Go": "BGMOFF_Go",
            "KouryakuCheck_Go": "KouryakuCheck_Go",
            "Kouryaku_Go": "Kouryaku_Go",
            "Kouryaku_Sp": ["mech_hint_%02d" % k for k in range(HINT_PAGES)],
            "KouryakuPageButton1_Go": "KouryakuPageButton1_Go",
            "KouryakuPageButton2_Go": "KouryakuPageButton2_Go",
        }},
        "controls": controls,
    }


# ---- 54: shortcut ------------------------------------------------------------------
SHORTCUT_TAPS = 5


def shortcut_file():
    # Four invisible controls in the corners of the first view, tapped clockwise
    # from the top left: on the bare ceiling just below the advert banner and
    # on the bare floor, clear of everything the room lets the player tap.
    corners = [(-180, 213), (180, 213), (180, -263), (-180, -263)]
    objects = [{"name": "ShortCorner%d" % (i + 1), "parent": "View_MAE", "pos": list(p), "size": [40, 34],
                "button": mm("AAAAShort%d" % (i + 1))} for i, p in enumerate(corners)]
    objects.append(panel("Short_Go", "ShortPanel", [320, 300], "Shortcut: open the room's door and take the gate key?", [
        icon_button("ShortOk", [-60, -90], "green", "check", mm("AAAAShortOk", "AAAAShortModori")),
        icon_button("ShortBack", [60, -90], "red", "close", mm("AAAAShortModori")),
    ]))
    return {
        "comment": "The hidden shortcut: %d taps on each corner of the first view, clockwise from the top left, "
                   "then one more on the last corner. Accepting also closes the panel. Written by "
                   "tools/content." % SHORTCUT_TAPS,
        "sprites": take_sprites(),
        "objects": objects,
        "animations": take_animations(),
        "fields": {"MoveManager": {"Short_Go": "Short_Go", "ShortTapCount": SHORTCUT_TAPS}},
    }


# ---- 55: final doors, ending, end screens --------------------------------------------
def area_picture(name, symbol, w, h, lines=(), sizes=(), tops=(), fills=()):
    """A picture of the dialogs drawn from an area's symbols (tools/art/symbols/,
    as the views are), with lines of lettering over it."""
    sheet = svgkit.Sheet(art._library(art.ROOT), w, h)
    sheet.place(symbol, size=(w, h))
    for line, size, top, fill in zip(lines, sizes, tops, fills):
        UI.lettering(sheet, ui_wrap(line, size, w - 40), size, top, fill=fill)
    return UI._save(name, sheet)


# Where the end screens lie (logical units, y up), fitted to the ending
# picture (ui.py: Ui.ending): the ribbon between the moon and the words, the
# panel below the gate.
END_RIBBON_Y = 260
END_PANEL = [380, 200]
END_PANEL_Y = -297


def ending_file(m: Model, pics):
    # The bonus area's way out lies in the doorway drawn on its view; the
    # picture under it is the door swung open on the snowy night.
    door_pos, door_size = placed(m, pics, "OMDOOR", "BonusDoor")
    sprites = {
        "mech_black": {"size": [400, 800], "shapes": [rect(-200, -400, 200, 400, "#000000")]},
        "mech_end_screen": UI.end_panel(),
        "mech_clear": UI.ending(),
        "mech_congratulation": UI.ribbon("congratulation", "Congratulations!"),
        "mech_bonus_door": area_picture("bonus_door", "om_door_leaf", *door_size),
        "mech_bonus_door_open": area_picture("bonus_door_open", "om_door_leaf_open", *door_size),
        "mech_clear_bonus": area_picture(
            "ending_bonus", "om_ending", 400, 800,
            ["You escaped again!", "The last door opens onto the snow, and the night is yours."],
            [34, 18], [196, 660], ["#fff6c8", "#1d2b3a"]),
    }
    # The end panel lies over the snowy path below the open gate (the bottom
    # quarter of the screen): the thanks across its top, its buttons in one row.
    end_buttons = [
        icon_button("EndTitle", [-120, -28], "green", "home", mm("AAPush_Another"), size=76),
        icon_button("EndReview", [120, -28], "gold", "star", mm("AAPush_Review"), size=76),
    ]
    end_buttons2 = [dict(b, name=b["name"] + "2", pos=[b["pos"][0] // 2, b["pos"][1]]) for b in end_buttons]
    objects = [
        # The garden gate is drawn shut in its view (its open picture is the
        # view's object GateOpen_Go); the control over it is invisible.
        {"name": "HouseGate", "parent": "View_MON", "pos": placed(m, pics, "MON", "HouseGate")[0],
         "size": placed(m, pics, "MON", "HouseGate")[1], "button": mm("AApushButton_Door")},
        {"name": "BonusDoor", "parent": "View_OMDOOR", "pos": door_pos, "sprite": "mech_bonus_door", "size": door_size,
         "button": mm("AAAApushButton_Door2"), "children": [
             # The door swung open, for the opening at the ending.
             {"name": "BonusDoorOpen", "active": False, "size": door_size, "sprite": "mech_bonus_door_open"}]},
        {"name": "Clear_fadeout", "active": False, "sprite": "mech_black", "color": [1, 1, 1, 0], "blocks_taps": True,
         "behaviours": {"fadeout": {"fadetime": 4.5}}},
        {"name": "EndingStage", "pos": [-500, 0], "children": [
            {"name": "Title_Clear", "sprite": "mech_clear", "blocks_taps": True},
            # The bonus area's own closing picture, shown in its place in bonus mode.
            {"name": "Title_Clear2", "sprite": "mech_clear_bonus", "blocks_taps": True},
        ]},
        {"name": "Clear_fadein", "active": False, "sprite": "mech_black", "behaviours": {"fadein": {"fadetime": 3.0}}},
        {"name": "Congratulation", "active": False, "pos": [0, END_RIBBON_Y], "sprite": "mech_congratulation"},
        {"name": "OPENURL_Gamen", "active": False, "pos": [0, END_PANEL_Y], "size": END_PANEL,
         "sprite": "mech_end_screen", "blocks_taps": True, "children": [
             {"name": "EndThanks", "pos": [0, 62], "size": [340, 44],
              "sprite": drawn("mech_end_thanks", UI.words("end_thanks", 340, 44, "Thank you for playing!", 24))},
             icon_button("EndBonus", [0, -28], "red", "bonus", mm("AAAAOmkCheck"), size=88),
         ] + end_buttons},
        {"name": "OPENURL_Gamen2", "active": False, "pos": [0, END_PANEL_Y], "size": END_PANEL,
         "sprite": "mech_end_screen", "blocks_taps": True, "children": [
             {"name": "EndThanks2", "pos": [0, 62], "size": [340, 44],
              "sprite": drawn("mech_end_thanks2", UI.words("end_thanks2", 340, 44,
                                                           "You finished the bonus area too!", 19))},
         ] + end_buttons2},
    ]
    animations = [
        # The final doors open as the screen begins to darken, and stay open:
        # the garden gate's open picture (its view's GateOpen_Go) spreads from
        # the middle over the shut gate drawn in the view, as its wings part;
        # the bonus door slides into its wall, baring the doorway drawn behind.
        {"name": "gate_opens", "object": "HouseGate", "watch": "Clear_fadeout", "on": "shown", "hold": True,
         "seconds": 0.8, "ease": "in_out",
         "over": {"sprite": "view_obj_GateOpen_Go", "crop": [[0.5, 0, 0.5, 1], [0, 0, 1, 1]]}},
        {"name": "bonus_door_opens", "object": "BonusDoor", "watch": "Clear_fadeout", "on": "shown", "hold": True,
         "seconds": 0.8, "ease": "in_out", "self": {"x": [0, -door_size[0]], "crop": [[0, 0, 1, 1], [0, 0, 0, 1]]}},
        # The congratulation drops in, the end panel rises into place.
        {"name": "congratulation", "object": "Congratulation", "on": "shown", "seconds": 0.5, "ease": "out",
         "self": {"y": [30, 0], "alpha": [0, 1]}},
        {"name": "end_panel", "object": "OPENURL_Gamen", "on": "shown", "seconds": 0.5, "ease": "out",
         "self": {"y": [-220, 0]}},
        {"name": "end_panel2", "object": "OPENURL_Gamen2", "on": "shown", "seconds": 0.5, "ease": "out",
         "self": {"y": [-220, 0]}},
    ]
    return {
        "comment": "The final doors (the garden gate of the house, the exit of the bonus area) and the ending: the "
                   "screen darkens over 4.5 s, the clear picture (the bonus area's own, Title_Clear2, in bonus mode) is moved in "
                   "from the left and brightens over 3 s, "
                   "the congratulation and then the end screen follow (the second end screen in bonus mode). "
                   "Written by tools/content.",
        "sprites": take_sprites(sprites),
        "objects": objects,
        "animations": animations,
        "fields": {"MoveManager": {
            "Clear_fadeout": "Clear_fadeout",
            "Clear_fadein": "Clear_fadein",
            "Title_Clear": "Title_Clear",
            "Title_Clear2": "Title_Clear2",
            "Congratulation": "Congratulation",
            "OPENURL_Gamen": "OPENURL_Gamen",
            "OPENURL_Gamen2": "OPENURL_Gamen2",
        }},
    }


# ---- 56: bonus ------------------------------------------------------------------------
def bonus_file():
    objects = [
        panel("OmkCheck_Go", "OmkCheckPanel", QUESTION_CARD, "Watch a short advert to play the bonus area?", [
            icon_button("OmkDecline", QUESTION_DECLINE, "red", "close", mm("AAAAOmkMiss")),
        ], note="A western house with rooms, items and locks of its own, and a door of its own to escape by."),
        {"name": "OmkFade_Go", "active": False, "size": [400, 800], "blocks_taps": True,
         "sprite": drawn("mech_omk_fade", UI.words("omk_fade", 400, 800, "Into the bonus area...", 26,
                                                   back="#000000"))},
    ]
    return {
        "comment": "The question before the bonus area (the advert's watch control, OmkWatchAd, goes on "
                   "OmkCheckPanel at (0, -60)) and the overlay shown until the scene reloads in bonus mode. "
                   "Written by tools/content.",
        "sprites": take_sprites(),
        "objects": objects,
        "animations": take_animations([
            {"name": "into_the_bonus", "object": "OmkFade_Go", "on": "shown", "seconds": 0.5, "self": {"alpha": [0, 1]}}]),
        "fields": {"MoveManager": {"OmkCheck_Go": "OmkCheck_Go", "OmkFade_Go": "OmkFade_Go"}},
    }


# ---- the clips of the mechanisms -----------------------------------------------------
# MoveManager's clip fields of the mechanisms; each names the clip "mech_<field>"
# of 05_clips.json.
CLIP_FIELDS = ("unlock", "get", "push1", "push2", "lastunlock", "book_Oto", "Gi_Oto", "Kusa_Oto", "Kan_Oto",
               "Kami_Oto", "Kisimi_Oto", "Hineri_Oto")


FILES = ("50_openers.json", "51_sequences.json", "52_fades_book.json", "53_menu_hints.json",
         "54_shortcut.json", "55_doors_ending.json", "56_bonus.json")


def scene_files(m: Model, pics, ui: Ui, other_files) -> dict:
    """The files 50-56, from the model and the hand-kept scene files."""
    global UI
    UI = ui
    files = {
        "50_openers.json": openers_file(m, other_files),
        "51_sequences.json": sequences_file(m, pics),
        "52_fades_book.json": fades_book_file(m, pics),
        "53_menu_hints.json": menu_hints_file(other_files),
        "54_shortcut.json": shortcut_file(),
        "55_doors_ending.json": ending_file(m, pics),
        "56_bonus.json": bonus_file(),
    }
    # The clip fields go with the first file that sets MoveManager's fields.
    for field in CLIP_FIELDS:
        files["51_sequences.json"]["fields"]["MoveManager"][field] = "mech_" + field
    return files, UI.files
