#!/usr/bin/env python3
"""Writes the game's authored data set (data/assets, data/templates, data/scenes).

Everything is made here from the engine's shapes, shape-drawn sprites and tone recipes, so a
change of a colour or a tuning value is made once and the four park themes stay consistent.
Run from the repository root:  python3 tools/content/make_data.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flight  # noqa: E402  (how the rocket turns and bounces, clouds, what keeps the view clear)
import hud  # noqa: E402  (the game scene's HUD, its panels and pictures)
import pause  # noqa: E402  (the pause, quit and settings panels)
import menu as menu_content  # noqa: E402  the menu scene, its windows and pictures
import daily  # noqa: E402  (the daily flight's menu buttons and board window)

# BOOSTER_DATA_OUT writes the data elsewhere (tools/check-data.sh compares a fresh copy with data/).
ROOT = os.environ.get("BOOSTER_DATA_OUT") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def dump(obj, indent=0):
    """JSON with one array element or object member per line at the top levels only."""
    return json.dumps(obj, separators=(", ", ": "))


# Sprites drawn as sliced images wherever an image shows them (unless it asks otherwise): their
# corners keep their size on a button or panel of any shape. Filled by sprite() and hud.py.
SLICED = set()


def sliced(obj):
    """Gives every Image that shows a sliced sprite and names no type of its own the Sliced type."""
    if isinstance(obj, dict):
        if obj.get("kind") == "Image" and "type" not in obj and str(obj.get("sprite", ""))[1:] in SLICED:
            obj["type"] = "Sliced"
        for v in obj.values():
            sliced(v)
    elif isinstance(obj, list):
        for v in obj:
            sliced(v)
    return obj


def write(rel, obj):
    sliced(obj)
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(obj, list):
        text = "[\n" + ",\n".join("  " + dump(o) for o in obj) + "\n]\n"
    else:
        text = json.dumps(obj, indent=1) + "\n"
    with open(path, "w") as f:
        f.write(text)


def template(obj):
    write("templates/%s.json" % obj["name"], obj)
    return "template:" + obj["name"]


def mr(mesh, material, **kw):
    d = {"kind": "MeshRenderer", "mesh": mesh, "material": "@" + material}
    d.update(kw)
    return d


def part(name, mesh, material, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, collider=None):
    o = {"name": name, "position": list(pos), "scale": list(scale), "components": [mr(mesh, material)]}
    if rot:
        o["rotation"] = list(rot)
    if collider:
        o["components"].append(collider)
    return o


def mat(name, color, **kw):
    d = {"kind": "Material", "name": name, "color": color}
    d.update(kw)
    return d


# --------------------------------------------------------------------------------------------
# Tuning. A first run on base upgrades (launch and three boosts) flies a few hundred metres; at
# level 11 of every attribute (thirteen boosts of 2.6x the base push) a run goes several km.
MASS = 0.05             # so that an impulse of 1.25 is a change of 25 units/s
MAX_SPEED = 55          # above it the rocket is braked at 8 units/s^2 and sheds sparks
BLOCK = 10              # row and column spacing
COLUMNS = 5
DEPTH = 30              # rows ahead: 300 units, well past the fog's end (230), so rows never pop
FOG_END = 230

assets = []

# ---------------------------------------------------------------- variables and player data
variables = [
    {"kind": "FloatVariable", "name": "ID_MaxSpeed", "FloatVariableValueBase": MAX_SPEED},
]
for n in ["Idle_TotalPoints", "Idle_LastReachedDistance", "Idle_NextTargetDistance", "Idle_MaxVelocity"]:
    variables.append({"kind": "FloatAlarmingVariable", "name": n, "FloatVariableValueBase": 0,
                      "FloatAlarmingVariableValueBase": 0})
REALTIME = ["CurrentDistance", "CurrentBoostPower", "CurrentPickedUp", "CurrentTankLoad", "CurrentVelocity",
            "CurrentTankMax", "CurrentAlt"]
for n in REALTIME:
    variables.append({"kind": "FloatAlarmingVariable", "name": n})
write("assets/variables.json", variables)

# ---------------------------------------------------------------- sprites (icons)
sprites = [flight.CLOUD_SPRITE]


def sprite(name, shapes, size=64, background=None, border=None):
    """A square picture; `border` (texels) makes it sliced: its edges keep their size when stretched."""
    d = {"kind": "Sprite", "name": name, "width": size, "height": size, "shapes": shapes}
    if background:
        d["background"] = background
    if border:
        d["border"] = [border] * 4
        SLICED.add(name)
    sprites.append(d)
    return "@" + name


def panel_shape(color, color2=None, corner=44, size=128, inset=1):
    """A rounded rectangle filling a `size` picture but for `inset` clear texels round it (a soft
    edge where the picture ends), with corners of `corner` texels."""
    m = inset / size
    d = {"type": "RoundRect", "rect": [m, m, 1 - 2 * m, 1 - 2 * m], "color": color,
         "cornerRadius": corner / (size - 2 * inset)}
    if color2:
        d["color2"] = color2
        d["gradient"] = "Vertical"
    return d


ICON_DISC = ([0.16, 0.2, 0.32, 1], [0.3, 0.4, 0.6, 1])


def rocket_icon(name, body, nose, fin, stripe=None, stripes=1, fins="classic", nose_shape="cone", tip=None,
                disc=ICON_DISC):
    """A rocket skin's picture: the rocket upright on a disc, drawn with the skin's fins and nose."""
    fin_w, fin_h = (0.24, 0.4) if fins == "big" else (0.2, 0.3)
    shapes = [
        {"type": "Ellipse", "rect": [0.05, 0.05, 0.9, 0.9], "color": disc[0], "color2": disc[1], "gradient": "Radial"},
        {"type": "Triangle", "rect": [round(0.42 - fin_w, 3), 0.1 if fins == "big" else 0.12, fin_w, fin_h],
         "points": [[1, 1], [0, 0], [1, 0]], "color": fin},
        {"type": "Triangle", "rect": [0.58, 0.1 if fins == "big" else 0.12, fin_w, fin_h],
         "points": [[0, 1], [0, 0], [1, 0]], "color": fin},
        {"type": "RoundRect", "rect": [0.38, 0.14, 0.24, 0.52], "color": body, "cornerRadius": 0.3},
    ]
    if nose_shape == "long":
        shapes.append({"type": "Triangle", "rect": [0.38, 0.62, 0.24, 0.32], "color": nose})
    elif nose_shape == "dome":
        shapes.append({"type": "Ellipse", "rect": [0.38, 0.54, 0.24, 0.26], "color": nose})
    else:
        shapes.append({"type": "Triangle", "rect": [0.38, 0.64, 0.24, 0.24], "color": nose})
    if fins == "cross":  # the fin that faces the viewer
        shapes.append({"type": "RoundRect", "rect": [0.47, 0.08, 0.06, 0.3], "color": fin, "cornerRadius": 0.4})
    if tip:
        shapes.append({"type": "Ellipse", "rect": [0.455, 0.9 if nose_shape == "long" else 0.84, 0.09, 0.07],
                       "color": tip})
    shapes.append({"type": "Ellipse", "rect": [0.44, 0.46, 0.12, 0.12], "color": [0.55, 0.85, 1, 1]})
    if stripe:
        for i in range(stripes):
            shapes.insert(4, {"type": "Rect", "rect": [0.38, 0.3 - 0.1 * i, 0.24, 0.07 if stripes == 1 else 0.05],
                              "color": stripe})
    return sprite(name, shapes)


def flame_icon(name, outer, inner, layers=(), extra=(), disc=(0.12, 0.12, 0.18, 1), inner_k=1):
    """A booster flame's picture: a flame below a nozzle, `layers` more flames nested inside the
    outer one (colour, how far in: 0 the outer flame, 1 the inner one's size), the inner flame
    (`inner_k` in) and `extra` shapes on top (sparks, smoke)."""
    flame = lambda colour, rect: {"type": "Triangle", "rect": rect, "points": [[0.5, 0], [0, 1], [1, 1]],  # noqa: E731
                                  "color": colour}
    shapes = [{"type": "Ellipse", "rect": [0.05, 0.05, 0.9, 0.9], "color": list(disc)}, flame(outer, [0.25, 0.12, 0.5, 0.72])]
    for colour, k in layers:
        shapes.append(flame(colour, [0.25 + 0.11 * k, 0.12 + 0.13 * k, 0.5 - 0.22 * k, 0.72 - 0.22 * k]))
    k = inner_k
    shapes.append(flame(inner, [0.25 + 0.11 * k, 0.12 + 0.13 * k, 0.5 - 0.22 * k, 0.72 - 0.22 * k]))
    shapes.extend(extra)
    shapes.append({"type": "RoundRect", "rect": [0.3, 0.78, 0.4, 0.12], "color": [0.55, 0.55, 0.6, 1], "cornerRadius": 0.3})
    return sprite(name, shapes)


def pad_icon(name, top, side, style="classic"):
    """A launch pad's picture: the pad with a rocket on it, and its towers or beacons."""
    shapes = [
        {"type": "Ellipse", "rect": [0.05, 0.05, 0.9, 0.9], "color": [0.55, 0.75, 0.95, 1],
         "color2": [0.85, 0.93, 1, 1], "gradient": "Vertical"},
    ]
    if style == "gantry":
        for x in (0.17, 0.77):
            shapes.append({"type": "Rect", "rect": [x, 0.3, 0.06, 0.48], "color": [0.45, 0.47, 0.52, 1]})
            shapes.append({"type": "Ellipse", "rect": [x - 0.02, 0.76, 0.1, 0.1], "color": top})
        shapes.append({"type": "Rect", "rect": [0.23, 0.6, 0.2, 0.04], "color": top})
        shapes.append({"type": "Rect", "rect": [0.57, 0.6, 0.2, 0.04], "color": top})
    shapes += [
        {"type": "RoundRect", "rect": [0.12, 0.22, 0.76, 0.16], "color": side, "cornerRadius": 0.2},
        {"type": "RoundRect", "rect": [0.16, 0.34, 0.68, 0.08], "color": top, "cornerRadius": 0.4},
        {"type": "RoundRect", "rect": [0.44, 0.42, 0.12, 0.34], "color": [0.9, 0.9, 0.92, 1], "cornerRadius": 0.3},
    ]
    if style == "beacons":
        for x in (0.1, 0.8):
            shapes.append({"type": "Rect", "rect": [x + 0.035, 0.3, 0.03, 0.16], "color": [0.3, 0.3, 0.36, 1]})
            shapes.append({"type": "Ellipse", "rect": [x, 0.44, 0.1, 0.1], "color": top})
    return sprite(name, shapes)


def park_icon(name, sky, ground, block, accent, extra=()):
    """A park theme's picture: sky, a cloud, ground, two blocks and an accent, then `extra` shapes."""
    return sprite(name, [
        {"type": "RoundRect", "rect": [0.04, 0.04, 0.92, 0.92], "color": sky[0], "color2": sky[1],
         "gradient": "Vertical", "cornerRadius": 0.15},
        {"type": "Ellipse", "rect": [0.55, 0.66, 0.3, 0.14], "color": [1, 1, 1, 0.9]},
        {"type": "Rect", "rect": [0.04, 0.04, 0.92, 0.3], "color": ground},
        {"type": "Rect", "rect": [0.16, 0.3, 0.14, 0.3], "color": block},
        {"type": "Rect", "rect": [0.62, 0.3, 0.22, 0.14], "color": block},
        {"type": "Ellipse", "rect": [0.38, 0.3, 0.16, 0.22], "color": accent},
    ] + list(extra))


# ---------------------------------------------------------------- audio
clips = []
sounds = []


def clip(name, tones, **kw):
    d = {"kind": "AudioClip", "name": name, "sampleRate": 22050, "tones": tones}
    d.update(kw)
    clips.append(d)
    return "@" + name


def sound(name, clip_ref, volume=0.8, pitch=1.0, kind="SFX", loop=False, alt=0.0):
    d = {"kind": "Sound", "name": name, "Name": name, "clip": clip_ref, "soundType": kind, "volume": volume,
         "pitch": pitch, "loop": loop, "soundOptions": "@SoundOptions"}
    if alt > 0:
        d["AutoAlternatePitch"] = True
        d["PitchAlternate"] = alt
    sounds.append(d)
    return "@" + name


def tone(wave, f, dur, start=0.0, f2=0, vol=1.0, a=0.01, d=0.05, s=0.7, r=0.05):
    t = {"waveform": wave, "frequency": f, "duration": dur, "volume": vol, "attack": a, "decay": d,
         "sustain": s, "release": r}
    if start:
        t["start"] = round(start, 4)
    if f2:
        t["frequencyEnd"] = f2
    return t


boost_clip = clip("BoostClip", [tone("Noise", 800, 0.55, vol=0.8, a=0.005, d=0.15, s=0.5, r=0.3),
                                tone("Saw", 140, 0.5, f2=60, vol=0.35, a=0.005, d=0.1, s=0.6, r=0.25)])
boost_blue_clip = clip("BoostBlueClip", [tone("Noise", 800, 0.5, vol=0.6, a=0.005, d=0.12, s=0.5, r=0.3),
                                         tone("Sine", 320, 0.45, f2=900, vol=0.35, a=0.01, d=0.1, s=0.6, r=0.2)])
boost_spark_clip = clip("BoostSparkClip", [tone("Noise", 800, 0.35, vol=0.6, a=0.003, d=0.08, s=0.4, r=0.2),
                                           tone("Square", 1400, 0.06, vol=0.15, a=0.002, d=0.02, s=0.5, r=0.02),
                                           tone("Square", 1800, 0.06, start=0.08, vol=0.15, a=0.002, d=0.02, s=0.5, r=0.02),
                                           tone("Square", 1200, 0.06, start=0.16, vol=0.15, a=0.002, d=0.02, s=0.5, r=0.02)])
# A zap falling from a high whistle, for the plasma flame.
boost_plasma_clip = clip("BoostPlasmaClip", [tone("Noise", 2400, 0.3, vol=0.45, a=0.002, d=0.08, s=0.4, r=0.15),
                                             tone("Sine", 1500, 0.4, f2=260, vol=0.4, a=0.003, d=0.1, s=0.6, r=0.15),
                                             tone("Square", 760, 0.18, f2=190, vol=0.12, a=0.002, d=0.05, s=0.5, r=0.08)])
# A rising run of four notes over a soft whoosh, for the rainbow flame.
boost_rainbow_clip = clip("BoostRainbowClip", [tone("Noise", 900, 0.4, vol=0.4, a=0.005, d=0.1, s=0.4, r=0.2)] +
                          [tone("Triangle", f, 0.1, start=0.05 * i, vol=0.32, a=0.003, d=0.03, s=0.6, r=0.05)
                           for i, f in enumerate([784, 988, 1175, 1568])])
# A deep chug with a rumbling tail, for the smoke trail.
boost_smoke_clip = clip("BoostSmokeClip", [tone("Noise", 300, 0.7, vol=0.85, a=0.004, d=0.2, s=0.5, r=0.35),
                                           tone("Saw", 95, 0.55, f2=42, vol=0.4, a=0.004, d=0.12, s=0.6, r=0.25),
                                           tone("Square", 55, 0.3, vol=0.15, a=0.004, d=0.1, s=0.5, r=0.15)])
fail_clip = clip("FailClip", [tone("Noise", 400, 0.07, vol=0.5, a=0.002, d=0.03, s=0.3, r=0.03),
                              tone("Square", 90, 0.07, vol=0.3, a=0.002, d=0.03, s=0.5, r=0.03)],
                 repeat=3, repeatGap=0.06)
coin_clip = clip("CoinClip", [tone("Square", 988, 0.08, vol=0.35, a=0.002, d=0.03, s=0.6, r=0.02),
                              tone("Square", 1319, 0.22, start=0.07, vol=0.35, a=0.002, d=0.06, s=0.5, r=0.12)])
win_clip = clip("WinClip", [tone("Triangle", f, 0.18 if i < 3 else 0.6, start=0.14 * i, vol=0.5, d=0.05, s=0.7,
                                 r=0.08 if i < 3 else 0.4)
                            for i, f in enumerate([523.25, 659.25, 783.99, 1046.5])] +
                [tone("Square", 261.63, 0.9, start=0.42, vol=0.15, d=0.2, s=0.5, r=0.4)])
click_clip = clip("ClickClip", [tone("Square", 1500, 0.03, vol=0.4, a=0.001, d=0.01, s=0.4, r=0.01)])
wind_clip = clip("WindLoopClip", [tone("Noise", 500, 3.0, vol=0.5, a=0.0, d=0.0, s=1, r=0.0)], seed=7)

boost_sound = sound("BoostSound", boost_clip, 0.7, alt=0.15)
boost_blue_sound = sound("BoostBlueSound", boost_blue_clip, 0.7, alt=0.1)
boost_spark_sound = sound("BoostSparkSound", boost_spark_clip, 0.7, alt=0.1)
boost_plasma_sound = sound("BoostPlasmaSound", boost_plasma_clip, 0.7, alt=0.1)
boost_rainbow_sound = sound("BoostRainbowSound", boost_rainbow_clip, 0.7, alt=0.08)
boost_smoke_sound = sound("BoostSmokeSound", boost_smoke_clip, 0.75, alt=0.12)
fail_sound = sound("FailSound", fail_clip, 0.7)
coin_sound = sound("CoinSound", coin_clip, 0.6, pitch=1.0, alt=0.2)
win_sound = sound("WinSound", win_clip, 0.8)
click_sound = sound("ClickSound", click_clip, 0.6)
wind_sound = sound("WindSound", wind_clip, 0.25, loop=True)


def music(name, bpm, chords, melody, bass_wave="Triangle", lead_wave="Square"):
    """A loop of bars: each chord is one bar (root as a bass note on every beat, the chord as a pad),
    the melody is a list of (beat, semitone from A4, beats)."""
    beat = 60.0 / bpm
    tones = []
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        root = 110.0 * 2 ** (chord[0] / 12.0)
        for b in range(4):
            tones.append(tone(bass_wave, root if b % 2 == 0 else root * 1.5, beat * 0.9, start=t0 + b * beat,
                              vol=0.32, a=0.01, d=0.1, s=0.6, r=0.1))
        for st in chord:
            tones.append(tone("Sine", 220.0 * 2 ** (st / 12.0), 4 * beat, start=t0, vol=0.08, a=0.3, d=0.3,
                              s=0.8, r=0.4))
    for (b, st, length) in melody:
        tones.append(tone(lead_wave, 440.0 * 2 ** (st / 12.0), length * beat * 0.95, start=b * beat, vol=0.12,
                          a=0.01, d=0.08, s=0.6, r=0.06))
    return clip(name, tones, sampleRate=22050)


# A minor / C major loop, eight bars at 120 bpm (16 s).
music_a = music("MusicParkClip", 120,
                [[3, 7, 10], [-2, 2, 5], [0, 3, 7], [-5, -1, 2], [3, 7, 10], [-2, 2, 5], [0, 3, 7], [-5, -1, 2]],
                [(0, 3, 1), (1, 7, 1), (2, 10, 1), (3, 7, 1), (4, 5, 2), (6, 2, 2), (8, 3, 1), (9, 7, 1),
                 (10, 12, 2), (12, 10, 1), (13, 7, 1), (14, 2, 2), (16, 3, 1), (17, 7, 1), (18, 10, 1),
                 (19, 12, 1), (20, 14, 2), (22, 12, 2), (24, 10, 1), (25, 7, 1), (26, 3, 2), (28, 2, 2),
                 (30, -1, 2)])
# A brighter loop, eight bars at 140 bpm (about 13.7 s).
music_b = music("MusicSkyClip", 140,
                [[0, 4, 7], [5, 9, 12], [7, 11, 14], [0, 4, 7], [-3, 0, 4], [5, 9, 12], [7, 11, 14], [7, 11, 14]],
                [(0, 12, 0.5), (0.5, 16, 0.5), (1, 19, 1), (2, 16, 1), (3, 14, 1), (4, 17, 1), (5, 21, 1),
                 (6, 17, 2), (8, 19, 1), (9, 23, 1), (10, 21, 1), (11, 19, 1), (12, 16, 2), (14, 12, 2),
                 (16, 12, 1), (17, 16, 1), (18, 19, 1), (19, 21, 1), (20, 17, 2), (22, 21, 2), (24, 19, 1),
                 (25, 17, 1), (26, 14, 1), (27, 11, 1), (28, 14, 2), (30, 7, 2)],
                bass_wave="Square", lead_wave="Triangle")
music_a_sound = sound("MusicPark", music_a, 0.5, kind="Music", loop=True)
music_b_sound = sound("MusicSky", music_b, 0.5, kind="Music", loop=True)

# ---------------------------------------------------------------- materials shared by every theme
materials = [
    mat("ButtonFireStrongMat", "#ffb23a", emission="#ff7a00", unlit=True),
    mat("ButtonFireLowMat", "#ffd9a0", emission="#803d00", unlit=True),
    mat("GlitterMat", "#fff6c8", emission="#ffe680", unlit=True, floats=[{"name": "_RandomIteration", "value": 0}]),
    mat("PadConcreteMaterial", [0.55, 0.56, 0.6, 1]),
    mat("PadStripeMaterial", [0.95, 0.75, 0.1, 1]),
    mat("PadRedStripeMaterial", [0.85, 0.16, 0.12, 1]),
    mat("PadGoldMaterial", [0.95, 0.75, 0.25, 1], emission=[0.2, 0.12, 0, 1]),
    mat("PadWhiteMaterial", [0.9, 0.91, 0.93, 1]),
    mat("PadOrangeMaterial", [1, 0.48, 0.1, 1]),
    mat("PadNightMaterial", [0.13, 0.13, 0.2, 1]),
    mat("PadNeonMaterial", [0.25, 0.95, 1, 1], emission=[0.1, 0.6, 0.7, 1]),
    mat("DarkMetalMaterial", [0.22, 0.22, 0.27, 1]),
    mat("MetalMaterial", [0.45, 0.47, 0.52, 1]),
    mat("WindowMaterial", [0.45, 0.8, 1, 1], emission=[0.1, 0.25, 0.35, 1]),
    mat("ShadowMaterial", [0, 0, 0, 0.35], transparent=True, unlit=True),
    mat("AimLineMaterial", [1, 1, 1, 1], unlit=True),
    mat("FlameOrangeMaterial", [1, 0.6, 0.15, 1], unlit=True),
    mat("FlameBlueMaterial", [0.4, 0.75, 1, 1], unlit=True),
    mat("FlameSparkMaterial", [1, 0.95, 0.6, 1], unlit=True),
    mat("FlamePlasmaMaterial", [1, 1, 1, 0.9], transparent=True, unlit=True),
    mat("SmokePuffMaterial", [0.95, 0.95, 0.97, 0.85], transparent=True, unlit=True),
    mat("FlameRainbowMaterial", [1, 1, 1, 0.9], transparent=True, unlit=True),
    mat("SmokeMaterial", [0.5, 0.5, 0.52, 0.6], transparent=True, unlit=True),
    mat("WindMaterial", [1, 1, 1, 0.45], transparent=True, unlit=True),
]

# ---------------------------------------------------------------- vibration, events, messages
events = [
    {"kind": "VibrationEvent", "name": "BoostVibration", "patern": "ButtonTouch2"},
    {"kind": "VibrationEvent", "name": "BoostStrongVibration", "patern": "impact1"},
    {"kind": "VibrationEvent", "name": "BoostLongVibration", "patern": "Wave2"},
    {"kind": "VibrationEvent", "name": "BoostTripleVibration", "patern": "impact2"},
    {"kind": "VibrationEvent", "name": "BoostRumbleVibration", "patern": "impact3"},
    {"kind": "VibrationEvent", "name": "FailVibration", "patern": "Wave1"},
    {"kind": "VibrationEvent", "name": "ClickVibration", "patern": "ButtonTouch1"},
    {"kind": "PlaySoundEvent", "name": "BoostSoundEvent", "sound": boost_sound},
    {"kind": "PlaySoundEvent", "name": "BoostBlueSoundEvent", "sound": boost_blue_sound},
    {"kind": "PlaySoundEvent", "name": "BoostSparkSoundEvent", "sound": boost_spark_sound},
    {"kind": "PlaySoundEvent", "name": "BoostPlasmaSoundEvent", "sound": boost_plasma_sound},
    {"kind": "PlaySoundEvent", "name": "BoostRainbowSoundEvent", "sound": boost_rainbow_sound},
    {"kind": "PlaySoundEvent", "name": "BoostSmokeSoundEvent", "sound": boost_smoke_sound},
    {"kind": "PlaySoundEvent", "name": "FailSoundEvent", "sound": fail_sound},
    {"kind": "PlaySoundEvent", "name": "CoinSoundEvent", "sound": coin_sound},
    {"kind": "PlaySoundEvent", "name": "ClickSoundEvent", "sound": click_sound},
    {"kind": "ShowMessage", "name": "TankEmptyMessage", "MessageType": "@FlickerMessage", "MessageText": "TANK EMPTY"},
    {"kind": "IncreaseParameter", "name": "CrateMoney", "MessageType": "@FlyingMessage", "text": "+",
     "TextColor": flight.PICKUP_TEXT_COLOUR, "parameter": "@CurrentPickedUp", "value": 10},
]

message_label = {"kind": "TextLabel", "color": [1, 1, 1, 1], "fontSize": 0.55, "alignment": "MiddleCenter"}
template({"name": "FlickerMessageObject", "components": [{"kind": "LiveMessage", "Message": "Label"}],
          "children": [{"name": "Label", "components": [dict(message_label, color=[1, 0.9, 0.2, 1],
                                                              **flight.FLICKER_LABEL)]}]})
template({"name": "FlyingMessageObject", "components": [{"kind": "LiveMessage", "Message": "Label"}],
          "children": [dict({"name": "Label", "components": [dict(message_label, fontSize=1.0, **flight.PICKUP_LABEL)]},
                            **flight.PICKUP_LABEL_PLACE)]})
messages = [
    {"kind": "MessageCamFollow", "name": "FlickerMessage", "size": 1, "MessagePrefab": "template:FlickerMessageObject",
     "speed": 8, "duration": 2, "position": [0, 1.2, 6], "parentType": "Camera"},
    {"kind": "MessageCameraFly", "name": "FlyingMessage", "TextMessage": "+", "MessagePrefab": "template:FlyingMessageObject",
     "speed": 30, "duration": 1, **flight.PICKUP_MESSAGE},
]

# ---------------------------------------------------------------- rockets and boosters
rocket_templates = {}


# Rocket shapes: the classic fins and nose, and the variants later skins fly with. A fin is a thin
# plate at the tail: (name, x, y, z, length along the body, height across it, turn about the axis
# in degrees). A nose is (mesh, length, width, z of its centre).
def radial_fins(names, angles, radius, z, length, height):
    """Fins standing straight out from the body at `angles` degrees about the axis (0: the top)."""
    return [(n, round(radius * math.sin(math.radians(a)), 3), round(radius * math.cos(math.radians(a)), 3), z,
             length, height, -a) for n, a in zip(names, angles)]


FIN_SETS = {
    "classic": [("FinTop", 0, 0.55, 0.7, 0.55, 0.6, 0), ("FinLeft", -0.5, -0.28, 0.7, 0.55, 0.6, 60),
                ("FinRight", 0.5, -0.28, 0.7, 0.55, 0.6, -60)],
    # Longer and taller, standing straight out.
    "big": radial_fins(["FinTop", "FinLeft", "FinRight"], [0, -120, 120], 0.62, 0.72, 0.85, 0.8),
    # Four fins in a cross, turned 45 degrees.
    "cross": radial_fins(["FinA", "FinB", "FinC", "FinD"], [45, 135, -135, -45], 0.56, 0.72, 0.6, 0.62),
}
NOSES = {"cone": ("Cone", 0.75, 0.72, -0.95), "long": ("Cone", 1.15, 0.7, -1.13), "dome": ("Sphere", 0.75, 0.8, -0.72)}


def fin_parts(name, fins):
    return [part(n, "Cube", name + "FinMaterial", (x, y, z), (0.08, height, length), (0, 0, turn) if turn else None)
            for n, x, y, z, length, height, turn in FIN_SETS[fins]]


def rocket(name, body, nose, fin, stripe=None, fins="classic", nose_shape="cone", stripes=None, glow=None, tip=None):
    """A rocket skin: body, nose, fins, window and stripes. `stripes` lists (z, thickness) rings in
    the stripe colour (one ring at z 0.2 when only `stripe` is given); `glow` gives parts an
    emission ({"Body": colour, "Nose": ..., "Fin": ..., "Stripe": ...}); `tip` is the colour of a
    small ball at the nose's point."""
    glow = glow or {}

    def m(part_name, colour):
        kw = {"emission": glow[part_name]} if part_name in glow else {}
        return mat(name + part_name + "Material", colour, **kw)

    mats = [m("Body", body), m("Nose", nose), m("Fin", fin)]
    if stripe:
        mats.append(m("Stripe", stripe))
    if tip:
        mats.append(m("Tip", tip))
    materials.extend(mats)
    nose_mesh, nose_len, nose_w, nose_z = NOSES[nose_shape]
    nose_rot = (-90, 0, 0) if nose_mesh == "Cone" else None
    children = [
        # The nose points along -z (the boost pushes along minus the forward axis), the tail along +z.
        part("Body", "Capsule", name + "BodyMaterial", (0, 0, 0.05), (0.8, 0.85, 0.8), (90, 0, 0)),
        part("Nose", nose_mesh, name + "NoseMaterial", (0, 0, nose_z),
             (nose_w, nose_len, nose_w) if nose_rot else (nose_w, nose_w, nose_len), nose_rot),
        *([part("Tip", "Sphere", name + "TipMaterial", (0, 0, nose_z - 0.5 * nose_len - 0.02), (0.2, 0.2, 0.2))]
          if tip else []),
        part("Window", "Sphere", "WindowMaterial", (0, 0.33, -0.25), (0.3, 0.3, 0.3)),
        *fin_parts(name, fins),
        # Boost points at the tail, just off the axis: each boost turns the nose.
        *flight.FORCE_POINTS,
        {"name": "AimLine", "components": [
            {"kind": "LineRenderer", "useWorldSpace": False, "positions": [[0, 0, -1.3], [0, 0, -12]],
             "startWidth": 0.4, "endWidth": 0.08,
             "colorGradient": {"colorKeys": [{"color": [1, 1, 1, 1], "time": 0}, {"color": [1, 0.45, 0.1, 1], "time": 1}],
                               "alphaKeys": [{"alpha": 0.95, "time": 0}, {"alpha": 0.1, "time": 1}]}}]},
    ]
    if stripe:
        for i, (z, thick) in enumerate(stripes or [(0.2, 0.12)]):
            children.insert(1 + i, part("Stripe" + (str(i + 1) if i else ""), "Cylinder", name + "StripeMaterial",
                                        (0, 0, z), (0.84, thick, 0.84), (90, 0, 0)))
    t = template({
        "name": name, "tag": "Player", "position": [0, 1.7, 0], "rotation": [135, 0, 0],
        "components": [
            # Flies in the track's plane and turns about its pitch axis only.
            {"kind": "Rigidbody", "mass": MASS, "drag": flight.ROCKET_DRAG, "angularDrag": flight.ROCKET_ANGULAR_DRAG,
             "useGravity": False, "constraints": flight.ROCKET_CONSTRAINTS},
            dict({"kind": "CapsuleCollider", "height": 2.3, "direction": 2}, **flight.ROCKET_COLLIDER),
            {"kind": "PlayerControlsTest", "forcePoint1": "ForcePointA", "forcePoint2": "ForcePointB"},
            flight.TRIM,
        ],
        "children": children})
    rocket_templates[name] = t
    return t


def particles(name, main, emission, shape=None, material=None, extra=None):
    c = {"kind": "ParticleSystem", "main": main, "emission": emission}
    if shape:
        c["shape"] = shape
    if material:
        c["material"] = "@" + material
    if extra:
        c.update(extra)
    return c


def fade(colour_a, colour_b, a0=1.0, a1=0.0):
    return {"enabled": True, "color": {"colorKeys": [{"color": colour_a, "time": 0}, {"color": colour_b, "time": 1}],
                                       "alphaKeys": [{"alpha": a0, "time": 0}, {"alpha": a1, "time": 1}]}}


def friction_sparks(name, colour):
    return template({"name": name, "components": [particles(
        name, {"loop": False, "playOnAwake": False, "startLifetime": [0.2, 0.45], "startSpeed": [3, 8],
               "startSize": [0.12, 0.25], "maxParticles": 200, "startColor": colour, "simulationSpace": "World",
               "gravityModifier": 0.3},
        {"rateOverTime": 0}, {"shape": "Cone", "angle": 25, "radius": 0.3}, None,
        {"colorOverLifetime": fade([1, 1, 1, 1], [1, 0.4, 0.1, 1]), "additive": True})]})


def booster(name, flame_mat, colour_a, colour_b, nozzle_mat, count=40, speed=(8, 14), size=(0.5, 0.9), angle=14,
            lifetime=(0.25, 0.5), colours=None, times=None, trail=None, nozzle=(0.5, 0.12, 0.5), additive=True,
            rate=60):
    """A booster skin: the flame burst of a boost and its nozzle. `colours` spreads the flame's colour
    over more keys than white to `colour_b` (evenly over a particle's life, or at `times`); `trail`
    is a second emitter under the nozzle, played with the flame (a template's children play with
    it). Additive flames glow into white where they crowd; `additive=False` keeps strong colours."""
    colour_over = fade([1, 1, 1, 1], colour_b, 1.0, 0.0)
    if colours:
        times = times or [round(i / (len(colours) - 1), 3) for i in range(len(colours))]
        colour_over["color"]["colorKeys"] = [{"color": c, "time": t} for c, t in zip(colours, times)]
        # Every colour shows: the particles stay solid for most of their lives, then fade.
        colour_over["color"]["alphaKeys"] = [{"alpha": 1.0, "time": 0}, {"alpha": 0.9, "time": 0.7},
                                             {"alpha": 0.0, "time": 1}]
    children = [part("Nozzle", "Cylinder", nozzle_mat, (0, 0, 0), nozzle, (90, 0, 0))]
    if trail:
        children.append({"name": "Trail", "components": [trail]})
    return template({
        "name": name, "position": [0, 0, 1.15],
        "components": [particles(
            name + "Flame",
            {"duration": 0.35, "loop": False, "playOnAwake": False, "startLifetime": list(lifetime),
             "startSpeed": list(speed), "startSize": list(size), "maxParticles": 160, "startColor": colour_a,
             "simulationSpace": "World"},
            {"rateOverTime": rate, "bursts": [{"time": 0, "count": count}]},
            {"shape": "Cone", "angle": angle, "radius": 0.25}, flame_mat,
            {"colorOverLifetime": colour_over,
             "sizeOverLifetime": {"enabled": True, "endSize": 0.2}, "additive": additive})],
        "children": children})


rocket("RocketClassic", [0.92, 0.92, 0.94, 1], [0.85, 0.15, 0.1, 1], [0.85, 0.15, 0.1, 1])
rocket("RocketRed", [0.85, 0.12, 0.1, 1], [0.95, 0.95, 0.95, 1], [0.3, 0.3, 0.35, 1])
rocket("RocketStripes", [0.15, 0.3, 0.8, 1], [1, 0.85, 0.1, 1], [1, 0.85, 0.1, 1], stripe=[1, 1, 1, 1])
# The prizes of later runs: each its own colours and a shape of its own.
RETRO = dict(body=[0.96, 0.92, 0.8, 1], nose=[0.2, 0.68, 0.6, 1], fin=[0.2, 0.68, 0.6, 1], stripe=[0.85, 0.2, 0.15, 1],
             stripes=[(0.05, 0.06), (0.32, 0.06)], fins="big")
LIME = dict(body=[0.55, 0.85, 0.2, 1], nose=[0.5, 0.25, 0.78, 1], fin=[0.5, 0.25, 0.78, 1], stripe=[0.5, 0.25, 0.78, 1],
            stripes=[(0.3, 0.08)], fins="cross", nose_shape="dome")
NEON = dict(body=[0.13, 0.1, 0.22, 1], nose=[1, 0.2, 0.7, 1], fin=[0.2, 0.95, 1, 1], stripe=[0.2, 0.95, 1, 1],
            stripes=[(0.1, 0.05), (0.42, 0.05)], nose_shape="long", tip=[0.2, 0.95, 1, 1],
            glow={"Nose": [0.55, 0.05, 0.35, 1], "Fin": [0.05, 0.5, 0.6, 1], "Stripe": [0.05, 0.5, 0.6, 1],
                  "Tip": [0.05, 0.5, 0.6, 1]})
GOLD = dict(body=[0.8, 0.56, 0.14, 1], nose=[0.14, 0.13, 0.15, 1], fin=[0.14, 0.13, 0.15, 1], stripe=[0.14, 0.13, 0.15, 1],
            stripes=[(0.25, 0.05)], fins="big", nose_shape="long", tip=[0.95, 0.75, 0.25, 1],
            glow={"Body": [0.14, 0.08, 0, 1], "Tip": [0.3, 0.2, 0, 1]})
ROCKET_LOOKS = {"RocketRetro": RETRO, "RocketLime": LIME, "RocketNeon": NEON, "RocketGold": GOLD}
for skin_name, look in ROCKET_LOOKS.items():
    rocket(skin_name, **look)
sparks_classic = friction_sparks("FrictionSparks", [1, 0.9, 0.5, 1])
sparks_red = friction_sparks("FrictionSparksRed", [1, 0.5, 0.3, 1])
sparks_blue = friction_sparks("FrictionSparksBlue", [0.6, 0.85, 1, 1])
sparks_mint = friction_sparks("FrictionSparksMint", [0.5, 1, 0.8, 1])
sparks_lime = friction_sparks("FrictionSparksLime", [0.75, 1, 0.3, 1])
sparks_pink = friction_sparks("FrictionSparksPink", [1, 0.35, 0.9, 1])
sparks_gold = friction_sparks("FrictionSparksGold", [1, 0.72, 0.15, 1])

booster("BoosterFlame", "FlameOrangeMaterial", [1, 0.75, 0.2, 1], [1, 0.2, 0, 1], "MetalMaterial")
booster("BoosterBlueFlame", "FlameBlueMaterial", [0.6, 0.9, 1, 1], [0.1, 0.2, 1, 1], "MetalMaterial",
        count=50, speed=(10, 16), size=(0.4, 0.8))
booster("BoosterSparks", "FlameSparkMaterial", [1, 1, 0.7, 1], [1, 0.3, 0.9, 1], "PadGoldMaterial",
        count=70, speed=(6, 18), size=(0.2, 0.45))
# A narrow violet jet, a steady stream rather than a puff, blended so that it shows over grass, sand
# and snow alike.
booster("BoosterPlasma", "FlamePlasmaMaterial", [0.92, 0.8, 1, 1], [0.45, 0.15, 1, 1], "DarkMetalMaterial",
        count=40, rate=220, speed=(10, 16), size=(0.65, 1.05), angle=6, lifetime=(0.3, 0.5), additive=False,
        colours=[[0.92, 0.8, 1, 1], [0.7, 0.35, 1, 1], [0.45, 0.15, 1, 1]])
# Every colour of the rainbow down a steady trail, red at the nozzle, all within the first half of
# a particle's life (the part that is seen behind the rocket); blended, not added, so that the
# colours stay.
booster("BoosterRainbow", "FlameRainbowMaterial", [1, 1, 1, 1], None, "PadWhiteMaterial",
        count=30, rate=220, speed=(9, 15), size=(0.6, 0.95), lifetime=(0.5, 0.8), additive=False,
        colours=[[1, 0.15, 0.15, 1], [1, 0.55, 0.05, 1], [1, 0.92, 0.1, 1], [0.2, 0.85, 0.25, 1],
                 [0.2, 0.45, 1, 1], [0.6, 0.25, 1, 1]], times=[0, 0.08, 0.16, 0.25, 0.35, 0.5])
# An orange flame that leaves a trail of grey smoke puffs growing as they drift.
booster("BoosterSmoke", "FlameOrangeMaterial", [1, 0.85, 0.4, 1], [1, 0.3, 0, 1], "DarkMetalMaterial",
        count=45, speed=(7, 12), size=(0.5, 0.85), nozzle=(0.62, 0.16, 0.62),
        trail=particles(
            "BoosterSmokeTrail",
            {"duration": 0.4, "loop": False, "playOnAwake": False, "startLifetime": [0.9, 1.5], "startSpeed": [2, 5],
             "startSize": [0.7, 1.2], "maxParticles": 80, "startColor": [0.9, 0.9, 0.92, 1],
             "simulationSpace": "World", "gravityModifier": -0.04},
            {"rateOverTime": 40, "bursts": [{"time": 0, "count": 18}]},
            {"shape": "Cone", "angle": 20, "radius": 0.3}, "SmokePuffMaterial",
            {"colorOverLifetime": fade([0.8, 0.8, 0.83, 1], [0.97, 0.97, 1, 1], 0.95, 0.0),
             "sizeOverLifetime": {"enabled": True, "endSize": 2.6}}))

# ---------------------------------------------------------------- launch pads (scene object and themes)
def pad_parts(top_mat, stripe_mat, style="classic", metal="MetalMaterial"):
    """A launch pad: a round base with a ring of markings and, beside it, a service tower with an
    arm and a light ("classic"); two towers with arms on both sides ("gantry"); or a stepped base
    ringed by four light posts ("beacons")."""
    if style == "gantry":
        return [
            part("Base", "Cylinder", top_mat, (0, 0.15, 0), (4, 0.15, 4)),
            part("Ring", "Cylinder", stripe_mat, (0, 0.31, 0), (3.2, 0.02, 3.2)),
            part("Centre", "Cylinder", metal, (0, 0.32, 0), (1.3, 0.02, 1.3)),
            *[p for side in (-1, 1) for p in (
                part("Tower" + ("L" if side < 0 else "R"), "Cube", metal, (2.6 * side, 2.6, 0), (0.4, 5, 0.4)),
                part("Arm" + ("L" if side < 0 else "R"), "Cube", stripe_mat, (1.85 * side, 3.6, 0), (1.3, 0.22, 0.22)),
                part("Brace" + ("L" if side < 0 else "R"), "Cube", metal, (2.6 * side, 1.2, 0), (0.2, 0.2, 1.6)),
                part("Light" + ("L" if side < 0 else "R"), "Sphere", stripe_mat, (2.6 * side, 5.3, 0), (0.45, 0.45, 0.45)))],
        ]
    if style == "beacons":
        posts = []
        # Beside and behind the rocket: nothing of the pad stands between it and the camera (where
        # the view would fade it out).
        for i, (x, z) in enumerate([(-2.9, -0.5), (2.9, -0.5), (-2.1, 2.1), (2.1, 2.1)]):
            posts.append(part("Post%d" % i, "Cylinder", metal, (x, 0.9, z), (0.22, 0.9, 0.22)))
            posts.append(part("Beacon%d" % i, "Sphere", stripe_mat, (x, 1.95, z), (0.42, 0.42, 0.42)))
        return [
            part("Base", "Cylinder", top_mat, (0, 0.12, 0), (4.4, 0.12, 4.4)),
            part("Step", "Cylinder", top_mat, (0, 0.3, 0), (3.2, 0.08, 3.2)),
            part("Ring", "Cylinder", stripe_mat, (0, 0.245, 0), (4.0, 0.02, 4.0)),
            part("Ring2", "Cylinder", stripe_mat, (0, 0.385, 0), (1.7, 0.01, 1.7)),
        ] + posts
    return [
        part("Base", "Cylinder", top_mat, (0, 0.15, 0), (4, 0.15, 4)),
        part("Ring", "Cylinder", stripe_mat, (0, 0.31, 0), (3.2, 0.02, 3.2)),
        part("Tower", "Cube", metal, (-2.6, 2.2, 0), (0.35, 4.2, 0.35)),
        part("Arm", "Cube", metal, (-1.9, 3.4, 0), (1.4, 0.2, 0.2)),
        part("Light", "Sphere", stripe_mat, (-2.6, 4.4, 0), (0.4, 0.4, 0.4)),
    ]


def pad(name, top_mat, stripe_mat, style="classic", metal="MetalMaterial"):
    return template({"name": name, "children": pad_parts(top_mat, stripe_mat, style, metal)})


# The scenes' own pad has the look of the first pad theme; it stands where the rocket starts.
PAD_PARTS = pad_parts("PadConcreteMaterial", "PadStripeMaterial")


# Every player starts with the classic pad; the concrete one (red markings) is a prize.
pad_classic = pad("PadClassic", "PadConcreteMaterial", "PadStripeMaterial")
pad_concrete = pad("PadConcrete", "PadConcreteMaterial", "PadRedStripeMaterial")
pad_gold = pad("PadGold", "PadGoldMaterial", "WindowMaterial")
pad_gantry = pad("PadGantry", "PadWhiteMaterial", "PadOrangeMaterial", style="gantry")
pad_neon = pad("PadNeon", "PadNightMaterial", "PadNeonMaterial", style="beacons", metal="DarkMetalMaterial")

# ---------------------------------------------------------------- park themes
park_assets = []


sprite("ImpactRing", [{"type": "Ring", "rect": [0.04, 0.04, 0.92, 0.92], "color": [1, 1, 1, 1], "thickness": 0.16},
                      {"type": "Ring", "rect": [0.1, 0.1, 0.8, 0.8], "color": [1, 1, 1, 0.35], "thickness": 0.2}],
       size=64)


def impact_flash(colour):
    """What makes a block hit plain to see, started again by each hit (sized by its speed): a white
    flash, a ring that spreads and fades in the park's impact colour, and a spray of bright sparks."""
    burst = lambda n: {"rateOverTime": 0, "bursts": [{"time": 0, "count": n}]}
    main = lambda life, speed, size, n, gravity=0.0: {
        "playOnAwake": False, "loop": False, "duration": 0.05, "startLifetime": life, "startSpeed": speed,
        "startSize": size, "gravityModifier": gravity, "maxParticles": n, "startColor": [1, 1, 1, 1],
        "simulationSpace": "World"}
    return [
        {"name": "Flash", "components": [particles(
            "Flash", main([0.16, 0.2], [0, 0], [5, 6], 2), burst(1), {"shape": "Point"}, None,
            {"colorOverLifetime": fade([1, 1, 0.9, 1], [1, 0.9, 0.6, 1], 0.95, 0.0),
             "sizeOverLifetime": {"enabled": True, "endSize": 1.5}, "additive": True})]},
        {"name": "Ring", "components": [particles(
            "Ring", main([0.4, 0.4], [0, 0], [2.5, 2.5], 2), burst(1), {"shape": "Point"}, None,
            {"colorOverLifetime": fade([1, 1, 1, 1], colour, 1.0, 0.0),
             "sizeOverLifetime": {"enabled": True, "endSize": 3.2},
             "textureSheetAnimation": {"enabled": True, "sprites": ["@ImpactRing"]}, "additive": True})]},
        {"name": "Sparks", "components": [particles(
            "Sparks", main([0.25, 0.45], [12, 22], [0.25, 0.45], 40, 1.2), burst(24), {"shape": "Sphere", "radius": 0.3},
            None, {"colorOverLifetime": fade([1, 1, 0.85, 1], [1, 0.6, 0.15, 1], 1.0, 0.0), "additive": True})]},
    ]


def park(key, prefix, ground, ground2, block, accent, trunk, leaves, crate, cloud, finish_cols, record, impact_colour,
         impact_clip_tones, cloud_height, tree="round", glow=None):
    """One park theme: materials, part templates, block descriptions, crate and cloud kinds, lines,
    impact burst and sound. `prefix` is "" for the starter park, whose names came first. `tree` is
    the shape of the side blocks' trees: "round", "pine", "cactus", "icecream" (a cone in the trunk
    colour with scoops in the leaves and block colours) or "spire" (rock spikes in the leaves colour
    with a glowing ember in the accent colour); `glow` lights the accent parts (caps, posts, balls, drums) from within."""
    sfx = prefix
    M = lambda n: n + "Material" + sfx  # noqa: E731
    materials.extend([
        mat(M("ParkGround"), ground), mat(M("ParkGroundAlt"), ground2), mat(M("ParkBlock"), block),
        mat(M("ParkAccent"), accent, **({"emission": glow} if glow else {})), mat(M("ParkTrunk"), trunk), mat(M("ParkLeaves"), leaves),
        mat(M("Crate"), crate), mat(M("CrateBand"), [c * 0.78 for c in crate[:3]] + [1]),
        flight.cloud_material(M("Cloud"), cloud),
    ])
    box = dict({"kind": "BoxCollider", "size": [1, 1, 1]}, **flight.BLOCK_COLLIDER)
    ground_t = template({"name": "ParkGround" + sfx, "components": [mr("Cube", M("ParkGround")), box]})
    ground_alt_t = template({"name": "ParkGroundAlt" + sfx, "components": [mr("Cube", M("ParkGroundAlt")), box]})
    cube_t = template({"name": "ParkCube" + sfx, "components": [mr("Cube", M("ParkBlock")), box]})
    accent_t = template({"name": "ParkAccentCube" + sfx, "components": [mr("Cube", M("ParkAccent")), box]})
    drum_t = template({"name": "ParkDrum" + sfx, "components": [
        mr("Cylinder", M("ParkAccent")), dict({"kind": "CapsuleCollider", "radius": 0.5, "height": 2, "direction": 1}, **flight.BLOCK_COLLIDER)]})
    ball_t = template({"name": "ParkBall" + sfx, "components": [
        mr("Sphere", M("ParkAccent")), dict({"kind": "SphereCollider", "radius": 0.5}, **flight.BLOCK_COLLIDER)]})
    extra = []
    if tree == "pine":
        crown = {"name": "Crown", "position": [0, 1.2, 0], "scale": [3, 4, 3], "components": [mr("Cone", M("ParkLeaves"))]}
        crown2 = {"name": "Crown2", "position": [0, 3.4, 0], "scale": [2.2, 3, 2.2], "components": [mr("Cone", M("ParkLeaves"))]}
    elif tree == "cactus":
        crown = {"name": "Arm", "position": [0.9, 2.2, 0], "scale": [0.5, 0.7, 0.5], "components": [mr("Capsule", M("ParkLeaves"))]}
        crown2 = {"name": "Arm2", "position": [-0.8, 3.0, 0], "scale": [0.45, 0.6, 0.45], "components": [mr("Capsule", M("ParkLeaves"))]}
    elif tree == "icecream":
        # A wafer cone (the trunk colour) holding two scoops (leaves and block colours) and a cherry.
        materials.append(mat(M("ParkCherry"), [0.85, 0.08, 0.18, 1]))
        crown = {"name": "Scoop", "position": [0, 3.0, 0], "scale": [2.2, 2.0, 2.2], "components": [mr("Sphere", M("ParkLeaves"))]}
        crown2 = {"name": "Scoop2", "position": [0, 4.4, 0], "scale": [1.7, 1.6, 1.7], "components": [mr("Sphere", M("ParkBlock"))]}
        extra = [{"name": "Cherry", "position": [0, 5.4, 0], "scale": [0.6, 0.6, 0.6], "components": [mr("Sphere", M("ParkCherry"))]}]
    elif tree == "spire":
        crown = {"name": "Spike", "position": [0, 1.9, 0], "scale": [1.8, 3.8, 1.8], "components": [mr("Cone", M("ParkLeaves"))]}
        crown2 = {"name": "Ember", "position": [0.35, 1.1, -0.6], "scale": [0.7, 0.7, 0.7], "components": [mr("Sphere", M("ParkAccent"))]}
        extra = [{"name": "Spike2", "position": [0.9, 1.0, 0.5], "scale": [1.1, 2.0, 1.1], "components": [mr("Cone", M("ParkLeaves"))]}]
    else:
        crown = {"name": "Crown", "position": [0, 3.2, 0], "scale": [3.2, 3.2, 3.2], "components": [mr("Sphere", M("ParkLeaves"))]}
        crown2 = {"name": "Crown2", "position": [0.8, 4.2, 0.3], "scale": [2, 2, 2], "components": [mr("Sphere", M("ParkLeaves"))]}
    trunk_mat = M("ParkLeaves") if tree == "cactus" else M("ParkTrunk")
    if tree == "spire":
        trunk = []
    elif tree == "icecream":  # the cone stands on its point
        trunk = [{"name": "Trunk", "position": [0, 1.3, 0], "rotation": [180, 0, 0], "scale": [1.9, 2.6, 1.9],
                  "components": [mr("Cone", trunk_mat)]}]
    else:
        trunk_scale = [0.6, 2.2, 0.6] if tree == "cactus" else [0.35, 1.2, 0.35]
        trunk = [{"name": "Trunk", "position": [0, trunk_scale[1], 0], "scale": trunk_scale,
                  "components": [mr("Cylinder" if tree != "cactus" else "Capsule", trunk_mat)]}]
    tree_t = template({"name": "ParkTree" + sfx, "children": trunk + [crown, crown2] + extra})

    G = lambda t, alt=False: {"prefab": ground_alt_t if alt else ground_t, "position": [0, -0.25, 0],  # noqa: E731
                              "scale": [BLOCK, 0.5, BLOCK]}
    holders = {
        "BasicBlock": [G(ground_t)],
        "CenterRamp": [G(ground_t, True), {"prefab": cube_t, "position": [0, 0.9, 0], "scale": [4, 1.6, 5],
                                           "rotation": [-18, 0, 0]}],
        "CenterBump": [G(ground_t), {"prefab": drum_t, "position": [0, 0.6, 0], "scale": [1.2, 2.5, 1.2],
                                     "rotation": [0, 0, 90]}],
        "CenterPost": [G(ground_t), {"prefab": accent_t, "position": [0, 2.5, 0], "scale": [1.2, 5, 1.2]},
                       {"prefab": ball_t, "position": [0, 5.6, 0], "scale": [1.6, 1.6, 1.6]}],
        "CenterFlat": [G(ground_t, True)],
        "SideTower": [G(ground_t), {"prefab": cube_t, "position": [0, 4, 0], "scale": [3, 8, 3]},
                      {"prefab": accent_t, "position": [0, 8.4, 0], "scale": [3.6, 0.8, 3.6]}],
        "SideWall": [G(ground_t, True), {"prefab": cube_t, "position": [0, 1.5, 2], "scale": [8, 3, 1]}],
        "SideTree": [G(ground_t), {"prefab": tree_t, "position": [-2, 0, -2], "scale": [1, 1, 1]},
                     {"prefab": tree_t, "position": [2.5, 0, 2.5], "scale": [0.8, 0.8, 0.8]}],
        "SideFlat": [G(ground_t, True), {"prefab": ball_t, "position": [2, 0.6, -1], "scale": [1.2, 1.2, 1.2]}],
    }
    names = {}
    for h, blocks in holders.items():
        n = h + sfx
        names[h] = "@" + n
        park_assets.append({"kind": "BarrierBlockHolder", "name": n, "blocks": blocks})

    crate_t = template({"name": "MoneyCrate" + sfx,
                        # The pick-up sound plays on the crate's own source, made with the pool.
                        "components": [{"kind": "BoxCollider", "size": [4, 4, 4], "isTrigger": True},
                                       {"kind": "AudioSource", "playOnAwake": False}],
                        "children": [
                            {"name": "Box", "scale": [2.2, 2.2, 2.2], "components": [mr("Cube", M("Crate"))]},
                            {"name": "Band", "scale": [2.3, 0.5, 2.3], "components": [mr("Cube", M("CrateBand"))]},
                            {"name": "Band2", "scale": [0.5, 2.3, 2.3], "components": [mr("Cube", M("CrateBand"))]}]})
    crate_name = "RawCrate" + sfx
    park_assets.append({"kind": "RawCrate", "name": crate_name, "prefab": crate_t,
                        "upgradableFactor": "@BoosterAirSupport", "onCollectEvents": ["@CrateMoney", "@CoinSoundEvent"]})
    cloud_t = template({"name": "CloudPuff" + sfx, "components": [flight.CLOUD_FADE],
                        "children": flight.cloud_puffs(M("Cloud"), True)})
    cloud_small_t = template({"name": "CloudSmall" + sfx, "components": [flight.CLOUD_FADE],
                              "children": flight.cloud_puffs(M("Cloud"), False)})
    park_assets.append({"kind": "CloudBase", "name": "Cloud" + sfx, "prefab": cloud_t, "cloudHeight": cloud_height})
    park_assets.append({"kind": "CloudBase", "name": "CloudLow" + sfx, "prefab": cloud_small_t,
                        "cloudHeight": cloud_height - 14})

    def line(nm, colours, width, y, trigger):
        comps = []
        if trigger:
            comps.append({"kind": "FinishLineTrigger", "CelebratePrefab": "template:FinishCelebration", "win": win_sound})
        comps.append({"kind": "LineRenderer", "useWorldSpace": False, "positions": [[-30, 0, 0], [30, 0, 0]],
                      "startWidth": width, "endWidth": width,
                      "colorGradient": {"colorKeys": [{"color": colours[0], "time": 0}, {"color": colours[1], "time": 1}],
                                        "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}]}})
        kids = [{"name": "PostLeft", "position": [-26, 4, 0], "scale": [0.5, 4, 0.5], "components": [mr("Cylinder", M("ParkAccent"))]},
                {"name": "PostRight", "position": [26, 4, 0], "scale": [0.5, 4, 0.5], "components": [mr("Cylinder", M("ParkAccent"))]}]
        if trigger:
            kids.append({"name": "Banner", "position": [0, 8, 0], "scale": [52, 1.2, 0.3], "components": [mr("Cube", M("ParkAccent"))]})
            kids.append({"name": "Caption", "position": [0, 8, -0.3], "rotation": [0, 0, 0],
                         "components": [{"kind": "TextLabel", "text": "TARGET", "fontSize": 1.0, "color": [1, 1, 1, 1]}]})
        return template({"name": nm, "position": [0, y, 0], "components": comps, "children": kids})

    finish_t = line("FinishLine" + sfx, finish_cols, 1.5, 0.3, True)
    record_t = line("OldRecordLine" + sfx, [record, record], 0.8, 0.25, False)

    impact_t = template({"name": "ImpactBurst" + sfx, "components": [particles(
        "ImpactBurst" + sfx,
        {"playOnAwake": False, "loop": False, "startLifetime": [0.6, 1.1], "startSpeed": [6, 14], "startSize": [0.7, 1.3],
         "gravityModifier": 1, "maxParticles": 200, "startColor": [1, 1, 1, 1], "simulationSpace": "World"},
        {"rateOverTime": 0}, {"shape": "Sphere", "radius": 0.6}, None,
        {"colorOverLifetime": fade([1, 0.95, 0.6, 1], impact_colour, 1.0, 0.0),
         "sizeOverLifetime": {"enabled": True, "endSize": 0.3}})], "children": impact_flash(impact_colour)})
    impact_clip = clip("Impact" + (prefix or "Green") + "Clip", impact_clip_tones)
    impact_sound = sound("Impact" + (prefix or "Green"), impact_clip, 0.8, alt=0.25)
    park_assets.append({"kind": "PlaySoundEvent", "name": "ImpactSound" + (prefix or "Green"), "sound": impact_sound})
    return {
        "finishLine": finish_t, "OldRecordLine": record_t, "BasicBlock": names["BasicBlock"],
        "CenterBlocks": [names["CenterRamp"], names["CenterBump"], names["CenterFlat"], names["CenterPost"],
                         names["CenterFlat"]],
        "sideBlocks": [names["SideTower"], names["SideWall"], names["SideTree"], names["SideFlat"], names["SideTree"]],
        "levelCollectables": ["@" + crate_name], "Clouds": ["@Cloud" + sfx, "@CloudLow" + sfx],
        "impactParticles": impact_t, "impactSound": "@ImpactSound" + (prefix or "Green"),
    }


thud = [tone("Sine", 120, 0.25, f2=45, vol=0.8, a=0.002, d=0.08, s=0.4, r=0.12),
        tone("Noise", 600, 0.12, vol=0.4, a=0.001, d=0.04, s=0.3, r=0.05)]
crunch = [tone("Noise", 600, 0.2, vol=0.7, a=0.001, d=0.05, s=0.4, r=0.1),
          tone("Triangle", 220, 0.15, f2=110, vol=0.4, a=0.002, d=0.05, s=0.3, r=0.05)]
snow = [tone("Noise", 600, 0.3, vol=0.5, a=0.01, d=0.1, s=0.3, r=0.15),
        tone("Sine", 180, 0.2, f2=90, vol=0.4, a=0.005, d=0.08, s=0.3, r=0.1)]
clonk = [tone("Square", 160, 0.12, f2=90, vol=0.35, a=0.001, d=0.04, s=0.3, r=0.05),
         tone("Noise", 600, 0.15, vol=0.5, a=0.001, d=0.05, s=0.2, r=0.06)]
boing = [tone("Sine", 260, 0.28, f2=720, vol=0.6, a=0.002, d=0.08, s=0.5, r=0.12),
         tone("Triangle", 520, 0.12, f2=1100, vol=0.25, a=0.002, d=0.04, s=0.4, r=0.05)]
rumble = [tone("Noise", 250, 0.4, vol=0.8, a=0.001, d=0.1, s=0.5, r=0.2),
          tone("Saw", 70, 0.32, f2=34, vol=0.4, a=0.002, d=0.08, s=0.5, r=0.15)]

themes = {
    "ParkGreen": park("ParkGreen", "", [0.33, 0.64, 0.28, 1], [0.29, 0.58, 0.25, 1], [0.86, 0.47, 0.25, 1],
                      [0.95, 0.8, 0.3, 1], [0.45, 0.3, 0.18, 1], [0.22, 0.52, 0.2, 1], [0.95, 0.78, 0.2, 1],
                      [1, 1, 1, 0.92], [[1, 0.85, 0.1, 1], [1, 0.3, 0.1, 1]], [0.3, 0.8, 1, 1],
                      [0.55, 0.4, 0.25, 1], thud, 45),
    "ParkAutumn": park("ParkAutumn", "Autumn", [0.72, 0.48, 0.2, 1], [0.66, 0.42, 0.17, 1], [0.6, 0.3, 0.2, 1],
                       [0.9, 0.6, 0.15, 1], [0.35, 0.22, 0.12, 1], [0.88, 0.35, 0.12, 1], [0.8, 0.55, 0.3, 1],
                       [1, 0.92, 0.82, 0.9], [[1, 0.55, 0.1, 1], [0.8, 0.15, 0.1, 1]], [0.95, 0.95, 0.4, 1],
                       [0.9, 0.5, 0.15, 1], crunch, 42),
    "ParkSnow": park("ParkSnow", "Snow", [0.93, 0.95, 0.98, 1], [0.85, 0.9, 0.96, 1], [0.55, 0.75, 0.92, 1],
                     [0.85, 0.2, 0.2, 1], [0.35, 0.25, 0.2, 1], [0.15, 0.4, 0.3, 1], [0.7, 0.3, 0.25, 1],
                     [0.82, 0.86, 0.92, 0.92], [[0.2, 0.6, 1, 1], [0.6, 0.2, 1, 1]], [1, 0.3, 0.3, 1],
                     [0.9, 0.95, 1, 1], snow, 50, tree="pine"),
    "ParkDesert": park("ParkDesert", "Desert", [0.92, 0.78, 0.5, 1], [0.88, 0.72, 0.45, 1], [0.78, 0.42, 0.28, 1],
                       [0.35, 0.55, 0.75, 1], [0.4, 0.3, 0.2, 1], [0.3, 0.6, 0.3, 1], [0.6, 0.45, 0.3, 1],
                       [1, 0.97, 0.9, 0.85], [[0.2, 0.9, 0.6, 1], [0.1, 0.5, 0.9, 1]], [1, 0.55, 0.85, 1],
                       [0.9, 0.75, 0.45, 1], clonk, 55, tree="cactus"),
    "ParkCandy": park("ParkCandy", "Candy", [0.93, 0.55, 0.75, 1], [0.88, 0.49, 0.7, 1], [0.4, 0.8, 0.68, 1],
                      [0.62, 0.42, 0.92, 1], [0.86, 0.62, 0.34, 1], [1, 0.5, 0.68, 1], [1, 0.62, 0.22, 1],
                      [1, 0.9, 0.97, 0.92], [[1, 0.35, 0.7, 1], [0.45, 0.85, 1, 1]], [0.6, 0.3, 0.9, 1],
                      [0.35, 0.8, 1, 1], boing, 48, tree="icecream"),
    "ParkVolcano": park("ParkVolcano", "Volcano", [0.3, 0.27, 0.28, 1], [0.25, 0.22, 0.23, 1], [0.44, 0.3, 0.26, 1],
                        [1, 0.42, 0.08, 1], [0.2, 0.18, 0.2, 1], [0.17, 0.14, 0.18, 1], [0.95, 0.78, 0.2, 1],
                        [0.62, 0.6, 0.6, 0.9], [[1, 0.25, 0.05, 1], [1, 0.8, 0.1, 1]], [0.35, 0.85, 1, 1],
                        [1, 0.35, 0.05, 1], rumble, 55, tree="spire", glow=[0.7, 0.22, 0, 1]),
}

template({"name": "FinishCelebration", "position": [0, 2, 12], "components": [particles(
    "FinishCelebration",
    {"playOnAwake": False, "loop": False, "duration": 1.5, "startLifetime": [1, 1.6], "startSpeed": [5, 10],
     "startSize": [0.3, 0.55], "gravityModifier": 0.5, "maxParticles": 300, "startColor": [1, 0.85, 0.2, 1]},
    {"rateOverTime": 150, "bursts": [{"time": 0, "count": 80}]}, {"shape": "Sphere", "radius": 1}, None,
    {"colorOverLifetime": fade([1, 1, 0.6, 1], [1, 0.3, 0.6, 1], 1.0, 0.2)})]})

# ---------------------------------------------------------------- icons
rocket_icon("RocketClassicIcon", [0.92, 0.92, 0.94, 1], [0.85, 0.15, 0.1, 1], [0.85, 0.15, 0.1, 1])
rocket_icon("RocketRedIcon", [0.85, 0.12, 0.1, 1], [0.95, 0.95, 0.95, 1], [0.3, 0.3, 0.35, 1])
rocket_icon("RocketStripesIcon", [0.15, 0.3, 0.8, 1], [1, 0.85, 0.1, 1], [1, 0.85, 0.1, 1], stripe=[1, 1, 1, 1])
flame_icon("BoosterFlameIcon", [1, 0.45, 0.05, 1], [1, 0.85, 0.3, 1])
flame_icon("BoosterBlueFlameIcon", [0.15, 0.35, 1, 1], [0.6, 0.9, 1, 1])
flame_icon("BoosterSparksIcon", [1, 0.35, 0.85, 1], [1, 1, 0.7, 1])
pad_icon("PadClassicIcon", [0.95, 0.75, 0.1, 1], [0.55, 0.56, 0.6, 1])
pad_icon("PadConcreteIcon", [0.85, 0.16, 0.12, 1], [0.55, 0.56, 0.6, 1])
pad_icon("PadGoldIcon", [0.45, 0.8, 1, 1], [0.95, 0.75, 0.25, 1])
park_icon("ParkGreenIcon", ([0.45, 0.7, 1, 1], [0.8, 0.92, 1, 1]), [0.33, 0.64, 0.28, 1], [0.86, 0.47, 0.25, 1], [0.22, 0.52, 0.2, 1])
park_icon("ParkAutumnIcon", ([0.95, 0.65, 0.4, 1], [1, 0.88, 0.7, 1]), [0.72, 0.48, 0.2, 1], [0.6, 0.3, 0.2, 1], [0.88, 0.35, 0.12, 1])
park_icon("ParkSnowIcon", ([0.55, 0.65, 0.8, 1], [0.85, 0.9, 0.97, 1]), [0.93, 0.95, 0.98, 1], [0.55, 0.75, 0.92, 1], [0.15, 0.4, 0.3, 1])
park_icon("ParkDesertIcon", ([0.4, 0.65, 0.95, 1], [1, 0.9, 0.7, 1]), [0.92, 0.78, 0.5, 1], [0.78, 0.42, 0.28, 1], [0.3, 0.6, 0.3, 1])
for skin_name, look in ROCKET_LOOKS.items():
    rocket_icon(skin_name + "Icon", look["body"], look["nose"], look["fin"], look.get("stripe"),
                stripes=len(look.get("stripes", [None])), fins=look.get("fins", "classic"),
                nose_shape=look.get("nose_shape", "cone"), tip=look.get("tip"),
                disc={"RocketNeon": ([0.1, 0.04, 0.18, 1], [0.32, 0.1, 0.42, 1]),
                      "RocketGold": ([0.3, 0.1, 0.05, 1], [0.6, 0.3, 0.1, 1])}.get(skin_name, ICON_DISC))
spark = lambda x, y, c, d=0.06: {"type": "Ellipse", "rect": [x, y, d, d], "color": c}  # noqa: E731
flame_icon("BoosterPlasmaIcon", [0.45, 0.15, 1, 1], [0.92, 0.8, 1, 1], layers=[([0.7, 0.35, 1, 1], 0.5)], inner_k=1.3,
           extra=[spark(0.22, 0.35, [0.75, 0.5, 1, 1]), spark(0.72, 0.5, [0.75, 0.5, 1, 1]), spark(0.66, 0.22, [0.9, 0.8, 1, 1])])
flame_icon("BoosterRainbowIcon", [0.6, 0.25, 1, 1], [1, 0.15, 0.15, 1], inner_k=1.5,
           layers=[([0.2, 0.45, 1, 1], 0.3), ([0.2, 0.85, 0.25, 1], 0.6), ([1, 0.92, 0.1, 1], 0.9),
                   ([1, 0.55, 0.05, 1], 1.2)])
puff = lambda x, y, d: {"type": "Ellipse", "rect": [x, y, d, d], "color": [0.7, 0.7, 0.74, 0.95]}  # noqa: E731
flame_icon("BoosterSmokeIcon", [1, 0.4, 0.05, 1], [1, 0.85, 0.35, 1],
           extra=[puff(0.2, 0.1, 0.22), puff(0.58, 0.08, 0.24), puff(0.38, 0.02, 0.2), puff(0.66, 0.26, 0.14)])
pad_icon("PadGantryIcon", [1, 0.48, 0.1, 1], [0.9, 0.91, 0.93, 1], style="gantry")
pad_icon("PadNeonIcon", [0.25, 0.95, 1, 1], [0.13, 0.13, 0.2, 1], style="beacons")
icecream = [{"type": "Triangle", "rect": [0.7, 0.3, 0.14, 0.24], "points": [[0.5, 0], [0, 1], [1, 1]],
             "color": [0.86, 0.62, 0.34, 1]},
            {"type": "Ellipse", "rect": [0.69, 0.48, 0.16, 0.14], "color": [1, 0.5, 0.68, 1]},
            {"type": "Ellipse", "rect": [0.705, 0.58, 0.13, 0.12], "color": [0.4, 0.8, 0.68, 1]},
            {"type": "Ellipse", "rect": [0.75, 0.68, 0.05, 0.05], "color": [0.85, 0.08, 0.18, 1]}]
park_icon("ParkCandyIcon", ([0.78, 0.62, 0.96, 1], [1, 0.86, 0.95, 1]), [0.93, 0.55, 0.75, 1], [0.4, 0.8, 0.68, 1],
          [0.62, 0.42, 0.92, 1], extra=icecream)
volcano = [{"type": "Triangle", "rect": [0.3, 0.34, 0.44, 0.34], "points": [[0, 0], [1, 0], [0.55, 1]], "color": [0.36, 0.3, 0.32, 1]},
           {"type": "Triangle", "rect": [0.47, 0.44, 0.14, 0.24], "points": [[0, 0], [1, 0], [0.55, 1]], "color": [1, 0.42, 0.08, 1]},
           {"type": "Ellipse", "rect": [0.5, 0.7, 0.1, 0.08], "color": [0.55, 0.52, 0.52, 0.9]},
           {"type": "Ellipse", "rect": [0.56, 0.76, 0.14, 0.1], "color": [0.62, 0.6, 0.6, 0.85]}]
park_icon("ParkVolcanoIcon", ([0.5, 0.55, 0.72, 1], [0.98, 0.7, 0.45, 1]), [0.3, 0.27, 0.28, 1], [0.44, 0.3, 0.26, 1],
          [1, 0.42, 0.08, 1], extra=volcano)
disc = {"type": "Ellipse", "rect": [0.04, 0.04, 0.92, 0.92], "color": [0.15, 0.25, 0.45, 1], "color2": [0.3, 0.5, 0.85, 1], "gradient": "Radial"}
sprite("AirSupportIcon", [disc, {"type": "Ellipse", "rect": [0.2, 0.4, 0.4, 0.25], "color": [1, 1, 1, 1]},
                          {"type": "Ellipse", "rect": [0.4, 0.35, 0.4, 0.3], "color": [1, 1, 1, 1]},
                          {"type": "Triangle", "rect": [0.42, 0.12, 0.16, 0.22], "points": [[0.5, 0], [0, 1], [1, 1]], "color": [1, 0.85, 0.2, 1]}])
sprite("BoosterPowerIcon", [disc, {"type": "Triangle", "rect": [0.3, 0.18, 0.4, 0.62], "points": [[0.5, 0], [0, 1], [1, 1]], "color": [1, 0.5, 0.1, 1]},
                            {"type": "Triangle", "rect": [0.4, 0.3, 0.2, 0.42], "points": [[0.5, 0], [0, 1], [1, 1]], "color": [1, 0.9, 0.4, 1]}])
sprite("BoosterTankIcon", [disc, {"type": "RoundRect", "rect": [0.3, 0.15, 0.4, 0.62], "color": [0.3, 0.8, 0.4, 1], "cornerRadius": 0.35},
                           {"type": "Rect", "rect": [0.3, 0.35, 0.4, 0.08], "color": [0.15, 0.5, 0.2, 1]},
                           {"type": "Rect", "rect": [0.44, 0.77, 0.12, 0.08], "color": [0.7, 0.7, 0.75, 1]}])
sprite("LaunchPadIcon", [disc, {"type": "RoundRect", "rect": [0.15, 0.2, 0.7, 0.14], "color": [0.7, 0.7, 0.75, 1], "cornerRadius": 0.3},
                         {"type": "Triangle", "rect": [0.35, 0.36, 0.3, 0.45], "points": [[0.5, 1], [0, 0], [1, 0]], "color": [1, 0.45, 0.1, 1]}])
sprite("CoinIcon", [{"type": "Ellipse", "rect": [0.05, 0.05, 0.9, 0.9], "color": [1, 0.85, 0.1, 1], "color2": [1, 0.55, 0, 1], "gradient": "Radial"},
                    {"type": "Ring", "rect": [0.05, 0.05, 0.9, 0.9], "color": [0.6, 0.35, 0, 1], "thickness": 0.12}], size=32)
sprite("ButtonPanel", [panel_shape([1, 0.55, 0.1, 1], [1, 0.78, 0.25, 1], corner=44)], size=128, border=48)
sprite("LabelPanel", [panel_shape([0.05, 0.08, 0.15, 0.55], corner=44)], size=128, border=48)

# ---------------------------------------------------------------- attributes, props, player
attributes = [
    {"kind": "AirSupport", "name": "BoosterAirSupport", "viewNameShort": "AIR", "viewNameLong": "AIR SUPPORT",
     "BaseValue": 1, "BaseUpgradeCost": 100, "PayWith": "@Idle_TotalPoints", "PropertySprite": "@AirSupportIcon"},
    {"kind": "BoosterPower", "name": "BoosterPower", "viewNameShort": "POWER", "viewNameLong": "BOOSTER POWER",
     "BaseValue": 1.25, "BaseUpgradeCost": 120, "PayWith": "@Idle_TotalPoints", "PowerVariable": "@CurrentBoostPower",
     "PropertySprite": "@BoosterPowerIcon"},
    {"kind": "BoosterTank", "name": "BoosterTank", "viewNameShort": "TANK", "viewNameLong": "TANK CAPACITY",
     "BaseValue": 3, "BaseUpgradeCost": 150, "PayWith": "@Idle_TotalPoints", "TankCapacityMax": "@CurrentTankMax",
     "PropertySprite": "@BoosterTankIcon"},
    {"kind": "LaunchPad", "name": "BoosterLaunchPad", "viewNameShort": "PAD", "viewNameLong": "LAUNCH PAD",
     "BaseValue": 1.4, "BaseUpgradeCost": 100, "PayWith": "@Idle_TotalPoints", "PropertySprite": "@LaunchPadIcon"},
]


# ---------------------------------------------------------------- the prize ladder
# Every prize and the distance in metres at which a run wins it, in the order they are won: one
# list to retune. For now a placeholder that grows by about a third a step, from a first run's reach
# (150 m) to 40 km. The catalogue takes these distances and this order (sorted by distance, so a tie
# goes to the earlier line, as the next prize does).
PRIZE_LADDER = [
    ("RocketRed", 150),
    ("PadConcrete", 200),
    ("BoosterBlueFlame", 270),
    ("ParkAutumn", 360),
    ("RocketStripes", 490),
    ("BoosterSparks", 650),
    ("PadGold", 880),
    ("RocketRetro", 1200),
    ("ParkSnow", 1600),
    ("BoosterPlasma", 2100),
    ("PadGantry", 2800),
    ("RocketLime", 3800),
    ("ParkDesert", 5100),
    ("BoosterSmoke", 6900),
    ("RocketNeon", 9200),
    ("ParkCandy", 12400),
    ("PadNeon", 16600),
    ("BoosterRainbow", 22300),
    ("ParkVolcano", 30000),
    ("RocketGold", 40000),
]


def rocket_skin(name, points, sparks):
    return {"kind": "RocketSkin", "name": name, "prefab": "template:" + name, "pointsToGain": points,
            "visual": "@" + name + "Icon", "FrictionParticleSystem": sparks}


def booster_skin(name, points, boost_sound_event, vibration="@BoostVibration"):
    return {"kind": "BoosterSkin", "name": name, "prefab": "template:" + name, "pointsToGain": points,
            "visual": "@" + name + "Icon", "TriggerEvents": [boost_sound_event, vibration],
            "FailEvents": ["@FailSoundEvent", "@FailVibration", "@TankEmptyMessage"]}


def pad_theme(name, points, prefab):
    return {"kind": "LaunchpadTheme", "name": name, "prefab": prefab, "pointsToGain": points, "visual": "@" + name + "Icon"}


def park_theme(name, points):
    d = {"kind": "ParkTheme", "name": name, "pointsToGain": points, "visual": "@" + name + "Icon"}
    d.update(themes[name])
    return d


# How each prize is made, given its distance.
PRIZES = {
    "RocketRed": lambda d: rocket_skin("RocketRed", d, sparks_red),
    "RocketStripes": lambda d: rocket_skin("RocketStripes", d, sparks_blue),
    "RocketRetro": lambda d: rocket_skin("RocketRetro", d, sparks_mint),
    "RocketLime": lambda d: rocket_skin("RocketLime", d, sparks_lime),
    "RocketNeon": lambda d: rocket_skin("RocketNeon", d, sparks_pink),
    "RocketGold": lambda d: rocket_skin("RocketGold", d, sparks_gold),
    "BoosterBlueFlame": lambda d: booster_skin("BoosterBlueFlame", d, "@BoostBlueSoundEvent"),
    "BoosterSparks": lambda d: booster_skin("BoosterSparks", d, "@BoostSparkSoundEvent", "@BoostStrongVibration"),
    "BoosterPlasma": lambda d: booster_skin("BoosterPlasma", d, "@BoostPlasmaSoundEvent", "@BoostLongVibration"),
    "BoosterSmoke": lambda d: booster_skin("BoosterSmoke", d, "@BoostSmokeSoundEvent", "@BoostRumbleVibration"),
    "BoosterRainbow": lambda d: booster_skin("BoosterRainbow", d, "@BoostRainbowSoundEvent", "@BoostTripleVibration"),
    "PadConcrete": lambda d: pad_theme("PadConcrete", d, pad_concrete),
    "PadGold": lambda d: pad_theme("PadGold", d, pad_gold),
    "PadGantry": lambda d: pad_theme("PadGantry", d, pad_gantry),
    "PadNeon": lambda d: pad_theme("PadNeon", d, pad_neon),
    "ParkAutumn": lambda d: park_theme("ParkAutumn", d),
    "ParkSnow": lambda d: park_theme("ParkSnow", d),
    "ParkDesert": lambda d: park_theme("ParkDesert", d),
    "ParkCandy": lambda d: park_theme("ParkCandy", d),
    "ParkVolcano": lambda d: park_theme("ParkVolcano", d),
}
assert sorted(n for n, _ in PRIZE_LADDER) == sorted(PRIZES), "every prize on the ladder once, and only prizes"

# The catalogue: the starters (earned from the start), then the prizes in the ladder's order.
props = [
    dict(rocket_skin("RocketClassic", 0, sparks_classic), seen=True),
    dict(booster_skin("BoosterFlame", 0, "@BoostSoundEvent"), seen=True),
    dict(park_theme("ParkGreen", 0), seen=True),
    dict(pad_theme("PadClassic", 0, pad_classic), seen=True),
] + [PRIZES[name](distance) for name, distance in sorted(PRIZE_LADDER, key=lambda e: e[1])]

player = [
    {"kind": "SoundOptions", "name": "SoundOptions"},
    {"kind": "MaterialContainer", "name": "MaterialHolder", "namedMaterials": [
        {"name": "ButtonFireStrong", "mat": "@ButtonFireStrongMat"}, {"name": "ButtonFireLow", "mat": "@ButtonFireLowMat"},
        {"name": "Glitter", "mat": "@GlitterMat"}]},
    {"kind": "ZepBooster", "name": "PlayerZepBooster", "_Data_Base": ["@ID_MaxSpeed"],
     "_Data_Idle": ["@Idle_TotalPoints", "@Idle_LastReachedDistance", "@Idle_NextTargetDistance", "@Idle_MaxVelocity"],
     "_Data_Realtime": ["@" + n for n in REALTIME],
     "_Data_Attributes": ["@BoosterAirSupport", "@BoosterPower", "@BoosterTank", "@BoosterLaunchPad"],
     "_Data_Props": ["@" + p["name"] for p in props],
     "_Data_SelectedProps": ["@RocketClassic", "@BoosterFlame", "@ParkGreen"],
     "_Data_EarnedProps": ["@RocketClassic", "@BoosterFlame", "@ParkGreen", "@PadClassic"],
     "soundOptions": "@SoundOptions"},
    {"kind": "ZepBoosterGM", "name": "GameManagerZepBooster", "player": "@PlayerZepBooster",
     "levelManager": "@LevelManagerZepBooster"},
]

world = [
    {"kind": "PoolManager", "name": "PoolManagerNew"},
    {"kind": "ZepBoosterLM", "name": "LevelManagerZepBooster", "poolManager": "@PoolManagerNew",
     "distanceTravelled": "@CurrentDistance", "ZStartPoint": 0, "minBlocksBack": 3,
     # Live rows: DEPTH ahead plus minBlocksBack behind and the one being built.
     "SideBlockPoolSize": (COLUMNS - 1) * (DEPTH + 6), "CenterBlockPoolSize": DEPTH + 6,
     "HorizontalBlockCount": COLUMNS, "DeptBlockCount": DEPTH, "BlockWidth": BLOCK, "CenterBlock": COLUMNS // 2},
] + park_assets

effects = [
    {"kind": "LensDistortion", "name": "GameLens", "intensity": 0},
    {"kind": "VolumeProfile", "name": "GamePost", "effects": ["@GameLens"]},
]

menu_content.add_assets(globals())
daily.add_assets(sprite)

write("assets/variables.json", variables)
write("assets/attributes.json", attributes)
write("assets/props.json", props)
write("assets/player.json", player)
write("assets/world.json", world)
write("assets/materials.json", materials)
write("assets/sprites.json", sprites)
write("assets/audio.json", clips + sounds)
write("assets/feedback.json", messages + events + effects)

# ---------------------------------------------------------------- scenes
def rect(amin, amax, pivot, pos, size):
    return {"kind": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot, "anchoredPosition": pos,
            "sizeDelta": size}


pause.install(template, rect)
daily.install(template, rect)
master = {"name": "Master", "components": [{"kind": "Master", "gameMaster": "@GameManagerZepBooster",
                                            "playmodeDemo": False, "idle": False}]}
sun = {"name": "Sun", "rotation": [50, -30, 0], "components": [
    {"kind": "Light", "intensity": 1.1},
    {"kind": "RenderSettings", "fog": True, "fogColor": [0.78, 0.87, 0.96, 1], "fogStartDistance": 90,
     "fogEndDistance": FOG_END, "sky": True, "skyTop": [0.3, 0.55, 0.95, 1], "skyHorizon": [0.78, 0.87, 0.96, 1],
     "skyBottom": [0.6, 0.7, 0.8, 1], "ambientLight": [0.45, 0.47, 0.52, 1]}]}
music_box = {"name": "MusicBox", "components": [
    {"kind": "AudioSource", "playOnAwake": False},
    {"kind": "MusicBox", "soundOptions": "@SoundOptions", "musicMasterVolume": 0.6,
     "PlayList": [music_a, music_b]}]}
sound_manager = {"name": "SoundManager", "components": [{"kind": "SoundManager", "SoundGroups": [
    {"GroupName": "BG", "sounds": [music_a_sound, music_b_sound]},
    {"GroupName": "SFX", "sounds": [click_sound, coin_sound]}]}]}

hud_canvas, hud_assets = hud.build(template, SLICED)
write("assets/hud.json", hud_assets)

game = {"objects": [
    master,
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -17], "rotation": [13, 0, 0], "components": [
        {"kind": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 600},
        dict({"kind": "CameraFollowTest", "maxSmoothing": flight.CAMERA_SMOOTHING, "MaxHeight": 100}, **flight.CAMERA_VIEW),
        {"kind": "Volume", "profile": "@GamePost"},
        {"kind": "LensBump", "ppp": "@GamePost", "RiseTo": -0.35}, flight.SIGHT_FADE],
     "children": [{"name": "Wind", "position": [0, 0, 30], "rotation": [0, 180, 0], "components": [
         particles("Wind", {"loop": True, "playOnAwake": True, "startLifetime": [0.5, 0.9], "startSpeed": [1, 1],
                            "startSize": [0.06, 0.12], "maxParticles": 200, "startColor": [1, 1, 1, 0.6]},
                   {"rateOverTime": 0}, {"shape": "Box", "boxSize": [34, 22, 2]}, "WindMaterial",
                   {"additive": True}),
         {"kind": "AudioSource", "playOnAwake": False},
         {"kind": "ParticleFlowController", "maxspeed": 75, "minEmission": 10, "maxEmission": 100,
          "windSound": wind_sound}]}]},
    {"name": "Shadow", "scale": [1.3, 0.02, 1.3], "components": [
        {"kind": "FakaShadowFollow"}, mr("Cylinder", "ShadowMaterial")]},
    menu_content.launch_pad(),
    flight.APRON,
    sun,
    {"name": "ParticlesManager", "components": [{"kind": "ParticlesManager"}]},
    # Room for every message that can be up at once, so that none is made in play: "OBJECTIVE
    # COMPLETE" and a speed record can blink together, with one more to hand out.
    {"name": "MessageManager", "components": [{"kind": "MessageManager", "Messages": [
        {"MessageScriptable": "@FlickerMessage", "poolAmount": 3},
        {"MessageScriptable": "@FlyingMessage", "poolAmount": 8}]}]},
    music_box, sound_manager,
    {"name": "EventSystem", "components": [{"kind": "EventSystem"}]},
    hud_canvas,
] + pause.game_objects()}
write("scenes/GameScene.json", game)

menu = menu_content.scene(globals())
menu["objects"] += pause.menu_objects()
menu["objects"] += daily.menu_objects()
write("scenes/StartMenuScene.json", menu)
write("build.json", {"scenes": ["StartMenuScene", "GameScene"]})
print("data written", file=sys.stderr)
