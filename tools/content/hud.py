"""The game scene's HUD: counters, tank gauge, prize progress, tap prompt, tip box, the double-now
offer, the collect panel with its loot panels, the prize panel and the frame animations.

Imported by make_data.py, which passes its writers in:  hud.build(template) returns the HUD's root
object for the game scene and the list of assets (sprites) to write into assets/hud.json.
Layout is in the canvas's reference units (1080 x 1920, portrait): a 540 x 960 screen halves every
size. Only controls are ray-cast targets: labels, gauges, icons, the prompt and the tip box's
body let a tap through to the flight controls.
"""

REF = [1080, 1920]

WHITE = [1, 1, 1, 1]
INK = [0.06, 0.07, 0.12, 1]
GOLD = [1, 0.85, 0.2, 1]

_sprites = []
_sliced = set()


def _sprite(name, shapes, w=64, h=None, background=None, border=None):
    d = {"kind": "Sprite", "name": name, "width": w, "height": h or w, "shapes": shapes}
    if background:
        d["background"] = background
    if border:
        d["border"] = [border] * 4
        _sliced.add(name)
    _sprites.append(d)
    return "@" + name


def _rounded(color, color2=None, corner=44, size=128):
    """A rounded rectangle with one clear texel round it (see make_data.panel_shape)."""
    m = 1 / size
    d = {"type": "RoundRect", "rect": [m, m, 1 - 2 * m, 1 - 2 * m], "color": color,
         "cornerRadius": corner / (size - 2)}
    if color2:
        d.update(color2=color2, gradient="Vertical")
    return d


def rect(amin, amax, pivot, pos, size):
    return {"kind": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill_parent(inset=(0, 0)):
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-inset[0], -inset[1]])


def text(name, words, size, align="MiddleCenter", color=WHITE, r=None):
    return {"name": name, "components": [r or fill_parent(),
                                         {"kind": "Text", "text": words, "fontSize": size, "alignment": align,
                                          "color": color, "raycastTarget": False}]}


def image(name, sprite, r, color=WHITE, extra=None, children=None, **kw):
    comp = {"kind": "Image", "sprite": sprite, "color": color, "raycastTarget": False}
    comp.update(kw)
    o = {"name": name, "components": [r, comp] + (extra or [])}
    if children:
        o["children"] = children
    return o


# A button that cannot be pressed yet is a flat grey slab with a faint caption; it pops when it can.
WAITING = [1, 1, 1, 1]


def button(name, caption, r, target, component, method, size=64, active=True, interactable=True,
           sprite="@ButtonPanel", shows_ready=False):
    b = {"kind": "Button", "interactable": interactable,
         "onClick": [{"target": target, "component": component, "method": method}]}
    extra = []
    if shows_ready:
        b["disabledColor"] = WAITING
        extra = [{"kind": "ReadyPulse", "captionDisabled": [0.8, 0.83, 0.92, 0.6], "waitingSprite": "@ButtonWaiting"}]
    o = {"name": name, "active": active, "components": [r, {"kind": "Image", "sprite": sprite}, b] + extra,
         "children": [text("Caption", caption, size, color=INK)]}
    return o


def curve(*keys):
    return {"keys": [{"time": k[0], "value": k[1], "inTangent": k[2], "outTangent": k[3]} for k in keys]}


# Grows past its size and settles (an overshoot), and shrinks away quickly.
POP_IN = curve((0, 0, 0, 4), (0.65, 1.08, 0, 0), (1, 1, 0, 0))
POP_OUT = curve((0, 1, 0, 0.6), (1, 0, -3, 0))


def tween(intime=0.35, outtime=0.3):
    return {"kind": "TweenInOut", "intime": intime, "outtime": outtime, "InCurve": POP_IN, "OutCurve": POP_OUT}


def anim(frames_begin, frames_mid, frames_end, cycle, default):
    return {"kind": "AnimatedImage", "CycleTime": cycle, "DefaultSprite": default,
            "begin": frames_begin, "Mid": frames_mid, "end": frames_end}


# ---------------------------------------------------------------- pictures
def _pictures():
    _sprite("HudBlank", [], 4)
    _sprite("HudPanel", [_rounded([0.07, 0.09, 0.2, 1], [0.14, 0.18, 0.36, 1], corner=50)], 128, border=54)
    _sprite("HudBar", [{"type": "RoundRect", "rect": [0, 0, 1, 1], "color": [1, 1, 1, 1], "cornerRadius": 0.5}], 128, 32)
    _sprite("ButtonWaiting", [_rounded([0.3, 0.32, 0.4, 1], [0.38, 0.4, 0.48, 1], corner=44)], 128, border=48)
    _sprite("HudTitleBar", [_rounded([1, 1, 1, 1], corner=63)], 128, border=64)
    _sprite("HudGlow", [{"type": "Ellipse", "rect": [0, 0, 1, 1], "color": [1, 0.95, 0.6, 0.9],
                         "color2": [1, 0.8, 0.2, 0], "gradient": "Radial"}], 64)
    # The assistant shows where the nose points: a dial that stays level (a horizon line and a mark
    # at the top) under a bold rocket, nose to the right, that turns with the booster.
    _sprite("AssistantDial", [
        {"type": "Ellipse", "rect": [0.02, 0.02, 0.96, 0.96], "color": [0.05, 0.08, 0.18, 0.72]},
        {"type": "Ring", "rect": [0.02, 0.02, 0.96, 0.96], "color": [0.7, 0.85, 1, 0.9], "thickness": 0.06},
        {"type": "Rect", "rect": [0.1, 0.49, 0.8, 0.02], "color": [0.7, 0.85, 1, 0.45]},
        {"type": "Triangle", "rect": [0.44, 0.86, 0.12, 0.1], "points": [[0, 1], [1, 1], [0.5, 0]],
         "color": [0.7, 0.85, 1, 0.9]}], 128)
    red = [0.95, 0.22, 0.12, 1]
    _sprite("AssistantIcon", [
        {"type": "Triangle", "rect": [0.06, 0.42, 0.16, 0.16], "points": [[1, 0], [0, 0.5], [1, 1]],
         "color": [1, 0.7, 0.15, 1]},
        {"type": "Triangle", "rect": [0.2, 0.22, 0.2, 0.22], "points": [[0, 0], [1, 1], [0.35, 1]], "color": red},
        {"type": "Triangle", "rect": [0.2, 0.56, 0.2, 0.22], "points": [[0.35, 0], [1, 0], [0, 1]], "color": red},
        {"type": "RoundRect", "rect": [0.2, 0.38, 0.52, 0.24], "color": [0.97, 0.97, 1, 1], "cornerRadius": 0.45},
        {"type": "Triangle", "rect": [0.68, 0.38, 0.26, 0.24], "points": [[0, 0], [1, 0.5], [0, 1]], "color": red},
        {"type": "Ellipse", "rect": [0.5, 0.445, 0.11, 0.11], "color": [0.35, 0.7, 1, 1]}], 128)
    # Six-pointed stars growing and fading out (the objective reached).
    for i, (s, a) in enumerate([(0.35, 1), (0.6, 1), (0.85, 0.85), (1.0, 0.45)]):
        o = (1 - s) / 2
        col = [1, 0.9, 0.25, a]
        _sprite("StarFrame%d" % (i + 1), [
            {"type": "Ellipse", "rect": [o, o, s, s], "color": [1, 1, 0.7, a * 0.5], "color2": [1, 0.8, 0.2, 0],
             "gradient": "Radial"},
            {"type": "Triangle", "rect": [o + s * 0.1, o + s * 0.22, s * 0.8, s * 0.7], "points": [[0.5, 1], [0, 0], [1, 0]], "color": col},
            {"type": "Triangle", "rect": [o + s * 0.1, o + s * 0.08, s * 0.8, s * 0.7], "points": [[0.5, 0], [1, 1], [0, 1]], "color": col},
            {"type": "Ellipse", "rect": [0.05, 0.7, 0.14 * s, 0.14 * s], "color": col},
            {"type": "Ellipse", "rect": [0.8, 0.1, 0.12 * s, 0.12 * s], "color": col}], 96)
    # A burst: a flash and a ring that spreads (tank refilled, money picked up).
    for prefix, inner, outer in [("BurstFrame", [1, 0.95, 0.6], [1, 0.45, 0.1]), ("CoinBurst", [1, 1, 0.7], [1, 0.75, 0.1])]:
        for i, (s, a) in enumerate([(0.3, 1), (0.55, 0.9), (0.8, 0.7), (1.0, 0.35)]):
            o = (1 - s) / 2
            _sprite("%s%d" % (prefix, i + 1), [
                {"type": "Ellipse", "rect": [o, o, s, s], "color": inner + [a], "color2": outer + [0], "gradient": "Radial"},
                {"type": "Ring", "rect": [o, o, s, s], "color": outer + [a], "thickness": 0.12}], 64)
    # Coins falling: four frames of the same coins a step lower each time.
    coin = [[1, 0.85, 0.1, 1], [0.75, 0.45, 0, 1]]
    spots = [(0.1, 0.8), (0.45, 0.95), (0.75, 0.75), (0.25, 0.5), (0.6, 0.55), (0.05, 0.25), (0.5, 0.2), (0.8, 0.35)]
    for i in range(4):
        shapes = []
        for j, (x, y) in enumerate(spots):
            yy = (y - 0.22 * i) % 1.0
            shapes.append({"type": "Ellipse", "rect": [x, yy * 0.85, 0.16, 0.13 if (i + j) % 2 else 0.08],
                           "color": coin[0], "color2": coin[1], "gradient": "Vertical"})
        _sprite("CoinRain%d" % (i + 1), shapes, 96)
    _sprite("CoinPile", [
        {"type": "Ellipse", "rect": [0.1, 0.08, 0.8, 0.3], "color": coin[1]},
        {"type": "Ellipse", "rect": [0.12, 0.14, 0.76, 0.28], "color": coin[0], "color2": coin[1], "gradient": "Vertical"},
        {"type": "Ellipse", "rect": [0.22, 0.3, 0.56, 0.26], "color": coin[0], "color2": coin[1], "gradient": "Vertical"},
        {"type": "Ellipse", "rect": [0.32, 0.46, 0.36, 0.22], "color": coin[0], "color2": coin[1], "gradient": "Vertical"}], 96)
    _sprite("TapHand", [
        {"type": "Ring", "rect": [0.05, 0.45, 0.5, 0.5], "color": [1, 1, 1, 0.9], "thickness": 0.18},
        {"type": "RoundRect", "rect": [0.24, 0.05, 0.12, 0.6], "color": [1, 1, 1, 1], "cornerRadius": 0.5}], 64)


def _frames(prefix, n):
    return ["@%s%d" % (prefix, i + 1) for i in range(n)]


# ---------------------------------------------------------------- templates
def _templates(template):
    loot = template({"name": "LootPanel", "components": [
        rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -250], [820, 300]),
        {"kind": "LootPanel", "LootTitle": "Title/Caption", "LootText": "Amount", "Title": "Title",
         "coinSound": "@CoinSoundEvent", "MoneyShower": "Shower"}],
        "children": [
            image("Title", "@HudTitleBar", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 100]), color=[1, 0, 0, 1],
                  children=[text("Caption", "Distance", 64, color=INK)]),
            {"name": "Amount", "components": [rect([0, 0], [1, 1], [0, 0.5], [40, -50], [-300, -100]),
                                              {"kind": "Text", "text": "0", "fontSize": 120, "alignment": "MiddleLeft",
                                               "color": WHITE, "raycastTarget": False}]},
            image("Shower", "@CoinPile", rect([1, 0], [1, 0], [1, 0], [-20, 0], [200, 200]),
                  extra=[anim([], _frames("CoinRain", 4), [], 0.4, "@CoinPile")])]})

    prize = template({"name": "PrizePanel", "components": [
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 60], [900, 1000]),
        {"kind": "Image", "sprite": "@HudPanel", "raycastTarget": False},
        {"kind": "NewPropPanel", "propImage": "Prize"}, tween()],
        "children": [
            text("Title", "NEW PRIZE!", 96, color=GOLD, r=rect([0, 1], [1, 1], [0.5, 1], [0, -40], [0, 130])),
            text("Note", "YOU FLEW PAST THE TARGET", 44, r=rect([0, 1], [1, 1], [0.5, 1], [0, -170], [0, 70])),
            image("Glow", "@HudGlow", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40], [520, 520])),
            image("Prize", "@HudBlank", rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40], [360, 360])),
            button("Take", "TAKE", rect([0.5, 0], [0.5, 0], [0.5, 0], [-215, 60], [380, 150]), ".", "NewPropPanel",
                   "getAndGo", size=66),
            button("TakeAndUse", "TAKE & USE", rect([0.5, 0], [0.5, 0], [0.5, 0], [215, 60], [380, 150]), ".",
                   "NewPropPanel", "equip", size=56)]})

    tip = template({"name": "TipBox", "components": [
        rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -545], [940, 300]),
        {"kind": "Image", "sprite": "@HudPanel", "raycastTarget": False},
        {"kind": "TipPanel"}],
        "children": [
            text("Title", "HOW TO FLY", 60, color=GOLD, r=rect([0, 1], [1, 1], [0.5, 1], [0, -20], [0, 80])),
            text("Body", "TAP TO LAUNCH THE ROCKET.\nHOLD TO AIM: THE NOSE SWINGS.\nLET GO TO BOOST THAT WAY.", 44,
                 r=rect([0, 0], [1, 1], [0.5, 0.5], [-90, -40], [-220, -100])),
            button("Close", "OK", rect([1, 0], [1, 0], [1, 0], [-30, 20], [180, 140]), ".", "TipPanel", "Destroy",
                   size=60)]})

    celebration = template({"name": "RecordCelebration", "position": [0, 1.5, 9], "components": [{
        "kind": "ParticleSystem",
        "main": {"playOnAwake": False, "loop": False, "duration": 1.2, "startLifetime": [1.2, 1.8],
                 "startSpeed": [4, 9], "startSize": [0.2, 0.4], "gravityModifier": 0.4, "maxParticles": 300,
                 "startColor": [1, 0.85, 0.25, 1]},
        "emission": {"rateOverTime": 120, "bursts": [{"time": 0, "count": 90}]},
        "shape": {"shape": "Sphere", "radius": 0.8},
        "colorOverLifetime": {"enabled": True, "color": {
            "colorKeys": [{"color": [1, 1, 0.6, 1], "time": 0}, {"color": [0.4, 0.8, 1, 1], "time": 1}],
            "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}}]})
    return loot, prize, tip, celebration


# ---------------------------------------------------------------- the HUD canvas
def _panel(name, r, children, sprite="@LabelPanel"):
    return image(name, sprite, r, children=children)


def _canvas(loot, prize, tip, celebration):
    H = "HUD/Main/"
    # The top edge's middle stays free for the pause button.
    top_left = lambda y, h, w=440: rect([0, 1], [0, 1], [0, 1], [30, y], [w, h])
    top_right = lambda y, h, w=440: rect([1, 1], [1, 1], [1, 1], [-30, y], [w, h])
    # The collect panel draws over everything under Main (the tip box and the prize panel go there):
    # the loot panels appear under it, one at a time.
    # A tap on the panel (not on its buttons) counts the rest at once.
    collect = {"name": "CollectPanel", "active": False, "components": [
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 40], [940, 1060]),
        {"kind": "Image", "sprite": "@HudPanel"},
        {"kind": "Button", "pressedColor": WHITE, "onClick": [
            {"target": "HUD", "component": "IngameUIManager", "method": "countTheRest"}]}, tween()],
     "children": [
         text("Title", "RUN EARNINGS", 80, color=GOLD, r=rect([0, 1], [1, 1], [0.5, 1], [0, -40], [0, 120])),
         text("TotalLabel", "TOTAL", 48, color=[0.7, 0.8, 1, 1], r=rect([0, 0], [1, 0], [0.5, 0], [0, 420], [0, 70])),
         image("TotalCoin", "@CoinIcon", rect([0.5, 0], [0.5, 0], [0.5, 0.5], [-250, 340], [90, 90])),
         text("Total", "0", 120, color=GOLD, r=rect([0, 0], [1, 0], [0.5, 0], [40, 270], [-200, 140])),
         button("Collect", "2X VIDEO", rect([0.5, 0], [0.5, 0], [0.5, 0], [-225, 60], [400, 160]), "HUD",
                "IngameUIManager", "collect", size=62, interactable=False, shows_ready=True),
         button("Continue", "CONTINUE", rect([0.5, 0], [0.5, 0], [0.5, 0], [225, 60], [400, 160]), "HUD",
                "IngameUIManager", "restartScene", size=62, interactable=False, shows_ready=True)]}
    main = [
        _panel("DistancePanel", top_left(-30, 150), [
            text("Value", "0 Mt.", 80, "MiddleLeft", r=fill_parent((50, 0)))]),
        _panel("SpeedPanel", top_left(-195, 96, 420), [
            text("Value", "0M/H", 56, "MiddleLeft", r=fill_parent((50, 0)))]),
        _panel("AltitudePanel", top_left(-306, 96, 420), [
            text("Label", "ALT", 40, "MiddleLeft", color=[0.7, 0.8, 1, 1], r=fill_parent((50, 0))),
            text("Value", "0M", 56, "MiddleRight", r=fill_parent((50, 0)))]),
        image("AssistantDial", "@AssistantDial", rect([0, 1], [0, 1], [0.5, 0.5], [540, -295], [200, 200]),
              children=[image("Assistant", "@AssistantIcon", fill_parent((16, 16)))]),
        _panel("MoneyPanel", top_right(-30, 120), [
            image("Coin", "@CoinIcon", rect([0, 0.5], [0, 0.5], [0, 0.5], [24, 0], [80, 80])),
            text("Value", "0", 64, "MiddleRight", r=fill_parent((60, 0)))]),
        _panel("PickUpPanel", top_right(-165, 110, 340), [
            image("Coin", "@CoinIcon", rect([0, 0.5], [0, 0.5], [0, 0.5], [24, 0], [66, 66])),
            image("Explode", "@HudBlank", rect([0, 0.5], [0, 0.5], [0.5, 0.5], [57, 0], [170, 170]),
                  extra=[anim(["@CoinBurst1"], ["@CoinBurst2", "@CoinBurst3"], ["@CoinBurst4"], 0.4, "@HudBlank")]),
            text("Value", "0", 60, "MiddleRight", r=fill_parent((60, 0)))]),
        # Progress towards the next prize, its picture at the end of the bar.
        _panel("ProgressLabel", rect([0.5, 1], [0.5, 1], [0, 1], [-480, -408], [300, 64]), [
            text("Caption", "NEXT PRIZE", 40, r=fill_parent((20, 0)))]),
        image("ProgressBack", "@HudBar", rect([0.5, 1], [0.5, 1], [0.5, 1], [-80, -480], [800, 50]),
              color=[0.05, 0.08, 0.15, 0.6], children=[
                  image("Fill", "@HudBar", fill_parent((10, 10)), color=GOLD, type="Filled", fillMethod="Horizontal")]),
        image("PrizeRing", "@HudGlow", rect([0.5, 1], [0.5, 1], [0.5, 0.5], [400, -450], [150, 150])),
        image("NextPrize", "@HudBlank", rect([0.5, 1], [0.5, 1], [0.5, 0.5], [400, -450], [110, 110])),
        image("Stars", "@HudBlank", rect([0.5, 1], [0.5, 1], [0.5, 0.5], [400, -450], [280, 280]),
              extra=[anim(["@StarFrame1"], ["@StarFrame2", "@StarFrame3"], ["@StarFrame4"], 1.2, "@HudBlank")]),
        # The tank gauge at the bottom: the shadow trails the gauge down.
        _panel("TankPanel", rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 50], [980, 130]), [
            text("Label", "TANK", 50, "MiddleLeft", r=fill_parent((60, 0))),
            image("GaugeBack", "@HudBar", rect([0, 0.5], [0, 0.5], [0, 0.5], [190, 0], [600, 56]),
                  color=[0.02, 0.03, 0.08, 0.8], children=[
                      image("Shadow", "@HudBar", fill_parent((8, 8)), color=[1, 1, 1, 0.55], type="Filled",
                            fillMethod="Horizontal"),
                      image("Gauge", "@HudBar", fill_parent((8, 8)), color=[0.3, 0.9, 0.35, 1], type="Filled",
                            fillMethod="Horizontal")]),
            text("Value", "0", 64, "MiddleRight", r=fill_parent((60, 0))),
            image("Explosion", "@HudBlank", rect([1, 0.5], [1, 0.5], [0.5, 0.5], [-75, 0], [200, 200]),
                  extra=[anim(["@BurstFrame1"], ["@BurstFrame2", "@BurstFrame3"], ["@BurstFrame4"], 0.4, "@HudBlank")])]),
        # The tap prompt blinks its child; the holder stays on so that its routine keeps running.
        {"name": "TapPrompt", "components": [rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 330], [760, 130]),
                                             {"kind": "Flicker", "flickerPeriod": 0.5, "flickerOnStart": True,
                                              "gObject": H + "TapPrompt/Prompt"}],
         "children": [image("Prompt", "@LabelPanel", fill_parent(), children=[
             image("Hand", "@TapHand", rect([0, 0.5], [0, 0.5], [0, 0.5], [40, 0], [90, 90])),
             text("Caption", "TAP TO LAUNCH", 72, r=fill_parent((120, 0)))])]},
        # The same place, once the rocket has come to rest with boosts left (never with the tap
        # prompt, which goes at the launch, nor with 2X NOW, which needs an empty tank).
        {"name": "RestPrompt", "components": [rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 330], [760, 130]),
                                              {"kind": "Flicker", "flickerPeriod": 0.5,
                                               "gObject": H + "RestPrompt/Prompt"},
                                              {"kind": "RestPrompt"}],
         "children": [dict(image("Prompt", "@LabelPanel", fill_parent(), children=[
             image("Hand", "@TapHand", rect([0, 0.5], [0, 0.5], [0, 0.5], [40, 0], [90, 90])),
             text("Caption", "TAP TO BOOST", 72, r=fill_parent((120, 0)))]), active=False)]},
        button("Now2X", "2X NOW", rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 320], [560, 160]), "HUD",
               "IngameUIManager", "Now2X", size=76, active=False),
    ]
    hud = {"kind": "IngameUIManager", "TipBox": tip, "PickUp": H + "PickUpPanel/Value",
           "Distance": H + "DistancePanel/Value", "Points": H + "MoneyPanel/Value",
           "EndGameTotalTxt": "HUD/CollectPanel/Total", "TankCapacity": H + "TankPanel/Value",
           "CurrentVelocityText": H + "SpeedPanel/Value", "CurrentAltText": H + "AltitudePanel/Value",
           "TankLoadImage": H + "TankPanel/GaugeBack/Gauge", "TankLoadShadowImage": H + "TankPanel/GaugeBack/Shadow",
           "progress": H + "ProgressBack/Fill", "nextPrize": H + "NextPrize", "assistant": H + "AssistantDial/Assistant",
           "prizecheckPrefab": prize, "LootPanelPrefab": loot, "Celebration": celebration,
           "TankExplosionSprite": H + "TankPanel/Explosion", "ObjectiveStars": H + "Stars",
           "MoneyExplode": H + "PickUpPanel/Explode", "now2x": H + "Now2X",
           "RestartButton": "HUD/CollectPanel/Continue", "CollectButton": "HUD/CollectPanel/Collect",
           "CollectPanel": "HUD/CollectPanel"}
    # The run meter measures each run for the report (frames in view, the run's and the settlement's length).
    return {"name": "HUD", "components": [{"kind": "Canvas", "referenceResolution": REF, "matchWidthOrHeight": 0.5, "screenMatchMode": "Expand"},
                                          hud, {"kind": "RunMeter"}],
            "children": [{"name": "Main", "components": [fill_parent()], "children": main}, collect]}


def build(template, sliced=None):
    """(the HUD's root object for the game scene, the HUD's assets); the names of the HUD's sliced
    sprites are added to `sliced` before any template is written."""
    del _sprites[:]
    _pictures()
    if sliced is not None:
        sliced.update(_sliced)
    canvas = _canvas(*_templates(template))
    return canvas, list(_sprites)
