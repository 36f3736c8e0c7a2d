#!/usr/bin/python3
"""Writes the game's music as MIDI files beside this script (title.mid,
house.mid, bonus.mid); tools/render_sounds.py renders them.

Each piece is a few voices written as text: "NOTE:LEN" tokens, NOTE a name
with octave (D4, F#3) or r for a rest, LEN in eighth notes; "|" closes a bar
(or a run of whole bars, for long notes) and is checked. A voice that is shorter than the piece is repeated to fill it.
Every piece is a whole number of bars and ends where it began, so its loop
point is the end of the last bar; the MIDI file runs a few seconds past it so
that ringing notes and the room's echo can be folded into the start.

Needs python3-mido (Debian; the shebang runs Debian's python3): tools/sounds/compose.py
"""

import json
from pathlib import Path

import mido

HERE = Path(__file__).resolve().parent
TICKS = 480          # per beat (a quarter note)
EIGHTH = TICKS // 2
TAIL_SECONDS = 5

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# General MIDI programs (0-based).
KOTO, SHAKUHACHI, SHAMISEN, PAN_FLUTE, TAIKO = 107, 77, 106, 75, 116
STRINGS, WARM_PAD, BOWED_PAD, HALO_PAD, CELESTA = 49, 89, 92, 94, 8


def midi_note(name):
    letter, rest = name[0], name[1:]
    accidental = 0
    while rest and rest[0] in "#b":
        accidental += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NAMES[letter] + accidental


def parse(voice, bar_eighths):
    """(start, length, note) in eighths; checks that every bar is full."""
    notes, t = [], 0
    bars = [b for b in voice.split("|") if b.strip()]
    for bar_no, bar in enumerate(bars):
        start = t
        for tok in bar.split():
            name, length = tok.split(":")
            length = float(length)
            if name != "r":
                notes.append((t, length, midi_note(name)))
            t += length
        if t - start <= 0 or (t - start) % bar_eighths:
            raise SystemExit("compose: bar %d of %r lasts %s eighths" % (bar_no + 1, voice[:40], t - start))
    return notes, t


def piece(name, tempo, bars, voices, beats_per_bar=4):
    bar_eighths = beats_per_bar * 2
    total = bars * bar_eighths
    mid = mido.MidiFile(ticks_per_beat=TICKS)
    conductor = mido.MidiTrack()
    mid.tracks.append(conductor)
    conductor.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(tempo), time=0))
    conductor.append(mido.MetaMessage("time_signature", numerator=beats_per_bar, denominator=4, time=0))
    loop_seconds = total * 30.0 / tempo
    tail_ticks = int(TAIL_SECONDS * tempo / 60 * TICKS)
    for channel, v in enumerate(voices):
        ch = channel if channel < 9 else channel + 1  # channel 10 is the drum kit
        notes, length = parse(v["notes"], bar_eighths)
        if total % length:
            raise SystemExit("compose: a voice of %s does not divide the piece" % name)
        events = []
        for rep in range(int(total // length)):
            for start, dur, note in notes:
                s = (start + rep * length) * EIGHTH
                e = s + dur * EIGHTH * v.get("hold", 1.0)
                vel = v["velocity"]
                # Accent the first beat of a bar a little, as a player would.
                if (start + rep * length) % bar_eighths == 0:
                    vel = min(127, vel + v.get("accent", 8))
                events.append((int(s), 1, mido.Message("note_on", channel=ch, note=note, velocity=vel)))
                events.append((int(e), 0, mido.Message("note_off", channel=ch, note=note, velocity=0)))
        track = mido.MidiTrack()
        mid.tracks.append(track)
        setup = [mido.Message("program_change", channel=ch, program=v["program"]),
                 mido.Message("control_change", channel=ch, control=7, value=v.get("volume", 100)),
                 mido.Message("control_change", channel=ch, control=10, value=v.get("pan", 64)),
                 mido.Message("control_change", channel=ch, control=91, value=v.get("reverb", 60)),
                 mido.Message("control_change", channel=ch, control=93, value=v.get("chorus", 0))]
        track.extend(setup)
        now = 0
        for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1])):
            track.append(msg.copy(time=tick - now))
            now = tick
        end = total * EIGHTH + tail_ticks
        track.append(mido.MetaMessage("end_of_track", time=max(0, end - now)))
    conductor.append(mido.MetaMessage("end_of_track", time=total * EIGHTH + tail_ticks))
    mid.save(str(HERE / (name + ".mid")))
    return loop_seconds


# ---- the house and the garden: D yo scale (D E G A B), calm, 72 beats a minute ----
HOUSE = [
    {"program": SHAKUHACHI, "velocity": 78, "pan": 74, "reverb": 80, "hold": 0.96, "notes":
     "r:8 | A4:6 B4:2 | D5:4 E5:4 | D5:3 B4:1 A4:4 |"
     " G4:4 A4:2 B4:2 | A4:8 | E5:4 D5:2 B4:2 | A4:6 r:2 |"
     " B4:4 D5:4 | E5:6 G5:2 | A5:4 G5:2 E5:2 | D5:8 |"
     " E5:3 D5:1 B4:4 | A4:4 G4:4 | E4:4 G4:2 A4:2 | D4:8"},
    {"program": KOTO, "velocity": 64, "pan": 50, "reverb": 60, "hold": 1.6, "notes":
     "D3:1 A3:1 D4:1 E4:1 A4:1 E4:1 D4:1 A3:1 | D3:1 A3:1 D4:1 E4:1 B4:1 A4:1 E4:1 D4:1 |"
     " G2:1 D3:1 G3:1 A3:1 D4:1 A3:1 G3:1 D3:1 | G2:1 D3:1 G3:1 B3:1 D4:1 E4:1 D4:1 B3:1 |"
     " E3:1 B3:1 E4:1 G4:1 B4:1 G4:1 E4:1 B3:1 | E3:1 B3:1 D4:1 E4:1 G4:1 E4:1 D4:1 B3:1 |"
     " A2:1 E3:1 A3:1 B3:1 E4:1 B3:1 A3:1 E3:1 | A2:1 E3:1 A3:1 D4:1 E4:1 D4:1 B3:1 A3:1 |"
     " B2:1 E3:1 B3:1 D4:1 E4:1 D4:1 B3:1 E3:1 | B2:1 E3:1 B3:1 E4:1 G4:1 E4:1 B3:1 E3:1 |"
     " G2:1 D3:1 G3:1 A3:1 D4:1 A3:1 G3:1 D3:1 | D3:1 A3:1 D4:1 E4:1 A4:1 E4:1 D4:1 A3:1 |"
     " E3:1 B3:1 E4:1 G4:1 B4:1 G4:1 E4:1 B3:1 | G2:1 D3:1 G3:1 A3:1 D4:1 A3:1 G3:1 D3:1 |"
     " A2:1 E3:1 A3:1 B3:1 E4:1 B3:1 A3:1 E3:1 | A2:1 E3:1 A3:1 B3:1 D4:1 E4:1 D4:1 A3:1"},
    {"program": WARM_PAD, "velocity": 44, "pan": 64, "reverb": 70, "volume": 80, "notes":
     "D3:16 | G2:16 | E3:16 | A2:16 | B2:16 | G2:8 D3:8 | E3:8 G2:8 | A2:16"},
    {"program": STRINGS, "velocity": 36, "pan": 84, "reverb": 70, "volume": 70, "notes":
     "A3:16 | B3:16 | B3:16 | E4:16 | D4:16 | D4:8 A3:8 | B3:8 B3:8 | E4:8 D4:8"},
]

# ---- the title: G yo scale (G A C D E), brighter, 80 beats a minute --------------
TITLE = [
    {"program": KOTO, "velocity": 84, "pan": 58, "reverb": 60, "hold": 1.4, "notes":
     "G4:2 A4:2 C5:2 D5:2 | E5:4 D5:2 C5:2 | D5:3 C5:1 A4:2 G4:2 | A4:8 |"
     " C5:2 D5:2 E5:2 G5:2 | A5:4 G5:2 E5:2 | D5:3 E5:1 D5:2 C5:2 | D5:8 |"
     " E5:2 D5:2 C5:2 A4:2 | G4:4 A4:4 | C5:2 A4:2 G4:2 E4:2 | D4:8 |"
     " E4:2 G4:2 A4:2 C5:2 | D5:4 E5:2 D5:2 | C5:3 A4:1 C5:2 D5:2 | G4:8"},
    {"program": SHAKUHACHI, "velocity": 62, "pan": 76, "reverb": 80, "hold": 0.95, "notes":
     "r:8 | r:8 | r:8 | r:4 E5:4 | G5:8 | E5:6 D5:2 | C5:8 | A4:6 r:2 |"
     " r:8 | D5:6 E5:2 | G5:8 | A5:6 r:2 | G5:6 E5:2 | D5:8 | E5:4 D5:4 | D5:6 r:2"},
    {"program": KOTO, "velocity": 58, "pan": 40, "reverb": 60, "hold": 1.8, "notes":
     "G2:2 D3:2 G3:2 D3:2 | C3:2 G3:2 C4:2 G3:2 | D3:2 A3:2 D4:2 A3:2 | A2:2 E3:2 A3:2 E3:2 |"
     " C3:2 G3:2 C4:2 G3:2 | A2:2 E3:2 A3:2 E3:2 | D3:2 A3:2 D4:2 A3:2 | G2:2 D3:2 G3:2 D3:2 |"
     " C3:2 G3:2 C4:2 G3:2 | G2:2 D3:2 G3:2 D3:2 | A2:2 E3:2 A3:2 E3:2 | D3:2 A3:2 D4:2 A3:2 |"
     " C3:2 G3:2 C4:2 G3:2 | D3:2 A3:2 D4:2 A3:2 | A2:2 E3:2 A3:2 E3:2 | G2:2 D3:2 G3:4"},
    {"program": HALO_PAD, "velocity": 40, "pan": 64, "reverb": 80, "volume": 76, "notes":
     "G3:8 | C4:8 | D4:8 | A3:8 | C4:8 | A3:8 | D4:8 | G3:8 |"
     " C4:8 | G3:8 | A3:8 | D4:8 | C4:8 | D4:8 | A3:8 | G3:8"},
    {"program": TAIKO, "velocity": 46, "pan": 64, "reverb": 40, "volume": 84, "accent": 10, "notes":
     "G2:4 r:3 G2:1 | r:8 |"},
]

# ---- the bonus area: E in scale (E F A B C), dusk and mystery, 66 beats a minute ----
BONUS = [
    {"program": SHAMISEN, "velocity": 74, "pan": 44, "reverb": 50, "hold": 0.9, "notes":
     "E3:1 r:1 B3:1 E4:1 r:2 F4:1 E4:1 | C4:2 B3:1 A3:1 B3:4 |"
     " A3:1 r:1 E4:1 A4:1 r:2 B4:1 A4:1 | F4:2 E4:1 C4:1 B3:4 |"},
    {"program": SHAKUHACHI, "velocity": 76, "pan": 78, "reverb": 85, "hold": 0.96, "notes":
     "r:8 | r:8 | B4:6 C5:2 | B4:4 A4:4 | F4:6 E4:2 | F4:4 A4:4 | B4:8 | r:8 |"
     " E5:6 F5:2 | E5:4 C5:2 B4:2 | A4:6 B4:2 | C5:4 B4:4 | A4:3 F4:1 E4:4 | F4:4 E4:4 | E4:16"},
    {"program": KOTO, "velocity": 60, "pan": 58, "reverb": 65, "hold": 1.8, "notes":
     "E2:2 B2:2 E3:4 | F2:2 C3:2 F3:4 | A2:2 E3:2 A3:4 | B2:2 F3:2 B3:4 |"
     " C3:2 A3:2 E3:4 | B2:2 F3:2 B3:4 | A2:2 E3:2 A3:4 | E2:2 B2:2 E3:4 |"},
    {"program": BOWED_PAD, "velocity": 42, "pan": 64, "reverb": 80, "volume": 80, "notes":
     "E3:16 | A2:16 | C3:16 | E3:8 B2:8 |"},
    {"program": TAIKO, "velocity": 56, "pan": 64, "reverb": 45, "volume": 92, "accent": 12, "notes":
     "E2:4 r:4 | r:4 E2:2 E2:2 | E2:4 r:4 | r:8 |"},
]


def main():
    pieces = {
        "title_bgm": ("title", 80, 16, TITLE, "the title's music: koto melody with a flute answer, G yo scale"),
        "rooms_bgm": ("house", 72, 16, HOUSE, "the house and the garden: shakuhachi over koto, D yo scale"),
        "omk_bgm": ("bonus", 66, 16, BONUS, "the bonus area: shamisen and shakuhachi, E in scale"),
    }
    music_file = HERE / "music.json"
    music = json.loads(music_file.read_text())
    for clip, (stem, tempo, bars, voices, what) in pieces.items():
        seconds = piece(stem, tempo, bars, voices)
        entry = music["pieces"].setdefault(clip, {})
        entry.update({"what": what, "midi": stem + ".mid", "loop_seconds": round(seconds, 6)})
        print("%s.mid: %d bars at %d a minute, loops after %.2f s" % (stem, bars, tempo, seconds))
    music_file.write_text(json.dumps(music, indent=1) + "\n")


if __name__ == "__main__":
    main()
