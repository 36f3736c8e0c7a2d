"""Scene data of the views: MoveManager and the view window (10), one cell
per view on the canvas (11-15) and the navigation strip (18)."""
from __future__ import annotations

import art
from model import Model, View, SOUND_CLIPS

TOOL = "tools/content"

# Hotspot slots on a view, cell-local: three across, filled bottom row first,
# below the middle of the picture. Views without a picture of their own place
# their hotspots here.
SLOT_X = [-130, 0, 130]
SLOT_Y = [-215, -150, -85]
HOTSPOT_SIZE = [124, 56]

BACKGROUNDS = {
    "house": ("#b89a6a", "#7a5c3a"),     # tatami and wood
    "garden": ("#6f8f6a", "#e8eef0"),    # green with a snow band
    "upstairs": ("#8c8fa8", "#5a5d78"),  # blue-grey room
    "bonus": ("#9a7aa8", "#5e4466"),     # plum western room
    "unused": ("#4a4a4a", "#333333"),
}


def canvas_cell_pos(v: View) -> list[int]:
    """The cell's place on the canvas: the negative of the canvas position that shows it."""
    return [700 * v.column, -(0 if v.row == 0 else 716 + 600 * (v.row - 1))]


def background_sprite(area):
    wall, floor = BACKGROUNDS[area]
    return {"size": [400, 560], "shapes": [
        {"rect": [-200, -280, 200, 280], "color": wall},
        {"rect": [-200, -280, 200, -40], "color": floor},
        {"line": [-200, -40, 200, -40], "color": "#00000055", "width": 2},
    ]}


def hotspot_label(m: Model, h) -> str:
    return h.label or m.views[h.leads_to].name


def cell_object(m: Model, v: View, pic) -> dict:
    """The view's cell on the canvas. A drawn view shows its picture, with its
    hotspots as invisible areas on the drawn objects they are named for; a
    view not drawn yet keeps the greybox: its caption and labelled buttons."""
    children = []
    if pic is None:
        if v.named:
            text = v.id + ": " + v.says
        elif v.wall:
            text = v.id + ": a wall of the turning rings, reached by no tap in play"
        else:
            text = v.id + ": unused grid cell"
        # The title sits just below the advert banner, which covers the top 50 units of the window.
        children.append({"name": "View_" + v.id + "_Title", "pos": [0, 204], "size": [392, 48], "label": text})
    if pic is None and len(v.hotspots) > len(SLOT_X) * len(SLOT_Y):
        raise ValueError("view %s: more hotspots than slots" % v.id)
    for i, h in enumerate(v.hotspots):
        if pic is None:
            children.append({
                "name": "Hot_" + h.handler,
                "pos": [SLOT_X[i % 3], SLOT_Y[i // 3]],
                "size": HOTSPOT_SIZE,
                "color": "#fff3c8",
                "label": hotspot_label(m, h),
                "button": ["MoveManager." + h.handler],
            })
            continue
        if not h.on:
            raise ValueError("view %s: hotspot %s names no drawn object ('on')" % (v.id, h.handler))
        pos, size = pic.scene_rect(h.on, "view %s: hotspot %s" % (v.id, h.handler))
        children.append({"name": "Hot_" + h.handler, "pos": pos, "size": size,
                         "button": ["MoveManager." + h.handler]})
    if v.snow:
        # The snow falls over the view's picture but behind everything placed
        # on it (items, clue pictures, lock panels), and behind the interface.
        children.insert(0, {"name": "View_" + v.id + "_Snow", "size": [400, 560], "sprite": "rooms_snowfall"})
    sprite = "view_" + v.id if pic else "rooms_bg_" + v.area
    return {"name": "View_" + v.id, "parent": "ViewCanvas", "pos": canvas_cell_pos(v),
            "size": [400, 560], "sprite": sprite, "children": children}


# The advert banner's strip at the top of the screen: the view lies below it.
BANNER_BAND = 50


def banner_band_sprite():
    return {"size": [400, BANNER_BAND], "shapes": [
        {"rect": [-200, -25, 200, 25], "color": "#2a1d14"},
        {"rect": [-200, -25, 200, -21], "color": "#6b4a2c"},
        {"line": [-200, -22, 200, -22], "color": "#c9a640", "width": 1.5},
    ]}


def nav_band_sprite():
    """The wood behind the navigation strip, between the view and the inventory."""
    return {"size": [400, 40], "shapes": [
        {"rect": [-200, -20, 200, 20], "color": "#2a1d14"},
        {"rect": [-200, 16, 200, 20], "color": "#6b4a2c"},
        {"line": [-200, 17, 200, 17], "color": "#c9a640", "width": 1.5},
    ]}


def snow_sprite():
    shapes = []
    for i in range(36):
        x = (i * 97) % 380 - 190
        y = (i * 151) % 540 - 270
        r = 3 + (i % 3)
        shapes.append({"ellipse": [x - r, y - r, x + r, y + r], "color": "#ffffffc0"})
    return {"size": [400, 560], "shapes": shapes}


def rooms_file(m: Model, pics) -> dict:
    fields = {
        "move": "ViewCanvas", "LeftRightBack": "LeftRightBack", "No_Back": "No_Back", "BGM": "BGM",
        "PMove_Go": "PMove_Go", "Pyuki_Go": "Pyuki_Go", "T13OPEN_Go": "T13OPEN_Go", "T13OPEN_Go2": "T13OPEN_Go2",
        # The overlays of the pictures, in the order of the table kShownWhen (shown_rows.inc).
        "Shown_Go": [o.name for o in art.overlays(m, pics)],
    }
    fields.update(SOUND_CLIPS)
    return {
        "comment": "MoveManager and the view window: the canvas of 188 view cells (in 11-15) moves so that one "
                   "cell fills the window; the clips its sound fields name are in 05_clips.json. Written by %s." % TOOL,
        "sprites": dict({"rooms_window": {"size": [400, 560], "shapes": [
                             {"rect": [-200, -280, 200, 280], "color": "#101418"}]},
                         # Pyuki_Go marks the views where snow falls; the flakes
                         # are drawn in each snowy view (View_*_Snow).
                         "rooms_snow": {"size": [400, 560], "shapes": []},
                         "rooms_snowfall": snow_sprite(),
                         "rooms_banner_band": banner_band_sprite(),
                         "rooms_nav_band": nav_band_sprite()},
                        **{"rooms_bg_" + a: background_sprite(a) for a in BACKGROUNDS}),
        "objects": [
            {"name": "MoveManager", "behaviours": {"MoveManager": fields}},
            {"name": "BannerBand", "pos": [0, 400 - BANNER_BAND / 2], "size": [400, BANNER_BAND],
             "sprite": "rooms_banner_band"},
            {"name": "NavBand", "pos": [0, -180], "size": [400, 40], "sprite": "rooms_nav_band"},
            # The views show below the banner: the view window (400 x 560,
            # centred at y 120) is cut at the banner's lower edge.
            {"name": "ViewClip", "pos": [0, 120 - BANNER_BAND / 2], "size": [400, 560 - BANNER_BAND], "clip": True,
             "children": [
                 {"name": "ViewWindow", "pos": [0, BANNER_BAND / 2], "size": [400, 560], "clip": True,
                  "sprite": "rooms_window", "children": [
                      {"name": "ViewCanvas", "size": [0, 0]},
                      {"name": "Pyuki_Go", "pos": [2000, 0], "size": [400, 560], "sprite": "rooms_snow",
                       "button_type": "IgnoreTouch"},
                      {"name": "PMove_Go", "pos": [2000, 312], "size": [120, 40], "label": "PMove_Go (parked)"},
                  ]}]},
            {"name": "BGM", "music": "rooms_bgm"},
        ],
    }


def views_file(m: Model, area: str, pics) -> dict:
    views = m.area_views(area)
    objects = [cell_object(m, v, pics.get(v.id)) for v in views]
    sprites = {"view_" + v.id: pics[v.id].sprite() for v in views if v.id in pics}
    for v in views:
        for o in v.objects:
            o = dict(o, parent="View_" + v.id)
            if "symbol" in o:
                # Drawn over the object it lies on, at that object's place and size.
                pos, size = pics[v.id].scene_rect(o.pop("on"), "view %s: object %s" % (v.id, o["name"]))
                sprite = "view_obj_" + o["name"]
                del o["symbol"]
                sprites[sprite] = {"size": size, "svg": "art/views/%s.svg" % o["name"]}
                o.update(pos=pos, size=size, sprite=sprite)
            objects.append(o)
    for v in views:
        pic = pics.get(v.id)
        for o in pic.overlays if pic else []:
            # What the view shows once a flag is 1 (an opened box), over its picture.
            pos, size = o.scene_rect()
            sprite = "view_obj_" + o.name
            sprites[sprite] = {"size": size, "svg": o.file}
            objects.append({"name": o.name, "parent": "View_" + v.id, "pos": pos, "size": size, "active": False,
                            "sprite": sprite})
    comment = m.areas[area]["scene_comment"]
    out = {"comment": comment + " Written by %s." % TOOL}
    if sprites:
        out["sprites"] = sprites
    out["objects"] = objects
    # Coming into a snowy view, the flakes are seen drifting down.
    snowy = [{"name": "snow_" + v.id, "object": "View_" + v.id + "_Snow", "on": "enter", "seconds": 0.8,
              "self": {"y": [36, 0]}} for v in views if v.snow]
    if snowy:
        out["animations"] = snowy
    return out


def navigation_file(ui) -> dict:
    sprites = {
        "nav_back": ui.bar("mech_back_bar", 120, 56),
        "nav_left": ui.icon("wood", "prev"),
        "nav_right": ui.icon("wood", "next"),
        "nav_wait": ui.bar("mech_wait_bar", 130, 62),
    }
    return {
        "comment": "The navigation strip. Back is always on screen; the turning controls ride in LeftRightBack, "
                   "which sits on screen only on the wall views. No_Back covers the back control while a "
                   "sequence runs. Written by %s." % TOOL,
        "sprites": sprites,
        "objects": [
            {"name": "BackButton", "pos": [0, -170], "size": [120, 56], "sprite": "nav_back",
             "button": ["MoveManager.PushButtonBack"]},
            {"name": "LeftRightBack", "pos": [-500, -170], "size": [400, 60], "children": [
                {"name": "TurnLeft", "pos": [-140, 0], "size": [56, 56], "sprite": "nav_left",
                 "button": ["MoveManager.PushButtonLeft"]},
                {"name": "WallBack", "pos": [0, 0], "size": [120, 56], "sprite": "nav_back",
                 "button": ["MoveManager.PushButtonBack"]},
                {"name": "TurnRight", "pos": [140, 0], "size": [56, 56], "sprite": "nav_right",
                 "button": ["MoveManager.PushButtonRight"]},
            ]},
            {"name": "No_Back", "pos": [0, -170], "size": [130, 62], "active": False, "sprite": "nav_wait",
             "blocks_taps": True},
        ],
    }


FILES = {"house": "11_views_house.json", "garden": "12_views_garden.json", "upstairs": "13_views_upstairs.json",
         "bonus": "14_views_bonus.json", "unused": "15_views_unused.json"}


def scene_files(m: Model, pics, ui) -> dict[str, dict]:
    out = {"10_rooms.json": rooms_file(m, pics)}
    for area, name in FILES.items():
        out[name] = views_file(m, area, pics)
    out["18_navigation.json"] = navigation_file(ui)
    return out
