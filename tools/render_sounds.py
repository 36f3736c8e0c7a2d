#!/usr/bin/python3
"""Renders every sound of the game into content/audio/ as OGG Vorbis.

  tools/sounds/clips.json   the recipes of the short clips: layers of sox
                            synthesis (tones, plucked strings, filtered noise),
                            each with its own filters, envelope, offset and
                            gain, mixed, given a room, faded at both ends and
                            levelled
  tools/sounds/music.json   the pieces: a MIDI file each (written by
                            tools/sounds/compose.py), rendered with fluidsynth
                            and the General MIDI soundfont, then made to loop
                            (the tail after the loop point is folded into the
                            start, so the seam is continuous)

Levelling: a clip's loudness is the RMS of its loudest 50 ms window; every
clip is brought to the target plus its own "level" (dB), then held below the
peak ceiling. Music is levelled by the RMS of the whole loop.

Needs sox, fluidsynth, fluid-soundfont-gm and python3-mido (Debian packages)
only when run; the game only reads the OGG files. Run from anywhere:

    tools/render_sounds.py            # every clip and piece
    tools/render_sounds.py lock_bell  # only the named ones
    tools/render_sounds.py --list     # names and what each stands for

Rendering is repeatable: the same recipes give the same files.
"""

import array
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOUNDS = ROOT / "tools" / "sounds"
OUT = ROOT / "content" / "audio"
SOUNDFONT = Path("/usr/share/sounds/sf2/FluidR3_GM.sf2")
RATE = 44100


def run(cmd):
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if res.returncode != 0:
        sys.exit("render_sounds: %s failed:\n%s" % (" ".join(cmd), res.stderr))
    return res


def sox(*args):
    # -R: repeatable noise, so a recipe always gives the same sound.
    return run(["sox", "-R", "-V1"] + [str(a) for a in args])


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        assert w.getsampwidth() == 2, path
        frames = w.readframes(w.getnframes())
        channels = w.getnchannels()
    data = array.array("h")
    data.frombytes(frames)
    return data, channels


def write_wav(path, data, channels):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def loudness(data, window):
    """RMS (0..1) of the loudest window of `window` samples, and the peak (0..1)."""
    peak = max((abs(v) for v in data), default=0) / 32768
    best = 0.0
    for start in range(0, max(1, len(data) - window + 1), max(1, window // 2)):
        chunk = data[start:start + window]
        if chunk:
            best = max(best, sum(v * v for v in chunk) / len(chunk))
    return math.sqrt(best) / 32768, peak


def whole_rms(data):
    return math.sqrt(sum(v * v for v in data) / max(1, len(data))) / 32768


def level_and_encode(src, dst, rms, peak, target_db, ceiling_db, quality):
    gain = min(target_db - db(rms), ceiling_db - db(peak))
    sox(src, "-C", quality, dst, "gain", "%.2f" % gain)
    return gain


def layer_cmd(layer, path, index):
    """One layer of a clip: sox synthesis, its filters, envelope, gain and offset."""
    length = float(layer["len"])
    args = ["-n", "-r", RATE, "-c", 1, "-b", 16, path, "synth", length] + layer["synth"].split()
    if "mod" in layer:  # a second synth line that modulates the first (e.g. "sine amod 7")
        args += ["synth", length] + layer["mod"].split()
    args += layer.get("fx", "").split()
    attack = float(layer.get("attack", 0.002))
    release = float(layer.get("release", 0.006))
    # The envelope: a short attack, then `decay` linear fades over the whole
    # layer multiplied together, (1 - t)^decay, a fast percussive fall; with
    # "swell" the layer rises and falls as a half sine instead.
    if layer.get("swell"):
        half = length / 2
        args += ["fade", "h", half, length, half]
    else:
        args += ["fade", "q", attack, length, release]
        for _ in range(int(layer.get("decay", 0))):
            args += ["fade", "t", 0, length, length]
    args += ["gain", float(layer.get("gain", 0))]
    at = float(layer.get("at", 0))
    if at > 0:
        args += ["pad", at, 0]
    if layer.get("speed"):
        args += ["speed", layer["speed"]]
    return args


def render_clip(name, recipe, defaults, work):
    layers = []
    for i, layer in enumerate(recipe["layers"]):
        path = work / ("%s_%d.wav" % (name, i))
        sox(*layer_cmd(layer, path, i))
        layers.append(path)
    mixed = work / (name + "_mix.wav")
    if len(layers) == 1:
        shutil.copy(layers[0], mixed)
    else:
        args = ["-m"]
        for p in layers:
            args += ["-v", 1, p]
        sox(*args, mixed)
    # The whole clip: its room (with a tail to ring out in), a gentle
    # high-pass against rumble and DC, then fades so it starts and ends at zero.
    tail = float(recipe.get("tail", defaults["tail"]))
    shaped = work / (name + "_shaped.wav")
    fx = ["pad", 0, tail] + recipe.get("fx", "").split() + ["highpass", 40]
    sox(mixed, shaped, *fx)
    length = float(run(["soxi", "-D", str(shaped)]).stdout)
    faded = work / (name + "_faded.wav")
    # A few milliseconds of silence either side: the encoder's error at a
    # sudden start then falls in the silence, and the first and last samples
    # stay at zero.
    sox(shaped, faded, "fade", "q", defaults["fade_in"], length, defaults["fade_out"],
        "pad", defaults["silence"], defaults["silence"])
    data, _ = read_wav(faded)
    rms, peak = loudness(data, int(RATE * defaults["window"]))
    target = defaults["target_db"] + float(recipe.get("level", 0))
    gain = level_and_encode(faded, OUT / (name + ".ogg"), rms, peak, target, defaults["ceiling_db"],
                            defaults["quality"])
    return length + 2 * defaults["silence"], db(rms) + gain, db(peak) + gain


def render_piece(name, piece, defaults, work):
    """A piece: the MIDI file rendered with its tail, folded into a seamless loop."""
    midi = SOUNDS / piece["midi"]
    raw = work / (name + "_raw.wav")
    run(["fluidsynth", "-ni", "-q", "-g", str(piece.get("synth_gain", 0.6)), "-r", str(RATE),
         "-F", str(raw), str(SOUNDFONT), str(midi)])
    data, channels = read_wav(raw)
    loop = int(round(float(piece["loop_seconds"]) * RATE)) * channels
    if len(data) < loop:
        data.extend([0] * (loop - len(data)))
    # Whatever sounds past the loop point (notes ringing, reverb) is what the
    # first seconds of the next round hear: add it to the start.
    out = array.array("i", data[:loop])
    tail = data[loop:]
    for i in range(min(len(tail), loop)):
        out[i] += tail[i]
    peak = max(abs(v) for v in out)
    scale = min(1.0, 32000 / peak) if peak else 1.0
    folded = array.array("h", (int(round(v * scale)) for v in out))
    path = work / (name + "_loop.wav")
    write_wav(path, folded, channels)
    rms = whole_rms(folded)
    peak = max(abs(v) for v in folded) / 32768
    target = defaults["music_db"] + float(piece.get("level", 0))
    gain = level_and_encode(path, OUT / (name + ".ogg"), rms, peak, target, defaults["ceiling_db"],
                            defaults["music_quality"])
    return loop / channels / RATE, db(rms) + gain, db(peak) + gain


def main(argv):
    clips = json.loads((SOUNDS / "clips.json").read_text())
    music = json.loads((SOUNDS / "music.json").read_text())
    defaults = clips["defaults"]
    defaults.update({k: v for k, v in music["defaults"].items()})
    if "--list" in argv:
        for name, r in sorted(clips["clips"].items()) + sorted(music["pieces"].items()):
            print("%-18s %s" % (name, r.get("what", "")))
        return
    wanted = set(argv)
    unknown = wanted - set(clips["clips"]) - set(music["pieces"])
    if unknown:
        sys.exit("render_sounds: no recipe named " + ", ".join(sorted(unknown)))
    for tool in ("sox", "soxi", "fluidsynth"):
        if not shutil.which(tool):
            sys.exit("render_sounds: needs %s (apt-get install sox fluidsynth fluid-soundfont-gm)" % tool)
    if not SOUNDFONT.exists():
        sys.exit("render_sounds: needs the soundfont of fluid-soundfont-gm")
    OUT.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        for name, recipe in sorted(clips["clips"].items()):
            if wanted and name not in wanted:
                continue
            length, loud, peak = render_clip(name, recipe, defaults, work)
            print("%-18s %5.2f s  loudness %6.1f dB  peak %6.1f dB" % (name, length, loud, peak))
        for name, piece in sorted(music["pieces"].items()):
            if wanted and name not in wanted:
                continue
            length, loud, peak = render_piece(name, piece, defaults, work)
            print("%-18s %5.2f s  rms      %6.1f dB  peak %6.1f dB" % (name, length, loud, peak))
    total = sum(p.stat().st_size for p in OUT.glob("*.ogg"))
    print("content/audio: %.2f MB" % (total / 1e6))


if __name__ == "__main__":
    os.umask(0o022)
    main(sys.argv[1:])
