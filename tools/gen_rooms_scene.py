#!/usr/bin/env python3
"""Writes the greybox of the game scene's views and navigation.

Output (the JSON files are what the game loads; this script only saves typing):
  content/scenes/GameScene/10_rooms.json            MoveManager, the view window and canvas, music
  content/scenes/GameScene/11_views_house.json      the house's ground floor
  content/scenes/GameScene/12_views_garden.json     the garden
  content/scenes/GameScene/13_views_upstairs.json   upstairs
  content/scenes/GameScene/14_views_bonus.json      the bonus area
  content/scenes/GameScene/15_views_unused.json     wall rings and unused grid cells
  content/scenes/GameScene/18_navigation.json       back, turn left/right, the back blocker
  tests/scripts/rooms_walk.txt                      a tap-only walk through every named view

Run from the repository root: python3 tools/gen_rooms_scene.py
"""
import json
import os
import re

# ---------------------------------------------------------------------------
# The view grid: one line per column, rows 0..8 ("" = empty cell).
GRID = [
 ["WALL_FRONT","WALL_RIGHT","WALL_BACK","WALL_LEFT","NWALL_FRONT","NWALL_RIGHT","NWALL_BACK","NWALL_LEFT",""],
 ["MAE","TANAOPEN","ROKAKU","UETABEL","SUZIPASS","OMWINE","OMMADO","OMHOSIPASS","25_2"],
 ["USIRO","BOUSI1","ROKAKUOKU","UECAKE","SUZIPASSUP","OMISU1","OMMADOPASS","OMHOSIPASSOPEN","25_3"],
 ["TUKUE","BOUSI2","DENKI1","HANA","SUZIPASSOPEN","OMISU2","OMMADOPASSUP","NIWADOOR","25_4"],
 ["KOHI","BOUSI3","DENKI2","HANAPASS","HEKOMI","OMTABEL","OMMADOPASSOPEN","OMDOOR","25_5"],
 ["TUKUE2","BOU","DENKI3","HANAPASSUP","LASTPASS","OMSOFA1","OMTANA","24_6","25_6"],
 ["KOHIPASS","BOUPASS","DARUMA","HANAPASSOPEN","LASTPASSUP","OMSOFA2","OMNIKUPASS","24_7","25_7"],
 ["KOHIPASSUP","BOUPASSOPEN","KABE","CAKEPASS2","LASTPASSOPEN","OMPLANT","OMNIKUPASSOPEN","24_8","25_8"],
 ["KOHIPASSOPEN","MADO","DENKIPASS","CAKEPASSOPEN2","MON","OMURA1","OMUE","24_9","25_9"],
 ["RISU","CAKEPASS","DENKIPASSUP","IE","SCAKE","OMURA2","OMUE1","24_10","25_10"],
 ["RISUPASS","CAKEPASSOPEN","DENKIPASSOPEN","NEZI","SCAKE1","OMURA3","OMUE2","24_11","25_11"],
 ["RISUPASSUP","BOUSIPASS","CANDLE","IEOPEN","SCAKE2","OMSOFADOKE","OMCANDLE","24_12","25_12"],
 ["RISUPASSOPEN","BOUSIPASSUP","CANDLEPASS","KAIDAN","SCAKE3","OMORBHAKO","OMKUTU","24_13","25_13"],
 ["HOSO","BOUSIPASSOPEN","CANDLEPASSOPEN","COINPASS","SCAKE4","OMORBHAKOOPEN","OMKORI","24_14","25_14"],
 ["LIGHT","PRE","NIWATABEL","UE","SCAKE5","OMESP","OMTANAOPEN","24_15","25_15"],
 ["TANA","PREPASS","CANDLEPASSOPEN2","IEPASS","BANGOU","OMWINEPASS","OMIE","24_16","25_16"],
 ["LIGHTPASS","NIWA1","KAMI","IEPASSUP","BANGOU2","OMWINEPASSUP","OMKUTUPASS","24_17","25_17"],
 ["LIGHTPASSOPEN","NIWA2","GENKAN","IEPASSOPEN","OMMAE","OMWINEPASSOPEN","OMKUTUPASSOPEN","24_18","25_18"],
 ["1_19","2_19","POSTPASS","E","OMUSIRO","22_19","OMCOINPASS","24_19","25_19"],
 ["1_20","2_20","POSTPASSOPEN","ENEZI","12_20","22_20","OMIEPASS","24_20","25_20"],
 ["1_21","2_21","3_21","EOPEN","12_21","22_21","OMIEPASSOPEN","24_21","25_21"],
]

# Going back: parent <- children. "?CANDLE": by the sliding doors; "!X": back from X is a fade.
BACK = [
 ("USIRO", "MAE TUKUE2 HOSO PRE E EOPEN"),
 ("MAE", "USIRO TUKUE RISU TANA MADO PREPASS KAIDAN"),
 ("KOHIPASS", "KOHIPASSUP"),
 ("TUKUE2", "KOHIPASS KOHIPASSOPEN SCAKE"),
 ("TUKUE", "KOHI RISUPASS RISUPASSOPEN"),
 ("RISUPASS", "RISUPASSUP"),
 ("HOSO", "BOUSIPASS BOUSIPASSOPEN LIGHT"),
 ("TANA", "LIGHTPASS LIGHTPASSOPEN TANAOPEN"),
 ("TANAOPEN", "BOUSI1 BOUSI2 BOUSI3 BOUPASS BOUPASSOPEN BANGOU"),
 ("MADO", "BOU CAKEPASS CAKEPASSOPEN"),
 ("BOUSIPASS", "BOUSIPASSUP"),
 ("NIWA1", "NIWA2 ROKAKU MON"),
 ("NIWA2", "NIWA1 DARUMA KABE GENKAN HEKOMI"),
 ("ROKAKU", "ROKAKUOKU DENKI1 DENKI2 DENKI3 HANA"),
 ("KABE", "DENKIPASS DENKIPASSOPEN"),
 ("?CANDLE", "CANDLE"),
 ("DENKIPASS", "DENKIPASSUP"),
 ("NIWATABEL", "IE KAMI CANDLEPASS CANDLEPASSOPEN"),
 ("CANDLEPASSOPEN", "CANDLEPASSOPEN2"),
 ("GENKAN", "POSTPASS POSTPASSOPEN"),
 ("UETABEL", "UECAKE HANAPASS HANAPASSOPEN"),
 ("HANAPASS", "HANAPASSUP"),
 ("ROKAKUOKU", "CAKEPASS2 CAKEPASSOPEN2 NIWATABEL"),
 ("IE", "NEZI IEOPEN"),
 ("KAIDAN", "COINPASS"),
 ("!UE", "UE"),
 ("UE", "IEPASS IEPASSOPEN UETABEL"),
 ("IEPASS", "IEPASSUP"),
 ("E", "ENEZI"),
 ("EOPEN", "SUZIPASS SUZIPASSOPEN LASTPASS LASTPASSOPEN"),
 ("SUZIPASS", "SUZIPASSUP"),
 ("LASTPASS", "LASTPASSUP"),
 ("SCAKE", "SCAKE1 SCAKE2 SCAKE3 SCAKE4 SCAKE5"),
 ("CANDLE", "BANGOU2"),
 ("OMMAE", "OMUSIRO OMTABEL OMSOFA1 OMSOFA2 OMPLANT NIWADOOR OMDOOR OMESP OMTANA"),
 ("OMUSIRO", "OMMAE OMMADO OMISU1 OMISU2"),
 ("OMTABEL", "OMMADOPASS OMMADOPASSOPEN OMWINE"),
 ("OMPLANT", "OMURA1 OMURA3"),
 ("OMURA1", "OMURA2"),
 ("OMSOFA1", "OMSOFADOKE"),
 ("OMESP", "OMHOSIPASS OMHOSIPASSOPEN OMORBHAKO OMORBHAKOOPEN"),
 ("OMSOFA2", "OMWINEPASS OMWINEPASSOPEN"),
 ("OMWINEPASS", "OMWINEPASSUP"),
 ("OMMADOPASS", "OMMADOPASSUP"),
 ("OMTANA", "OMTANAOPEN OMNIKUPASS OMNIKUPASSOPEN"),
 ("OMUE", "OMUE1 OMUE2"),
 ("OMUE1", "OMCANDLE OMKORI"),
 ("OMUE2", "OMIEPASS OMIEPASSOPEN OMKUTU"),
 ("!OMUE", "OMUE"),
 ("OMTANAOPEN", "OMKUTUPASS OMKUTUPASSOPEN OMIE"),
 ("NIWADOOR", "OMCOINPASS"),
]

FADE_BACK = {"UE": "rooms_kai", "OMUE": "rooms_tetugousi"}  # back from these starts the fade


def back_parent(view, t13open):
    """The view that back leads to from `view`, None for a fade or no rule."""
    if view == "CANDLE":
        return "NIWA2" if t13open == 1 else "KABE"
    for to, children in BACK:
        if view in children.split():
            return None if to.startswith("!") else to
    return None


# ---------------------------------------------------------------------------
# Hotspots: (handler, condition, holds-branch, otherwise-branch).
# condition: None | ("MoveManager" | "ItemManager", field, wanted value) | ("orb",)
# branch: None (view unchanged) | ("go", view, clip) | ("fade", clip)
def plain(name, view, clip=None):
    return (name, None, ("go", view, clip), None)


def panel(name, flag, opened, closed, clip=None):
    return (name, ("MoveManager", flag, 1), ("go", opened, clip), ("go", closed, None))


def until(name, flag, view):
    return (name, ("MoveManager", flag, 0), ("go", view, None), None)


def item(name, flag, done, done_clip, before):
    return (name, ("ItemManager", flag, 1), ("go", done, done_clip), ("go", before, None) if before else None)


def fade_door(name, flag, clip, panel_view):
    return (name, ("MoveManager", flag, 1), ("fade", clip), ("go", panel_view, None))


HOTSPOTS = [plain(n, v) for n, v in [
    ("AAKohi", "KOHI"), ("AAKohipassup", "KOHIPASSUP"), ("AARisupassup", "RISUPASSUP"), ("AALight", "LIGHT"),
    ("AAABousi1", "BOUSI1"), ("AAABousi2", "BOUSI2"), ("AAABousi3", "BOUSI3"), ("AAABou", "BOU"),
    ("AAABousipassup", "BOUSIPASSUP"), ("AAARokaku", "ROKAKU"), ("AAARokakuoku", "ROKAKUOKU"),
    ("AAADenki1", "DENKI1"), ("AAADenki2", "DENKI2"), ("AAADenki3", "DENKI3"), ("AAADenkipassup", "DENKIPASSUP"),
    ("AAAACandle", "CANDLE"), ("AAAANiwatabel", "NIWATABEL"), ("AAAAKami", "KAMI"), ("AAAAGenkan", "GENKAN"),
    ("AAAAUeTabel", "UETABEL"), ("AAAAUeCake", "UECAKE"), ("AAAAUehana", "HANA"), ("AAAAHANApassup", "HANAPASSUP"),
    ("AAAAIe", "IE"), ("AAAAKaidan", "KAIDAN"), ("AAAAIepassup", "IEPASSUP"), ("AAAASuzipassup", "SUZIPASSUP"),
    ("AAAALastpassup", "LASTPASSUP"), ("AAAAMon", "MON"), ("AAAASCake", "SCAKE"), ("AAAASCake1", "SCAKE1"),
    ("AAAASCake2", "SCAKE2"), ("AAAASCake3", "SCAKE3"), ("AAAASCake4", "SCAKE4"), ("AAAASCake5", "SCAKE5"),
    ("AAAAABangou", "BANGOU"), ("AAAAABangou2", "BANGOU2"), ("AAAAAOmWine", "OMWINE"), ("AAAAAOmisu1", "OMISU1"),
    ("AAAAAOmisu2", "OMISU2"), ("AAAAAOmtabel", "OMTABEL"), ("AAAAAOmsofa1", "OMSOFA1"), ("AAAAAOmsofa2", "OMSOFA2"),
    ("AAAAAOmPlant", "OMPLANT"), ("AAAAAOmUra", "OMURA1"), ("AAAAAOmUra2", "OMURA2"), ("AAAAAOmUra3", "OMURA3"),
    ("AAAAAOmOrbhako", "OMORBHAKO"), ("AAAAAOMEsp", "OMESP"), ("AAAAAOMWinepassup", "OMWINEPASSUP"),
    ("AAAAAOMMado", "OMMADO"), ("AAAAAOMMadopassup", "OMMADOPASSUP"), ("AAAAAOMTana", "OMTANA"),
    ("AAAAAAOMUe1", "OMUE1"), ("AAAAAAOMUe2", "OMUE2"), ("AAAAAAOMCandle", "OMCANDLE"), ("AAAAAAOMKutu", "OMKUTU"),
    ("AAAAAAOMKori", "OMKORI"), ("AAAAAAOMIe", "OMIE"), ("AAAAAAOMNiwadoor", "NIWADOOR"), ("AAAAAAOMdoor", "OMDOOR"),
]] + [
    plain("AAAACandlepass2", "CANDLEPASSOPEN2", "rooms_ki"),
    plain("AAAAAOmsofadoke", "OMSOFADOKE", "rooms_zabuton"),
] + [panel(*row) for row in [
    ("AAKohipass", "t1open", "KOHIPASSOPEN", "KOHIPASS"), ("AARisupass", "t2open", "RISUPASSOPEN", "RISUPASS"),
    ("AALightpass", "t3open", "LIGHTPASSOPEN", "LIGHTPASS"), ("AAAboupass", "t4open", "BOUPASSOPEN", "BOUPASS"),
    ("AAAcakepass", "t5open", "CAKEPASSOPEN", "CAKEPASS"), ("AAABousipass", "t6open", "BOUSIPASSOPEN", "BOUSIPASS"),
    ("AAADenkipass", "t8open", "DENKIPASSOPEN", "DENKIPASS"),
    ("AAAACandlepass", "t9open", "CANDLEPASSOPEN", "CANDLEPASS"),
    ("AAAAPostpass", "t10open", "POSTPASSOPEN", "POSTPASS"), ("AAAAHANApass", "t11open", "HANAPASSOPEN", "HANAPASS"),
    ("AAAACakepass2", "t12open", "CAKEPASSOPEN2", "CAKEPASS2"), ("AAAAKabe", "t13open", "CANDLE", "KABE"),
    ("AAAAIepass", "t14open", "IEPASSOPEN", "IEPASS"), ("AAAASuzipass", "t15open", "SUZIPASSOPEN", "SUZIPASS"),
    ("AAAALastpass", "t16open", "LASTPASSOPEN", "LASTPASS"),
    ("AAAAAOMWinepass", "t17open", "OMWINEPASSOPEN", "OMWINEPASS"),
    ("AAAAAOMMadopass", "t18open", "OMMADOPASSOPEN", "OMMADOPASS"),
    ("AAAAAOMNikupass", "t19open", "OMNIKUPASSOPEN", "OMNIKUPASS", "rooms_husuma"),
    ("AAAAAAOMKutupass", "t21open", "OMKUTUPASSOPEN", "OMKUTUPASS"),
    ("AAAAAAOMiepass", "t22open", "OMIEPASSOPEN", "OMIEPASS"),
    ("AAAAAAOMHosipass", "t23open", "OMHOSIPASSOPEN", "OMHOSIPASS", "rooms_open"),
]] + [until(*row) for row in [
    ("AATukue", "t7open", "TUKUE"), ("AATukue2", "t7open", "TUKUE2"), ("AARisu", "t7open", "RISU"),
    ("AAHoso", "t7open", "HOSO"), ("AAATana", "t7open", "TANA"), ("AAAMado", "t7open", "MADO"),
    ("AAAPre", "t7open", "PRE"), ("AAAADaruma", "t13open", "DARUMA"), ("AAAAHekomi", "kakure_In", "HEKOMI"),
]] + [
    item("AAATanaopen", "key_In", "TANAOPEN", "rooms_open", None),
    item("AAAAAAOMTanaopen", "key2_In", "OMTANAOPEN", "rooms_open", None),
    item("AAAAIeNezi", "nezi_In", "IEOPEN", "rooms_ki", "NEZI"),
    item("AAAAE", "nezi2_In", "EOPEN", "rooms_ki", "E"),
    item("AAAAEnezi", "nezi2_In", "EOPEN", "rooms_ki", "ENEZI"),
    ("AAAAAOmOrbhakoopen", ("orb",), ("go", "OMORBHAKOOPEN", None), None),
    fade_door("AAAPrepass", "t7open", "rooms_door", "PREPASS"),
    fade_door("AAAACoinpass", "t13open", "rooms_kai", "COINPASS"),
    fade_door("AAAAAAOMCoinpass", "t20open", "rooms_tetugousi", "OMCOINPASS"),
    ("AAAANaka", None, ("fade", "rooms_door"), None),
]
assert len(HOTSPOTS) == 103 and len({h[0] for h in HOTSPOTS}) == 103


def host_of(h):
    """The view on whose picture a hotspot sits: the view that back returns
    to from where it leads (its 'otherwise' target when it has one)."""
    name, cond, holds, otherwise = h
    if name == "AAAANaka":
        return "GENKAN"  # the front door: the fade takes the player from the entrance inside
    target = otherwise[1] if otherwise and otherwise[0] == "go" else holds[1]
    return back_parent(target, 0)


# ---------------------------------------------------------------------------
# What the player sees in each view, and the short name of a hotspot leading there.
VIEWS = {
    # The house, ground floor: a tatami room (front and back).
    "MAE": ("Tatami room, front: low desk, squirrel, shelf, window, the exit door, the stairs", ""),
    "USIRO": ("Tatami room, back: second desk, narrow alcove, gift table, hanging scroll", ""),
    "TUKUE": ("Low desk: a coffee cup and a squirrel box", "Low desk"),
    "TUKUE2": ("Second desk: a coffee tin with a lock and a box of small cakes", "Second desk"),
    "KOHI": ("Coffee cup on the desk", "Coffee cup"),
    "KOHIPASS": ("Coffee tin: dial lock", "Coffee tin"),
    "KOHIPASSUP": ("Coffee tin lock, closer: the dial marks", "Look closer"),
    "KOHIPASSOPEN": ("Coffee tin, opened", "Coffee tin"),
    "RISU": ("Squirrel figure on the floor, holding three acorns", "Squirrel"),
    "RISUPASS": ("Squirrel box: colour lock", "Squirrel box"),
    "RISUPASSUP": ("Squirrel box lock, closer", "Look closer"),
    "RISUPASSOPEN": ("Squirrel box, opened: a note inside", "Squirrel box"),
    "HOSO": ("Narrow alcove: a hat box and a lamp", "Alcove"),
    "LIGHT": ("Lamp in the alcove, with its switch", "Lamp"),
    "TANA": ("Shelf: a light lock and a locked cupboard", "Shelf"),
    "LIGHTPASS": ("Light lock: two buttons", "Light lock"),
    "LIGHTPASSOPEN": ("Light lock, opened", "Light lock"),
    "TANAOPEN": ("Cupboard open: three hats, a pole case, a number card", "Cupboard"),
    "BOUSI1": ("First hat in the cupboard, with a number tag", "Hat 1"),
    "BOUSI2": ("Second hat in the cupboard, with a number tag", "Hat 2"),
    "BOUSI3": ("Third hat in the cupboard, with a number tag", "Hat 3"),
    "BOUPASS": ("Pole case: push-in buttons", "Pole case"),
    "BOUPASSOPEN": ("Pole case, opened: a card of coins", "Pole case"),
    "BANGOU": ("Number card in the cupboard", "Number card"),
    "MADO": ("Window: a pole and a cake box", "Window"),
    "BOU": ("Pole leaning by the window", "Pole"),
    "CAKEPASS": ("Cake box: button lock", "Cake box"),
    "CAKEPASSOPEN": ("Cake box, opened: a slip under the lid", "Cake box"),
    "BOUSIPASS": ("Hat box: dial lock", "Hat box"),
    "BOUSIPASSUP": ("Hat box dials, closer", "Look closer"),
    "BOUSIPASSOPEN": ("Hat box, opened", "Hat box"),
    "PRE": ("Gift table: a wrapped present and a card", "Gift table"),
    "PREPASS": ("Exit door of the room: three coin slots", "Exit door"),
    "KAIDAN": ("Foot of the stairs: a coin gate bars the way up", "Stairs"),
    "COINPASS": ("Stair gate: three coin slots", "Stair gate"),
    "E": ("Hanging scroll, held by a screw", "Hanging scroll"),
    "ENEZI": ("The scroll's screw", "Screw"),
    "EOPEN": ("Behind the scroll: a striped lock and the house's last lock", "Hanging scroll"),
    "SUZIPASS": ("Striped dial lock", "Striped lock"),
    "SUZIPASSUP": ("Striped lock, closer", "Look closer"),
    "SUZIPASSOPEN": ("Striped lock, opened", "Striped lock"),
    "LASTPASS": ("The house's last lock: sink buttons", "Last lock"),
    "LASTPASSUP": ("Last lock, closer", "Look closer"),
    "LASTPASSOPEN": ("Last lock, opened", "Last lock"),
    "SCAKE": ("Box of five small cakes, each with a topping", "Small cakes"),
    "SCAKE1": ("Small cake 1", "Cake 1"),
    "SCAKE2": ("Small cake 2", "Cake 2"),
    "SCAKE3": ("Small cake 3", "Cake 3"),
    "SCAKE4": ("Small cake 4", "Cake 4"),
    "SCAKE5": ("Small cake 5", "Cake 5"),
    # The garden.
    "NIWA1": ("Snowy garden, towards the pavilion and the gate", ""),
    "NIWA2": ("Snowy garden, towards the house: daruma, stone wall, hollow, entrance", ""),
    "ROKAKU": ("Hexagonal pavilion: three lanterns, a flower pot, the inner room", "Pavilion"),
    "ROKAKUOKU": ("Inside the pavilion: a cake stand and the garden table", "Inner room"),
    "DENKI1": ("First stone lantern: two windows", "Lantern 1"),
    "DENKI2": ("Second stone lantern: two windows", "Lantern 2"),
    "DENKI3": ("Third stone lantern: two windows", "Lantern 3"),
    "HANA": ("Flower pot in the pavilion: eight blossoms", "Flower pot"),
    "MON": ("Garden gate, shut fast", "Gate"),
    "DARUMA": ("Daruma doll by the wall", "Daruma"),
    "KABE": ("Stone wall: a lamp panel and a sliding panel", "Stone wall"),
    "DENKIPASS": ("Wall lamp panel: six lamps", "Lamp panel"),
    "DENKIPASSUP": ("Lamp panel, closer", "Look closer"),
    "DENKIPASSOPEN": ("Lamp panel, opened", "Lamp panel"),
    "CANDLE": ("Candle shelf behind the sliding panel, with a plate", "Candle shelf"),
    "BANGOU2": ("Plate by the candles: four symbols", "Plate"),
    "NIWATABEL": ("Garden table: a doll's house, a sheet of paper, a candle lock", "Garden table"),
    "IE": ("Doll's house, its roof screwed down", "Doll's house"),
    "NEZI": ("The doll's house screw", "Roof screw"),
    "IEOPEN": ("Doll's house, roof opened: a striped slip", "Roof screw"),
    "KAMI": ("Sheet of paper and a book on the table", "Paper"),
    "CANDLEPASS": ("Candle colour lock: four candles over four colours", "Candle lock"),
    "CANDLEPASSOPEN": ("Candle lock opened: a drawer", "Candle lock"),
    "CANDLEPASSOPEN2": ("The drawer pulled out", "Drawer"),
    "CAKEPASS2": ("Cake stand: push-in buttons", "Cake stand"),
    "CAKEPASSOPEN2": ("Cake stand, opened", "Cake stand"),
    "GENKAN": ("House entrance: a mailbox and the front door", "Entrance"),
    "POSTPASS": ("Mailbox: sink buttons", "Mailbox"),
    "POSTPASSOPEN": ("Mailbox, opened", "Mailbox"),
    "HEKOMI": ("A hollow in the ground", "Hollow"),
    # Upstairs.
    "UE": ("Upstairs room: a table and a house-shaped lamp panel", ""),
    "UETABEL": ("Upstairs table: a cake and a flower lamp panel", "Table"),
    "UECAKE": ("Cake on the upstairs table", "Cake"),
    "HANAPASS": ("Flower lamp panel: eight lamps", "Flower panel"),
    "HANAPASSUP": ("Flower panel, closer", "Look closer"),
    "HANAPASSOPEN": ("Flower panel, opened", "Flower panel"),
    "IEPASS": ("House-shaped lamp panel", "House panel"),
    "IEPASSUP": ("House panel, closer", "Look closer"),
    "IEPASSOPEN": ("House panel, opened", "House panel"),
    # The bonus area: a western room and its back garden.
    "OMMAE": ("Bonus room, front: table, two sofas, plant, fireplace, cabinet, garden door, final door", ""),
    "OMUSIRO": ("Bonus room, back: two chairs and the window", ""),
    "OMTABEL": ("Bonus table: a wine bottle and a window-frame panel", "Table"),
    "OMWINE": ("Wine bottle: dots on its label", "Wine bottle"),
    "OMMADO": ("The bonus room's window: lit and dark panes", "Window"),
    "OMMADOPASS": ("Window-frame lamp panel", "Window panel"),
    "OMMADOPASSUP": ("Window panel, closer", "Look closer"),
    "OMMADOPASSOPEN": ("Window panel, opened", "Window panel"),
    "OMISU1": ("First chair", "Chair 1"),
    "OMISU2": ("Second chair", "Chair 2"),
    "OMSOFA1": ("Sofa with a cushion", "Sofa"),
    "OMSOFADOKE": ("Sofa, the cushion moved aside", "Cushion"),
    "OMSOFA2": ("Second sofa: a wine-rack lamp panel", "Second sofa"),
    "OMWINEPASS": ("Wine-rack lamp panel", "Wine rack"),
    "OMWINEPASSUP": ("Wine rack, closer", "Look closer"),
    "OMWINEPASSOPEN": ("Wine rack, opened", "Wine rack"),
    "OMPLANT": ("Potted plant", "Plant"),
    "OMURA1": ("Behind the plant, left: marks on the wall", "Left side"),
    "OMURA2": ("Behind the plant, further in", "Further in"),
    "OMURA3": ("Behind the plant, right", "Right side"),
    "OMESP": ("Fireplace: a star coin puzzle and the orb box", "Fireplace"),
    "OMHOSIPASS": ("Star coin puzzle: three slots", "Star puzzle"),
    "OMHOSIPASSOPEN": ("Star puzzle, solved", "Star puzzle"),
    "OMORBHAKO": ("Orb box, closed", "Orb box"),
    "OMORBHAKOOPEN": ("Orb box, open", "Open the box"),
    "OMTANA": ("Cabinet: locked doors and a meat-safe panel", "Cabinet"),
    "OMTANAOPEN": ("Cabinet open: a shoe box and a little house", "Cabinet doors"),
    "OMNIKUPASS": ("Meat safe: lamp panel", "Meat safe"),
    "OMNIKUPASSOPEN": ("Meat safe, its sliding door open", "Meat safe"),
    "OMKUTUPASS": ("Shoe box: button lock", "Shoe box"),
    "OMKUTUPASSOPEN": ("Shoe box, opened", "Shoe box"),
    "OMIE": ("Little house in the cabinet: coloured windows", "Little house"),
    "OMDOOR": ("The bonus area's final door", "Final door"),
    "NIWADOOR": ("Door to the back garden: a coin gate", "Garden door"),
    "OMCOINPASS": ("Garden door: four coin slots", "Coin gate"),
    "OMUE": ("Snowy back garden: paths left and right", ""),
    "OMUE1": ("Back garden, left: a candle and a block of ice", "Left path"),
    "OMUE2": ("Back garden, right: shoes and a house-shaped lock", "Right path"),
    "OMCANDLE": ("Candle in the snow", "Candle"),
    "OMKORI": ("Block of ice", "Ice block"),
    "OMKUTU": ("Pair of shoes and their footprints", "Shoes"),
    "OMIEPASS": ("House-shaped lock: sink buttons", "House lock"),
    "OMIEPASSOPEN": ("House lock, opened", "House lock"),
}
FADE_LABELS = {"AAAPrepass": "Exit door", "AAAACoinpass": "Stair gate", "AAAAAAOMCoinpass": "Garden door",
               "AAAANaka": "Go inside"}

GRID_CELL = re.compile(r"^\d+_\d+$")
WALLS = {v for v in GRID[0] if v}

AREA_ROOTS = {"MAE": "house", "USIRO": "house", "NIWA1": "garden", "NIWA2": "garden", "UE": "upstairs",
              "OMMAE": "bonus", "OMUSIRO": "bonus", "OMUE": "bonus"}


def area_of(view):
    if view in WALLS or GRID_CELL.match(view):
        return "unused"
    seen = set()
    while view not in AREA_ROOTS:
        seen.add(view)
        view = back_parent(view, 0)
        assert view and view not in seen, view
    return AREA_ROOTS[view]


def cell_of(view):
    for c, column in enumerate(GRID):
        if view in column:
            return c, column.index(view)
    raise KeyError(view)


def canvas_pos(view):
    c, r = cell_of(view)
    return [-700 * c if c else 0, 0 if r == 0 else 716 + 600 * (r - 1)]


def fmt(n):
    return str(int(n)) if float(n).is_integer() else str(n)


NAMED = [v for column in GRID for v in column if v and v not in WALLS and not GRID_CELL.match(v)]
assert len(NAMED) == 132 and set(NAMED) == set(VIEWS), set(NAMED) ^ set(VIEWS)

HOSTED = {}
for h in HOTSPOTS:
    HOSTED.setdefault(host_of(h), []).append(h)


def hotspot_label(h):
    name, cond, holds, otherwise = h
    if name in FADE_LABELS:
        return FADE_LABELS[name]
    target = otherwise[1] if otherwise and otherwise[0] == "go" else holds[1]
    return VIEWS[target][1]


# Hotspot slots on a view, cell-local: three across, filled bottom row first,
# below the middle of the picture (the middle is left for what lies in the room).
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


def background_sprite(area):
    wall, floor = BACKGROUNDS[area]
    return {"size": [400, 560], "shapes": [
        {"rect": [-200, -280, 200, 280], "color": wall},
        {"rect": [-200, -280, 200, -40], "color": floor},
        {"line": [-200, -40, 200, -40], "color": "#00000055", "width": 2},
    ]}


def cell_object(view):
    c, r = cell_of(view)
    area = area_of(view)
    if view in VIEWS:
        text = view + ": " + VIEWS[view][0]
    elif view in WALLS:
        text = view + ": a wall of the turning rings, reached by no tap in play"
    else:
        text = view + ": unused grid cell"
    # The title sits just below the advert banner, which covers the top 50 units of the window.
    children = [{"name": "View_" + view + "_Title", "pos": [0, 204], "size": [392, 48], "label": text}]
    for i, h in enumerate(HOSTED.get(view, [])):
        assert i < len(SLOT_X) * len(SLOT_Y), view
        children.append({
            "name": "Hot_" + h[0],
            "pos": [SLOT_X[i % 3], SLOT_Y[i // 3]],
            "size": HOTSPOT_SIZE,
            "color": "#fff3c8",
            "label": hotspot_label(h),
            "button": ["MoveManager." + h[0]],
        })
    return {"name": "View_" + view, "parent": "ViewCanvas", "pos": [700 * c, -(0 if r == 0 else 716 + 600 * (r - 1))],
            "size": [400, 560], "sprite": "rooms_bg_" + area, "children": children}


# Sounds of the views and hotspots (MoveManager's clips); the clips themselves
# are kept in content/scenes/GameScene/05_clips.json.
ROOM_CLIP_FIELDS = {"open": "rooms_open", "Door_Oto": "rooms_door", "Kai_Oto": "rooms_kai",
                    "tetugousi_Oto": "rooms_tetugousi", "Ki_Oto": "rooms_ki", "Zabuton_Oto": "rooms_zabuton",
                    "Husuma_Oto": "rooms_husuma"}


def snow_sprite():
    shapes = []
    for i in range(36):
        x = (i * 97) % 380 - 190
        y = (i * 151) % 540 - 270
        r = 3 + (i % 3)
        shapes.append({"ellipse": [x - r, y - r, x + r, y + r], "color": "#ffffffc0"})
    return {"size": [400, 560], "shapes": shapes}


def rooms_file():
    fields = {
        "move": "ViewCanvas", "LeftRightBack": "LeftRightBack", "No_Back": "No_Back", "BGM": "BGM",
        "PMove_Go": "PMove_Go", "Pyuki_Go": "Pyuki_Go", "T13OPEN_Go": "T13OPEN_Go", "T13OPEN_Go2": "T13OPEN_Go2",
    }
    fields.update(ROOM_CLIP_FIELDS)
    return {
        "comment": "MoveManager and the view window: the canvas of 188 view cells (in 11-15) moves so that one "
                   "cell fills the window. Generated by tools/gen_rooms_scene.py.",
        "sprites": dict({"rooms_window": {"size": [400, 560], "shapes": [
                             {"rect": [-200, -280, 200, 280], "color": "#101418"}]},
                         "rooms_snow": snow_sprite()},
                        **{"rooms_bg_" + a: background_sprite(a) for a in BACKGROUNDS}),
        "objects": [
            {"name": "MoveManager", "behaviours": {"MoveManager": fields}},
            {"name": "ViewWindow", "pos": [0, 120], "size": [400, 560], "clip": True, "sprite": "rooms_window",
             "children": [
                 {"name": "ViewCanvas", "size": [0, 0]},
                 {"name": "Pyuki_Go", "pos": [2000, 0], "size": [400, 560], "sprite": "rooms_snow",
                  "button_type": "IgnoreTouch"},
                 {"name": "PMove_Go", "pos": [2000, 312], "size": [120, 40], "label": "PMove_Go (parked)"},
             ]},
            {"name": "BGM", "music": "rooms_bgm"},
        ],
    }


def views_file(area, comment):
    objects = [cell_object(v) for column in GRID for v in column if v and area_of(v) == area]
    extra = {
        "house": {"name": "T13OPEN_Go", "parent": "View_KAIDAN", "pos": [0, 110], "size": [300, 70], "active": False,
                  "color": "#d8f0d0", "label": "The sliding door by the stairs stands open"},
        "garden": {"name": "T13OPEN_Go2", "parent": "View_NIWA2", "pos": [-20, 110], "size": [260, 70], "active": False,
                   "color": "#d8f0d0", "label": "The wall's sliding panel stands open: candles inside"},
    }
    if area in extra:
        objects.append(extra[area])
    return {"comment": comment + " Generated by tools/gen_rooms_scene.py.", "objects": objects}


def navigation_file():
    return {
        "comment": "The navigation strip. Back is always on screen; the turning controls ride in LeftRightBack, "
                   "which sits on screen only on the wall views. No_Back covers the back control while a "
                   "sequence runs. Generated by tools/gen_rooms_scene.py.",
        "objects": [
            {"name": "BackButton", "pos": [0, -170], "size": [120, 56], "color": "#e0e8f0", "label": "Back",
             "button": ["MoveManager.PushButtonBack"]},
            {"name": "LeftRightBack", "pos": [-500, -170], "size": [400, 60], "children": [
                {"name": "TurnLeft", "pos": [-140, 0], "size": [110, 56], "color": "#e0e8f0", "label": "< Turn left",
                 "button": ["MoveManager.PushButtonLeft"]},
                {"name": "WallBack", "pos": [0, 0], "size": [120, 56], "color": "#e0e8f0", "label": "Back",
                 "button": ["MoveManager.PushButtonBack"]},
                {"name": "TurnRight", "pos": [140, 0], "size": [110, 56], "color": "#e0e8f0",
                 "label": "Turn right >", "button": ["MoveManager.PushButtonRight"]},
            ]},
            {"name": "No_Back", "pos": [0, -170], "size": [130, 62], "active": False, "color": "#c08080",
             "label": "Wait...", "blocks_taps": True},
        ],
    }


# ---------------------------------------------------------------------------
# The walk: from a main view into every view below it by its hotspots and
# back again, setting the flags each branch needs.
class Walk:
    def __init__(self):
        self.lines = []
        self.flags = {}

    def emit(self, *lines):
        self.lines.extend(lines)

    def set(self, owner, field, value):
        if self.flags.get((owner, field), 0) != value:
            self.emit("set %s.%s %d" % (owner, field, value))
            self.flags[(owner, field)] = value

    def at(self, view):
        x, y = canvas_pos(view)
        self.emit("expect get MoveManager.wallNo = " + view, "expect pos ViewCanvas = %s %s 0" % (fmt(x), fmt(y)))

    def back(self, expected):
        self.emit("tap BackButton")
        self.at(expected)

    def take(self, cond, holds):
        """Sets the flags so that a hotspot's condition holds (or not)."""
        if cond is None:
            return
        if cond[0] == "orb":
            self.set("ItemManager", "Panel2_In[0]", 1 if holds else 0)
            self.set("ItemManager", "Panel2_In[1]", 1 if holds else 0)
            return
        owner, field, want = cond
        self.set(owner, field, want if holds else 1 - want)

    def walk(self, view, depth=0):
        for name, cond, holds, otherwise in HOSTED.get(view, []):
            for taken, branch in ((True, holds), (False, otherwise)):
                if not branch or branch[0] != "go" or (cond is None and not taken):
                    continue
                target, clip = branch[1], branch[2]
                self.take(cond, taken)
                if back_parent(target, self.flags.get(("MoveManager", "t13open"), 0)) != view:
                    continue  # reached from its own parent elsewhere in the walk
                self.emit("tap Hot_" + name)
                self.at(target)
                if clip:
                    self.emit("expect sounds = " + clip)
                self.walk(target, depth + 1)
                self.back(view)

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


def walk_script():
    w = Walk()
    w.emit("# A walk through the greybox with taps only: from \"MAE\" into every named view of the house,",
           "# the garden and upstairs and back out to \"MAE\", then the same in the bonus area from \"OMMAE\".",
           "# The open flags and item flags are set just before each tap that needs them.",
           "# Generated by tools/gen_rooms_scene.py.", "",
           "load GameScene", "frames 1")
    w.at("MAE")
    w.emit("expect pos LeftRightBack = -500 -170 0", "expect pos Pyuki_Go = 2000 0 0", "expect active No_Back = 0",
           "", "# The tatami room, front and back.")
    w.walk("MAE")
    w.back("USIRO")
    w.walk("USIRO")
    w.back("MAE")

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
    w.walk("OMMAE")
    w.back("OMUSIRO")
    w.walk("OMUSIRO")
    w.back("OMMAE")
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


def write_json(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    scene = os.path.join("content", "scenes", "GameScene")
    write_json(os.path.join(scene, "10_rooms.json"), rooms_file())
    write_json(os.path.join(scene, "11_views_house.json"),
               views_file("house", "The house's ground floor: the tatami room, front (MAE) and back (USIRO)."))
    write_json(os.path.join(scene, "12_views_garden.json"), views_file("garden", "The snowy garden (NIWA1, NIWA2)."))
    write_json(os.path.join(scene, "13_views_upstairs.json"), views_file("upstairs", "Upstairs (UE)."))
    write_json(os.path.join(scene, "14_views_bonus.json"),
               views_file("bonus", "The bonus area: the western room (OMMAE, OMUSIRO) and its back garden (OMUE)."))
    write_json(os.path.join(scene, "15_views_unused.json"),
               views_file("unused", "The wall rings and the unused cells of the canvas grid."))
    write_json(os.path.join(scene, "18_navigation.json"), navigation_file())
    with open(os.path.join("tests", "scripts", "rooms_walk.txt"), "w", encoding="utf-8") as f:
        f.write(walk_script())


if __name__ == "__main__":
    main()
