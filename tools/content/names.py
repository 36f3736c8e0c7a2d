"""The one place where a name of the scene data, the save and the console
becomes the C++ expression that holds it. The data keeps its names (they are
saved, scripted and set by scene files); the code may call the same thing
otherwise, and every table this tool writes asks here."""
from __future__ import annotations

import re

OPEN_FLAG = re.compile(r"^t(\d+)open$")


# The rooms' members (on Rooms) whose data names differ from the C++ ones.
MOVE_MEMBERS = {"kakure_In": "orbTriggered", "tetugousi_Oto": "latticeSound", "Ki_Oto": "woodSound",
                "Zabuton_Oto": "cushionSound", "Husuma_Oto": "slidingDoorSound", "Door_Oto": "doorSound",
                "Kai_Oto": "stairsSound"}


def move_field(name: str) -> str:
    """The C++ expression, on the rooms (Rooms, the class of the data's MoveManager), of the data's field
    `name` (an open flag, kakure_In, a sound)."""
    n = open_flag_number(name)
    return "openFlags[%d]" % n if n is not None else MOVE_MEMBERS.get(name, name)


def move_int(name: str | None) -> str:
    """A rule table's RoomInt for the data's MoveManager integer `name` (none: empty); a member other than
    an open flag is named on Rooms, so only the rooms' tables may name one."""
    if not name:
        return "RoomInt{}"
    n = open_flag_number(name)
    return "RoomInt::open(%d)" % n if n is not None else "RoomInt::of(&Rooms::%s)" % move_field(name)


# ItemManager's flags of item uses that the rooms' and the locks' tables read.
ITEM_MEMBERS = {"fire_In": "fireLit", "tama_In": "lampItem1In", "tama2_In": "lampItem2In", "key_In": "keyUsed",
                "key2_In": "bonusKeyUsed", "tama6_In": "candleUsed", "tama4_In": "paperUsed",
                "nezi_In": "screw1Used", "nezi2_In": "screw2Used"}


ITEM_STATE = re.compile(r"^haveItem(\d+)$")


def item_field(name: str) -> str:
    """The C++ expression, on an ItemManager, of the data's field `name` (a progress flag, an item state)."""
    m = ITEM_STATE.match(name)
    if m:
        return "pickedUp[%s]" % m.group(1)
    return ITEM_MEMBERS.get(name, name)


# ButtonPassManager: a lock's fields are named <Kind><n>_<What> in the data.
LOCK_KINDS = {"Change": "dial", "Iroiro": "colour", "Tentou": "lamps", "Osikomi": "pushIn", "Tika": "sink",
              "Button": "keypad", "Candle": "candle"}
LOCK_PARTS = {  # (kind, part) -> member suffix; kind None: any
    ("dial", "Go"): "Images", ("colour", "Go"): "Images", ("lamps", "Go"): "Lit", ("pushIn", "Go"): "Pushed",
    ("sink", "Go"): "Sunk", ("keypad", "Go"): "Display", ("candle", "Go"): "Flames",
    ("dial", "Sp"): "Cycle", ("colour", "Sp"): "Cycle", ("keypad", "Sp"): "Pictures",
    ("lamps", "In"): "On", ("pushIn", "In"): "Down", ("candle", "In"): "Lit",
    (None, "Answer"): "Answer", (None, "AnswerA"): "AnswerA", (None, "AnswerB"): "AnswerB",
}
LOCK_FIELD = re.compile(r"^(%s)(\d*)_(?:(\d)_)?(Go|Sp|In|Answer|AnswerA|AnswerB)$" % "|".join(LOCK_KINDS))
LOCK_OTHERS = {"buttonNo": "lockValue", "buttonNo2": "secondLockValue", "conect": "moveManagerObject",
               "conect2": "itemManagerObject", "push1": "pushSound", "push2": "push2Sound", "fire": "fireSound",
               "Ki_Oto": "woodSound", "Suzu_Oto": "bellSound"}


def lock_field(name: str) -> str:
    """ButtonPassManager's member for the data's field `name` (Change3_Go is dial3Images)."""
    if name in LOCK_OTHERS:
        return LOCK_OTHERS[name]
    m = LOCK_FIELD.match(name)
    if not m:
        return name
    kind = LOCK_KINDS[m.group(1)]
    part = LOCK_PARTS.get((kind, m.group(4))) or LOCK_PARTS[(None, m.group(4))]
    return kind + m.group(2) + part + (m.group(3) or "")


def open_flag_number(name: str) -> int | None:
    """The lock number of an open flag `t<n>open`, else None."""
    m = OPEN_FLAG.match(name)
    return int(m.group(1)) if m else None
