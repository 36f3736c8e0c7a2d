"""tests/scripts/rooms_walk.txt: a tap-only walk from each main view into
every view below it by its hotspots and back again, setting the flags each
branch needs."""
from __future__ import annotations

from model import Model, SOUND_CLIPS


def fmt(n):
    return str(int(n)) if float(n).is_integer() else str(n)


def canvas_pos(m: Model, view: str):
    v = m.views[view]
    return [-700 * v.column if v.column else 0, 0 if v.row == 0 else 716 + 600 * (v.row - 1)]


class Walk:
    def __init__(self, m: Model):
        self.m = m
        self.lines = []
        self.flags = {}

    def emit(self, *lines):
        self.lines.extend(lines)

    def set(self, owner, field, value):
        if self.flags.get((owner, field), 0) != value:
            self.emit("set %s.%s %d" % (owner, field, value))
            self.flags[(owner, field)] = value

    def at(self, view):
        x, y = canvas_pos(self.m, view)
        self.emit("expect get MoveManager.wallNo = " + view, "expect pos ViewCanvas = %s %s 0" % (fmt(x), fmt(y)))

    def back(self, expected):
        self.emit("tap BackButton")
        self.at(expected)

    def take(self, cond, holds):
        """Sets the flags so that a hotspot's condition holds (or not)."""
        if cond is None:
            return
        if cond.owner == "orb":
            self.set("ItemManager", "Panel2_In[0]", 1 if holds else 0)
            self.set("ItemManager", "Panel2_In[1]", 1 if holds else 0)
            return
        self.set(cond.owner, cond.field, cond.want if holds else 1 - cond.want)

    def walk(self, view):
        for h in self.m.views[view].hotspots:
            branches = [(True, h.go, h.sound)] if h.go else []
            if h.otherwise:
                branches.append((False, h.otherwise, None))
            for taken, target, sound in branches:
                if h.cond is None and not taken:
                    continue
                self.take(h.cond, taken)
                if self.m.back_parent(target, self.flags.get(("MoveManager", "t13open"), 0)) != view:
                    continue  # reached from its own parent elsewhere in the walk
                self.emit("tap Hot_" + h.handler)
                self.at(target)
                if sound:
                    self.emit("expect sounds = " + SOUND_CLIPS[sound])
                self.walk(target)
                self.back(view)

    def pair(self, front, back):
        """Both main views of a room and everything below each, from the front view."""
        self.walk(front)
        self.back(back)
        self.walk(back)
        self.back(front)

    def crossing(self, tap, clip, stays, dest, via, show_blocker=False):
        """A door through the fade: the view stays until the fade's darkest
        step, which changes it. Until the fade sequence lands, its view change
        and its end are done by hand (the two `set` lines); with the sequence
        in place they change nothing."""
        self.emit("tap " + tap, "expect get MoveManager.wallNo = " + stays,
                  "expect get MoveManager.NoBack2_In = 1", "expect sounds = " + clip)
        if show_blocker:
            self.emit("# While the fade runs No_Back covers the back control: a tap on back does nothing.",
                      "frames 1", "expect active No_Back = 1", "tap BackButton",
                      "expect get MoveManager.wallNo = " + stays)
        self.emit("wait 1", "set MoveManager.wallNo " + via, "set MoveManager.NoBack2_In 0", "frames 1",
                  "expect active No_Back = 0")
        self.back(dest)


def walk_script(m: Model) -> str:
    w = Walk(m)
    w.emit("# A walk through the views with taps only: from \"MAE\" into every named view of the house,",
           "# the garden and upstairs and back out to \"MAE\", then the same in the bonus area from \"OMMAE\".",
           "# The open flags and item flags are set just before each tap that needs them.",
           "# Written by tools/content.", "",
           "load GameScene", "frames 1")
    w.at("MAE")
    w.emit("expect pos LeftRightBack = -500 -170 0", "expect pos Pyuki_Go = 2000 0 0", "expect active No_Back = 0",
           "", "# The tatami room, front and back.")
    w.pair("MAE", "USIRO")

    w.emit("", "# Upstairs: the stair gate opens once the coin puzzle by the stairs is solved (t13open).",
           "tap Hot_AAAAKaidan")
    w.at("KAIDAN")
    w.set("MoveManager", "t13open", 1)
    w.emit("frames 1", "expect active T13OPEN_Go = 1", "expect active T13OPEN_Go2 = 1")
    w.crossing("Hot_AAAACoinpass", "rooms_kai", "KAIDAN", "UE", "UETABEL", show_blocker=True)
    w.walk("UE")
    w.emit("# Back from upstairs is the fade down the stairs to \"MAE\".")
    w.crossing("BackButton", "rooms_kai", "UE", "USIRO", "PRE")
    w.back("MAE")
    w.set("MoveManager", "t13open", 0)

    w.emit("", "# The garden: the exit door of the room opens once its coin puzzle is solved (t7open).")
    w.set("MoveManager", "t7open", 1)
    w.crossing("Hot_AAAPrepass", "rooms_door", "MAE", "NIWA1", "MON")
    w.emit("# Snow falls over the garden views; it lets every tap through to the hotspots beneath.",
           "frames 1", "expect pos Pyuki_Go = 0 0 0")
    w.walk("NIWA1")
    w.back("NIWA2")
    w.walk("NIWA2")
    w.emit("# Into the house by the entrance: the fade leads to \"USIRO\"; the canvas stays until then.",
           "tap Hot_AAAAGenkan")
    w.at("GENKAN")
    w.crossing("Hot_AAAANaka", "rooms_door", "GENKAN", "USIRO", "PRE")
    w.back("MAE")
    w.emit("frames 1", "expect pos Pyuki_Go = 2000 0 0")

    w.emit("", "# The wall rings are reached by no tap in play; put the view on one to use the turning controls.",
           "set MoveManager.wallNo WALL_LEFT", "frames 1", "expect pos LeftRightBack = 0 -170 0", "tap TurnRight")
    w.at("WALL_FRONT")
    for v in ["WALL_RIGHT", "WALL_BACK", "WALL_LEFT", "WALL_FRONT"]:
        w.emit("tap TurnRight")
        w.at(v)
    w.emit("tap TurnLeft")
    w.at("WALL_LEFT")
    w.emit("tap WallBack")
    w.at("WALL_LEFT")
    w.emit("set MoveManager.wallNo NWALL_FRONT", "tap TurnLeft")
    w.at("NWALL_LEFT")
    w.emit("tap TurnRight")
    w.at("NWALL_FRONT")

    w.emit("", "# The bonus area: a saved bonus mode starts the game scene at \"OMMAE\".",
           "pref set KEY_OMK 1", "load GameScene", "frames 1")
    w.flags = {}
    w.at("OMMAE")
    w.emit("expect pos LeftRightBack = -500 -170 0")
    w.pair("OMMAE", "OMUSIRO")
    w.emit("", "# The back garden, through the garden door once its coin puzzle is solved (t20open).",
           "tap Hot_AAAAAAOMNiwadoor")
    w.at("NIWADOOR")
    w.set("MoveManager", "t20open", 1)
    w.crossing("Hot_AAAAAAOMCoinpass", "rooms_tetugousi", "NIWADOOR", "OMUE", "OMUE1")
    w.emit("frames 1", "expect pos Pyuki_Go = 0 0 0")
    w.walk("OMUE")
    w.emit("# Back from the back garden is the fade to \"OMMAE\".")
    w.crossing("BackButton", "rooms_tetugousi", "OMUE", "OMMAE", "OMUSIRO")
    w.emit("frames 1", "expect pos Pyuki_Go = 2000 0 0")
    return "\n".join(w.lines) + "\n"
