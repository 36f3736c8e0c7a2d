"""The pictures of the game's own dialogs (menu, hint viewer, questions,
shortcut, ending, end screens): icon buttons and cards drawn from
tools/art/symbols/mech.svg, lettering as outlines. Each picture is one SVG
under content/art/ui/mech/, named by what it shows, and used as a sprite
{"size": [w, h], "svg": ...}."""
from __future__ import annotations

import pathlib

from art import ROOT, svgkit

LIBRARY = "tools/art/symbols/mech.svg"
UI_DIR = "content/art/ui/mech"
INK = "#2a1f17"
PAPER = "#f1e6c8"


def wrap(text: str, size: float, width: float) -> list[str]:
    """Lines of `text` no wider than `width` at `size` (explicit line breaks kept)."""
    lines = []
    for para in text.split("\n"):
        line = ""
        for word in para.split():
            trial = (line + " " + word).strip()
            if line and svgkit.text_width(trial, size) > width:
                lines.append(line)
                line = word
            else:
                line = trial
        lines.append(line)
    return lines


class Ui:
    def __init__(self, root: pathlib.Path = ROOT):
        self.lib = svgkit.Library(str(root / LIBRARY))
        self.files: dict[str, str] = {}

    def _save(self, name: str, sheet: svgkit.Sheet) -> dict:
        svg = sheet.to_svg()
        problems = svgkit.check(svg)
        if problems:
            raise ValueError("ui picture %s: %s" % (name, "; ".join(problems)))
        path = "%s/%s.svg" % (UI_DIR, name)
        if self.files.get(path, svg + "\n") != svg + "\n":
            raise ValueError("ui picture %s drawn twice, differently" % name)
        self.files[path] = svg + "\n"
        return {"size": [sheet.width, sheet.height], "svg": path[len("content/"):]}

    def icon(self, face: str, icon: str, size: int = 64) -> dict:
        """A square button: a face and an icon on it."""
        sheet = svgkit.Sheet(self.lib, size, size, (0, 0, 64, 64))
        sheet.place("mech_face_" + face)
        sheet.place("mech_icon_" + icon)
        return self._save("%s_%s" % (face, icon), sheet)

    def layered(self, name: str, w: int, h: int, *symbols: str) -> dict:
        """Symbols drawn over each other, each filling the picture."""
        sheet = svgkit.Sheet(self.lib, w, h)
        for sym in symbols:
            sheet.place(sym, size=(w, h))
        return self._save(name, sheet)

    def bar(self, symbol: str, w: int, h: int) -> dict:
        """A wide control drawn whole by one symbol."""
        sheet = svgkit.Sheet(self.lib, w, h)
        sheet.place(symbol, size=(w, h))
        return self._save(symbol[len("mech_"):], sheet)

    def lettering(self, sheet, lines, size, top, fill=INK, leading=1.3):
        for i, line in enumerate(lines):
            if line:
                sheet.text(line, (sheet.width / 2, top + size + i * size * leading), size, fill=fill)

    def rule(self, sheet, y: float):
        """The card's thin gold line across it, at `y` (below any lettering it goes with)."""
        sheet.fragment('<path d="M24 %s L%s %s" stroke="#cda64b" stroke-width="2" opacity="0.6"/>'
                       % (y, sheet.width - 24, y))

    def card(self, name: str, w: float, h: float, title: str | None = None, size: float = 19,
             note: str | None = None) -> dict:
        """A dialog card; `title` (a question) lettered across its top, the gold
        line below it, and a `note` in smaller type under the line."""
        sheet = svgkit.Sheet(self.lib, w, h)
        sheet.place("mech_card", size=(w, h))
        if title:
            lines = wrap(title, size, w - 60)
            self.lettering(sheet, lines, size, 28)
            rule_y = 28 + size + (len(lines) - 1) * size * 1.3 + size * 0.75
            self.rule(sheet, rule_y)
            if note:
                self.lettering(sheet, wrap(note, 15, w - 70), 15, rule_y + 16, fill="#6b5a48", leading=1.4)
        else:
            self.rule(sheet, 24)
        return self._save(name, sheet)

    def watch_button(self) -> dict:
        """The control that plays a rewarded advert (60_ads.json: ads_btn_watch)."""
        sheet = svgkit.Sheet(self.lib, 220, 56)
        sheet.place("mech_watch_bar")
        sheet.text("Watch an advert", (130, 34), 17, fill="#3a2408")
        return self._save("watch_advert", sheet)

    def page(self, name: str, w: float, h: float, heading: str, sub: str, body: str) -> dict:
        """A page of the hint viewer: heading, page number, the hint's text."""
        sheet = svgkit.Sheet(self.lib, w, h)
        sheet.place("mech_card", size=(w, h))
        self.lettering(sheet, [heading], 24, 22)
        self.lettering(sheet, [sub], 17, 60, fill="#6b5a48")
        self.rule(sheet, 90)
        self.lettering(sheet, wrap(body, 16, w - 60), 16, 104, leading=1.45)
        return self._save(name, sheet)

    def ending(self) -> dict:
        sheet = svgkit.Sheet(self.lib, 400, 800)
        sheet.place("mech_ending_night")
        # Top to bottom, nothing over anything else: the moon in the top left
        # corner, room for the congratulation's ribbon (y 75-195), the words,
        # the open gate (from y 296), and the snowy path, over which the end
        # panel comes (from y 597).
        sheet.text("You escaped!", (200, 246), 34, fill="#fff6c8")
        self.lettering(sheet, ["The gate stands open."], 15, 269, fill="#dfe6f5")
        return self._save("ending", sheet)

    def ribbon(self, name: str, text: str) -> dict:
        sheet = svgkit.Sheet(self.lib, 360, 120)
        sheet.place("mech_ribbon")
        sheet.text(text, (180, 72), 32, fill="#fff6c8")
        return self._save(name, sheet)

    def end_panel(self) -> dict:
        sheet = svgkit.Sheet(self.lib, 380, 200)
        sheet.place("mech_end_panel")
        return self._save("end_panel", sheet)

    def words(self, name: str, w: float, h: float, text: str, size: float, fill=PAPER, back: str | None = None) -> dict:
        """Lettering alone (on a plain colour when `back` is given), centred."""
        sheet = svgkit.Sheet(self.lib, w, h)
        if back:
            sheet.fragment('<rect x="0" y="0" width="%s" height="%s" fill="%s"/>' % (w, h, back))
        lines = wrap(text, size, w - 20)
        top = (h - size * 1.3 * len(lines)) / 2 - size * 0.15
        self.lettering(sheet, lines, size, top, fill=fill)
        return self._save(name, sheet)
