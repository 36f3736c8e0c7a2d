"""The one place where a name of the scene data, the save and the console
becomes the C++ expression that holds it. The data keeps its names (they are
saved, scripted and set by scene files); the code may call the same thing
otherwise, and every table this tool writes asks here."""
from __future__ import annotations

import re

OPEN_FLAG = re.compile(r"^t(\d+)open$")


def move_field(name: str) -> str:
    """The C++ expression, on a MoveManager, of the data's field `name` (an open flag, kakure_In, a sound)."""
    n = open_flag_number(name)
    return "openFlags[%d]" % n if n is not None else name


def move_int(name: str | None) -> str:
    """A rule table's RoomInt for the data's MoveManager integer `name` (none: empty)."""
    if not name:
        return "RoomInt{}"
    n = open_flag_number(name)
    return "RoomInt::open(%d)" % n if n is not None else "RoomInt::of(&MoveManager::%s)" % move_field(name)


def item_field(name: str) -> str:
    """ItemManager's member for the data's field `name` (a progress flag, an item state)."""
    return name


def lock_field(name: str) -> str:
    """ButtonPassManager's member for the data's field `name`."""
    return name


def open_flag_number(name: str) -> int | None:
    """The lock number of an open flag `t<n>open`, else None."""
    m = OPEN_FLAG.match(name)
    return int(m.group(1)) if m else None
