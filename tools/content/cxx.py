"""The tables the C++ code of the views compiles in: the view grid and the
snowy views, the wall rings and the back rules, the hotspot rows. Written as
.inc files that the rooms headers include where the table stands."""
from __future__ import annotations

import names
from model import Model

BANNER = "// Written by tools/content from its view descriptions (tools/content/views/*.json); do not edit.\n"


def q(s):
    return '"%s"' % s


def view_data(m: Model) -> str:
    lines = [BANNER,
             "// The grid, one line per column, rows 0..8. \"\" marks an empty cell. Ids of the",
             "// form \"N_M\" are grid cells that no operation selects.",
             "inline constexpr std::array<std::array<std::string_view, kRows>, kColumns> kViewGrid{{"]
    for col in m.grid():
        lines.append("    {" + ", ".join(q(v) for v in col) + "},")
    lines.append("}};")
    snow = [v.id for v in m.in_grid_order() if v.snow]
    lines += ["", "// The views that snow falls over (Pyuki_Go is shown on them).",
              "inline constexpr std::array<std::string_view, %d> kSnowViews{%s};" % (len(snow), ", ".join(map(q, snow)))]
    return "\n".join(lines) + "\n"


def back_rules(m: Model) -> str:
    rings = m.wall_rings()
    lines = [BANNER, "// Turning: the two rings of four walls, in turn-right order.",
             "inline constexpr std::array<std::array<std::string_view, 4>, %d> kWallRings{{" % len(rings)]
    lines += ["    {" + ", ".join(map(q, r)) + "}," for r in rings]
    lines += ["}};", ""]
    groups: dict[tuple, list[str]] = {}
    for v in m.in_grid_order():
        b = v.back
        if b:
            groups.setdefault((b.kind, b.to, b.otherwise, b.flag, b.sound), []).append(v.id)
    lines.append("using BK = BackRule::Kind;")
    lines.append("inline constexpr auto kBackRules = std::to_array<BackRule>({")
    for (kind, to, otherwise, flag, sound), views in groups.items():
        for i in range(0, len(views), 9):
            part = "{" + ", ".join(map(q, views[i:i + 9])) + "}"
            if kind == "parent":
                lines.append("    {BK::Parent, %s, {}, {}, nullptr, %s}," % (q(to), part))
            elif kind == "flag":
                lines.append("    {BK::ByFlag, %s, %s, %s, nullptr, %s}," % (q(to), q(otherwise), names.move_int(flag), part))
            else:
                lines.append("    {BK::Fade, {}, {}, {}, &Rooms::%s, %s}," % (names.move_field(sound), part))
    lines.append("});")
    return "\n".join(lines) + "\n"


def hotspot_row(h) -> str:
    sound = "&M::" + names.move_field(h.sound) if h.sound else "nullptr"
    c = h.cond
    if c is None and h.go:
        return "plain(%s, %s%s)" % (q(h.handler), q(h.go), ", " + sound if h.sound else "")
    if c is None and h.fade:
        return "Hotspot{%s, S::Always, {}, nullptr, 1, {A::Fade, {}, &M::%s}, {}, %s}" % (
            q(h.handler), names.move_field(h.fade), "true" if h.display else "false")
    if c.owner == "orb":
        return "Hotspot{%s, S::OrbPanels, {}, nullptr, 1, {A::Go, %s, %s}, {}, true}" % (q(h.handler), q(h.go), sound)
    if c.owner == "ItemManager":
        before = "{A::Go, %s, nullptr}" % q(h.otherwise) if h.otherwise else "{}"
        return "item(%s, &I::%s, {A::Go, %s, %s}, %s)" % (q(h.handler), names.item_field(c.field), q(h.go), sound,
                                                         before)
    if c.want == 0:
        return "untilOpen(%s, %s, %s)" % (q(h.handler), names.move_int(c.field), q(h.go))
    if h.fade:
        return "fadeDoor(%s, %s, &M::%s, %s)" % (q(h.handler), names.move_int(c.field), names.move_field(h.fade),
                                                  q(h.otherwise))
    return "panel(%s, %s, %s, %s%s)" % (q(h.handler), names.move_int(c.field), q(h.go), q(h.otherwise),
                                             ", " + sound if h.sound else "")


def hotspot_rows(m: Model) -> str:
    hs = m.hotspots()
    lines = [BANNER, "// One row per hotspot handler, grouped by the view whose picture holds it.",
             "inline constexpr auto kHotspots = [] {", "  using namespace hotspot_rows;",
             "  return std::to_array<Hotspot>({"]
    host = None
    for h in hs:
        if h.host != host:
            lines.append("      // on %s" % h.host)
            host = h.host
        lines.append("      " + hotspot_row(h) + ",")
    lines += ["  });", "}();"]
    return "\n".join(lines) + "\n"


def shown_rows(overlays) -> str:
    lines = [BANNER, "// What each overlay of the pictures (MoveManager.Shown_Go, same order) is shown by:",
             "// a MoveManager integer, an ItemManager one or a lamp of a lamp panel, shown",
             "// exactly while it is 1.",
             "inline constexpr std::array<ShownWhen, %d> kShownWhen{{" % len(overlays)]
    for o in overlays:
        c = o.when
        if c.owner == "ButtonPassManager":
            lines.append("    {{}, nullptr, &ButtonPassManager::%s, %d},  // %s" % (names.lock_field(c.field), c.index, o.name))
        elif c.owner == "ItemManager":
            lines.append("    {{}, &ItemManager::%s},  // %s" % (names.item_field(c.field), o.name))
        else:
            lines.append("    {%s, nullptr},  // %s" % (names.move_int(c.field), o.name))
    lines.append("}};")
    return "\n".join(lines) + "\n"


def files(m: Model, overlays=()) -> dict[str, str]:
    return {
        "src/game/rooms/generated/shown_rows.inc": shown_rows(list(overlays)),
        "src/game/rooms/generated/view_grid.inc": view_data(m),
        "src/game/rooms/generated/back_rules.inc": back_rules(m),
        "src/game/rooms/generated/hotspot_rows.inc": hotspot_rows(m),
    }
