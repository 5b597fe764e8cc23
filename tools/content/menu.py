"""The menu scene and its windows: the main menu's canvas, the upgrade list window with its
upgrade button template, the four prop chooser panels with their entry template, and the pictures
and sounds they use. make_data.py calls add_assets() while it gathers the asset lists and scene()
when it writes the scenes; both take make_data's globals for its helpers and lists.

Layout is authored for a 1080x1920 portrait reference (the canvas scales it to the screen). The
top-right corner (160x160) stays free for the settings button.
"""

REF_W, REF_H = 1080, 1920
WHITE = [1, 1, 1, 1]
DARK_TEXT = [0.1, 0.12, 0.2, 1]
SHADOW = [0.05, 0.08, 0.2, 0.75]
PANEL = [0.08, 0.12, 0.24, 0.82]
GOLD = [1, 0.85, 0.25, 1]

# Prop chooser kinds: (menu button name, kind, caption, a prop of the kind, panel title)
CHOOSERS = [
    ("RocketSkins", "RocketSkin", "ROCKET", "RocketClassic", "ROCKET SKINS"),
    ("BoosterSkins", "BoosterSkin", "FLAME", "BoosterFlame", "BOOSTER FLAMES"),
    ("ParkThemes", "ParkTheme", "PARK", "ParkGreen", "PARK THEMES"),
    ("PadThemes", "LaunchpadTheme", "PAD", "PadClassic", "LAUNCH PADS"),
]


def rect(amin, amax, pivot, pos, size):
    return {"kind": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill():
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))


def text(name, words, size, r, align="MiddleCenter", color=WHITE):
    return {"name": name, "components": [r, {"kind": "Text", "text": words, "fontSize": size, "alignment": align,
                                             "color": color, "raycastTarget": False}]}


def shadowed(name, words, size, r, align="MiddleCenter", color=WHITE, offset=5):
    """A text over a dark copy of itself, a few pixels down and right: reads over sky and clouds."""
    return {"name": name, "components": [r], "children": [
        text("Shadow", words, size, rect((0, 0), (1, 1), (0.5, 0.5), (offset, -offset), (0, 0)), align, SHADOW),
        text("Text", words, size, fill(), align, color)]}


def image(name, sprite, r, color=WHITE, raycast=False, extra=None, children=None):
    comp = {"kind": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        comp["sprite"] = sprite
    o = {"name": name, "components": [r, comp] + (extra or [])}
    if children:
        o["children"] = children
    return o


def add_assets(g):
    sprite, clip, tone, sound = g["sprite"], g["clip"], g["tone"], g["sound"]

    # Pictures of the screens.
    sprite("VideoIcon", [
        {"type": "RoundRect", "rect": [0.06, 0.18, 0.88, 0.64], "color": [0.9, 0.15, 0.2, 1], "cornerRadius": 0.3},
        {"type": "Triangle", "rect": [0.4, 0.32, 0.26, 0.36], "points": [[0, 0], [0, 1], [1, 0.5]],
         "color": [1, 1, 1, 1]}], size=32)
    panel = g["panel_shape"]
    sprite("MenuButton", [panel([0.93, 0.95, 1, 1], [1, 1, 1, 1], corner=32),
                          {"type": "RoundRect", "rect": [0.04, 0.06, 0.92, 0.2], "color": [0, 0, 0, 0.08],
                           "cornerRadius": 0.5}], size=128, border=40)
    sprite("UpgradeButtonPanel", [panel([1, 0.45, 0.1, 1], [1, 0.7, 0.2, 1], corner=44)], size=128, border=48)
    sprite("WindowPanel", [panel([0.1, 0.16, 0.32, 1], [0.16, 0.25, 0.45, 1], corner=56)], size=128, border=60)
    # The slider's bar is drawn across the middle half of its height; the whole height takes a finger.
    sprite("SliderTrack", [{"type": "RoundRect", "rect": [1 / 128, 0.3, 126 / 128, 0.4], "color": [0.1, 0.12, 0.2, 0.7],
                            "cornerRadius": 0.5}], size=128, border=40)
    sprite("SliderFill", [{"type": "RoundRect", "rect": [1 / 128, 0.3, 126 / 128, 0.4], "color": [1, 0.75, 0.2, 1],
                           "cornerRadius": 0.5}], size=128, border=40)
    sprite("SliderKnob", [{"type": "Ellipse", "rect": [0.06, 0.06, 0.88, 0.88], "color": [0, 0, 0, 0.25]},
                          {"type": "Ellipse", "rect": [0.04, 0.08, 0.88, 0.88], "color": [1, 1, 1, 1],
                           "color2": [0.85, 0.88, 0.95, 1], "gradient": "Radial"},
                          {"type": "Ring", "rect": [0.04, 0.08, 0.88, 0.88], "color": [0.3, 0.35, 0.5, 1],
                           "thickness": 0.1}], size=96)
    # An on/off switch's track: a white pill the switch tints green or grey.
    sprite("SwitchTrack", [panel([1, 1, 1, 1], corner=63)], size=128, border=64)
    chooser_pictures(sprite, panel)
    sprite("TrophyIcon", [{"type": "Triangle", "rect": [0.2, 0.35, 0.6, 0.5], "points": [[0, 1], [1, 1], [0.5, 0]],
                           "color": GOLD},
                          {"type": "Rect", "rect": [0.45, 0.18, 0.1, 0.22], "color": GOLD},
                          {"type": "RoundRect", "rect": [0.28, 0.08, 0.44, 0.12], "color": GOLD, "cornerRadius": 0.3}],
           size=32)
    sprite("SpeedIcon", [{"type": "Ring", "rect": [0.08, 0.08, 0.84, 0.84], "color": [0.6, 0.9, 1, 1],
                          "thickness": 0.18},
                         {"type": "Triangle", "rect": [0.46, 0.45, 0.3, 0.12], "points": [[0, 0], [0, 1], [1, 0.5]],
                          "color": [1, 0.4, 0.3, 1]}], size=32)

    # An upgrade sound: a short rising arpeggio.
    upgrade_clip = clip("UpgradeClip", [tone("Triangle", f, 0.09, start=0.06 * i, vol=0.45, a=0.003, d=0.03, s=0.6,
                                             r=0.05) for i, f in enumerate([659.25, 880, 1174.66])])
    upgrade_sound = sound("UpgradeSound", upgrade_clip, 0.7)
    g["events"].append({"kind": "PlaySoundEvent", "name": "UpgradeSoundEvent", "sound": upgrade_sound})

    # The glow materials: white so the button keeps its colours; the glow shader adds the emission
    # in flickering flames, seeded by _RandomIteration.
    for m in g["materials"]:
        if m["name"] in ("ButtonFireStrongMat", "ButtonFireLowMat", "GlitterMat"):
            m["color"] = WHITE
            m["floats"] = [{"name": "_RandomIteration", "value": 0}]
        if m["name"] == "ButtonFireStrongMat":
            m["emission"] = [0.85, 0.35, 0.0, 1]
        if m["name"] == "ButtonFireLowMat":
            m["emission"] = [0.45, 0.22, 0.04, 1]

    # The launch-pad theme gets its selection slot; the scenes build the selected pad.
    for p in g["player"]:
        if p["kind"] == "ZepBooster" and "@PadClassic" not in p["_Data_SelectedProps"]:
            p["_Data_SelectedProps"].append("@PadClassic")

    templates(g)


def launch_pad():
    """The scenes' pad object: the selected launch-pad theme, or the first theme's look."""
    return {"name": "LaunchPad", "components": [{"kind": "LaunchPadView", "fallback": "template:PadClassic"}]}


def upgrade_button():
    """One entry of the upgrade list: picture, short name and level on the left, price on the right."""
    return {"name": "UpgradeButton", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (900, 200)),
        {"kind": "Image", "sprite": "@MenuButton"},
        {"kind": "Button", "disabledColor": [0.6, 0.6, 0.65, 0.9],
         "onClick": [{"target": ".", "component": "AttributeUpgradeButton", "method": "onclick"}]},
        {"kind": "AttributeUpgradeButton", "BtnImage": ".#Image", "icon": "Icon#Image", "coinI": "Price/Pay#Image",
         "CostText": "Price/Cost#Text", "NameText": "Name#Text", "LVL": "Level/Value#Text", "Coin": "@CoinIcon",
         "Video": "@VideoIcon", "Upgrade": [0.55, 1, 0.55, 1], "Buy": [0.6, 0.8, 1, 1],
         "ButtonClick": "@ClickSoundEvent", "UpgradeSound": "@UpgradeSoundEvent", "ButtonVib": "@ClickVibration",
         "FlyingIcon": "template:UpgradeFlyingIcon"}],
        "children": [
            image("Icon", None, rect((0, 0.5), (0, 0.5), (0, 0.5), (22, 0), (150, 150))),
            text("Name", "", 60, rect((0, 0.5), (0, 0.5), (0, 0), (190, -4), (330, 80)), "MiddleLeft", DARK_TEXT),
            {"name": "Level", "components": [rect((0, 0.5), (0, 0.5), (0, 1), (190, -4), (330, 64))], "children": [
                text("Caption", "LEVEL", 40, rect((0, 0), (0, 1), (0, 0.5), (0, 0), (130, 0)), "MiddleLeft",
                     [0.3, 0.35, 0.5, 1]),
                text("Value", "1", 46, rect((0, 0), (0, 1), (0, 0.5), (135, 0), (150, 0)), "MiddleLeft", DARK_TEXT)]},
            {"name": "Price", "components": [
                rect((1, 0.5), (1, 0.5), (1, 0.5), (-22, 0), (330, 140)),
                {"kind": "Image", "sprite": "@UpgradeButtonPanel", "raycastTarget": False}], "children": [
                image("Pay", "@CoinIcon", rect((0, 0.5), (0, 0.5), (0, 0.5), (18, 0), (84, 84))),
                text("Cost", "", 62, rect((0, 0), (1, 1), (0, 0.5), (110, 0), (-124, 0)), "MiddleCenter")]}]}


def upgrade_window():
    """The upgrade list: a window over the middle of the menu, four rows in one column."""
    rows, row_h, width = 4, 200, 900
    return {"name": "UpgradeList", "components": [
        {"kind": "Canvas", "referenceResolution": [REF_W, REF_H], "matchWidthOrHeight": 0.5, "screenMatchMode": "Expand", "sortingOrder": 10},
        {"kind": "SlidingListViewer", "wtype": "Verticle", "singleClick": True, "container": "Window/View/Content",
         "ItemPerRow": 1, "VerticlespacePercentage": 0.0, "HorizontalSpacePercentage": 0.2},
        {"kind": "PopupWindow"}],
        "children": [{"name": "Window", "components": [
            rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 230), (980, 1020)),
            {"kind": "Image", "sprite": "@WindowPanel"}], "children": [
            shadowed("Title", "UPGRADES", 84, rect((0, 1), (1, 1), (0.5, 1), (0, -24), (0, 120)), offset=4),
            {"name": "View", "components": [
                rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 50), (width, rows * row_h)),
                {"kind": "ScrollRect", "content": "Window/View/Content", "horizontal": False, "vertical": True}],
             "children": [{"name": "Content", "components": [
                 rect((0.5, 0), (0.5, 0), (0, 0), (0, 0), (width, rows * row_h))]}]}]}]}


# ---------------------------------------------------------------- the choosers
# Kept in functions of their own: the chooser entry, its pictures and the chooser panels.
ENTRY_W, ENTRY_H = 260, 330
CHOOSER_FRAME = (900, 580)  # three columns, two rows in view
CHOOSER_TOP = 40 + 40 + CHOOSER_FRAME[1] + 100  # the window's top edge above the screen's bottom


def segment(a, b, half_width, color):
    """A thick straight line from a to b (fractions of the picture) as two triangles."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = (dx * dx + dy * dy) ** 0.5
    ox, oy = -dy / n * half_width, dx / n * half_width
    p = [[a[0] + ox, a[1] + oy], [b[0] + ox, b[1] + oy], [b[0] - ox, b[1] - oy], [a[0] - ox, a[1] - oy]]
    return [{"type": "Triangle", "rect": [0, 0, 1, 1], "points": [p[0], p[1], p[2]], "color": color},
            {"type": "Triangle", "rect": [0, 0, 1, 1], "points": [p[0], p[2], p[3]], "color": color}]


def chooser_pictures(sprite, panel):
    sprite("EntryPanel", [panel([0.92, 0.94, 1, 1], [1, 1, 1, 1], corner=30)], size=128, border=34)
    # The selected entry's frame: a gold rounded ring, its middle clear.
    sprite("EntryFrame", [{"type": "RoundFrame", "rect": [1 / 128, 1 / 128, 126 / 128, 126 / 128],
                           "color": GOLD, "cornerRadius": 40 / 126, "thickness": 12 / 126}], size=128, border=44)
    sprite("CheckBadge", [{"type": "Ellipse", "rect": [0.04, 0.04, 0.92, 0.92], "color": [0.2, 0.72, 0.3, 1]},
                          {"type": "Ring", "rect": [0.04, 0.04, 0.92, 0.92], "color": [1, 1, 1, 1], "thickness": 0.1}]
           + segment((0.27, 0.52), (0.43, 0.34), 0.065, [1, 1, 1, 1])
           + segment((0.4, 0.33), (0.74, 0.68), 0.065, [1, 1, 1, 1]), size=64)
    sprite("LockIcon", [{"type": "Ring", "rect": [0.28, 0.4, 0.44, 0.5], "color": [0.85, 0.87, 0.92, 1],
                         "thickness": 0.32},
                        {"type": "RoundRect", "rect": [0.18, 0.08, 0.64, 0.5], "color": [1, 0.8, 0.25, 1],
                         "color2": [1, 0.9, 0.5, 1], "gradient": "Vertical", "cornerRadius": 0.18},
                        {"type": "Ellipse", "rect": [0.44, 0.28, 0.12, 0.12], "color": [0.35, 0.25, 0.1, 1]},
                        {"type": "Rect", "rect": [0.48, 0.16, 0.04, 0.14], "color": [0.35, 0.25, 0.1, 1]}], size=64)


def prop_entry():
    """A chooser entry: a card with the prop's picture and name. Not won yet: locked, with the
    distance that wins it. In use: framed in gold and ticked. The panel sizes the entry to its cell,
    so the parts are laid out in fractions of the card."""
    picture = rect((0.08, 0.3), (0.92, 0.96), (0.5, 0.5), (0, 0), (0, 0))
    return {"name": "PropEntry", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (ENTRY_W, ENTRY_H)),
        {"kind": "Image", "color": [1, 1, 1, 0]},  # takes the taps; the card draws the entry
        {"kind": "Button", "targetGraphic": "Card#Image", "disabledColor": [0.72, 0.74, 0.8, 1],
         "onClick": [{"target": ".", "component": "PropButton", "method": "defaultButtonClick"}]},
        {"kind": "PropButton", "mats": "@MaterialHolder", "buttonClick": "@ClickSoundEvent",
         "picture": "Card/Picture#Image", "NameText": "Card/Name#Text", "Lock": "Card/Lock",
         "GoalText": "Card/Lock/Band/Goal#Text", "SelectedMark": "Selected"}],
        "children": [
            image("Card", "@EntryPanel", fill(), children=[
                dict(image("Picture", None, picture), components=[
                    picture, {"kind": "Image", "color": WHITE, "raycastTarget": False, "preserveAspect": True}]),
                {"name": "Name", "components": [
                    rect((0.04, 0.03), (0.96, 0.29), (0.5, 0.5), (0, 0), (0, 0)),
                    {"kind": "Text", "text": "", "fontSize": 40, "alignment": "MiddleCenter", "color": DARK_TEXT,
                     "bestFit": True, "raycastTarget": False}]},
                # Locked: the prize still shows, dimmed, under a lock and the distance that wins it.
                image("Lock", "@EntryPanel", picture, color=[0.06, 0.08, 0.16, 0.4], children=[
                    image("Icon", "@LockIcon", rect((0.5, 0.55), (0.5, 0.98), (0.5, 0.5), (0, 0), (76, 0))),
                    image("Band", "@EntryPanel", rect((0, 0), (1, 0.5), (0.5, 0.5), (0, 0), (0, 0)),
                          color=[0.06, 0.08, 0.16, 0.82], children=[{"name": "Goal", "components": [
                              rect((0.02, 0.02), (0.98, 0.98), (0.5, 0.5), (0, 0), (0, 0)),
                              {"kind": "Text", "text": "", "fontSize": 34, "alignment": "MiddleCenter",
                               "color": GOLD, "bestFit": True, "raycastTarget": False}]}])])]),
            {"name": "Selected", "active": False, "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (16, 16))],
             "children": [
                 image("Frame", "@EntryFrame", fill()),
                 image("Check", "@CheckBadge", rect((1, 1), (1, 1), (0.5, 0.5), (-18, -18), (72, 72)))]}]}


def prop_panel(kind, title):
    """A chooser over the lower part of the menu, clear of the chooser buttons: another kind's
    button replaces it, its own closes it, and so does a tap outside it or Back."""
    frame_w, frame_h = CHOOSER_FRAME
    return {"name": "PropPanel" + kind, "components": [
        {"kind": "Canvas", "referenceResolution": [REF_W, REF_H], "matchWidthOrHeight": 0.5, "screenMatchMode": "Expand", "sortingOrder": 10},
        {"kind": "SlidingPanel", "container": "Window/Frame/Content", "frame": "Window/Frame",
         "BGImage": "Window#Image", "SpacePercentage": 0.06, "singleClick": True, "ContentMatrix": [3, 0],
         "ViewMatrix": [3, 2]},
        {"kind": "PopupWindow"}],
        "children": [{"name": "Window", "components": [
            rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 40), (980, CHOOSER_TOP - 40)),
            {"kind": "Image", "sprite": "@WindowPanel"}], "children": [
            shadowed("Title", title, 72, rect((0, 1), (1, 1), (0.5, 1), (0, -10), (0, 100)), offset=4),
            {"name": "Frame", "components": [
                rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 40), (frame_w, frame_h)),
                {"kind": "ScrollRect", "content": "Window/Frame/Content", "horizontal": False, "vertical": True}],
             "children": [{"name": "Content", "components": [
                 rect((0, 0.5), (0, 0.5), (0.5, 0.5), (0, 0), (frame_w, frame_h))]}]}]}]}


def flying_icon():
    """The picture of a bought upgrade flying to the screen centre; it takes no taps."""
    return {"name": "UpgradeFlyingIcon", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (120, 120)),
        {"kind": "Image", "raycastTarget": False},
        {"kind": "FlyingIcon"}]}


def templates(g):
    template = g["template"]
    template(flying_icon())
    template(upgrade_button())
    template(upgrade_window())
    template(prop_entry())
    for _, kind, _, _, title in CHOOSERS:
        template(prop_panel(kind, title))


CONTROL = 140  # no control is smaller: 44 CSS px on a 360 px wide phone (the canvas at a third)


def slider(name, caption, method, y, at):
    """A volume slider whose whole row height takes the finger; the knob is as big."""
    return {"name": name, "components": [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, y), (900, CONTROL))], "children": [
        shadowed("Caption", caption, 46, rect((0, 0), (0, 1), (0, 0.5), (0, 0), (230, 0)), "MiddleLeft", offset=3),
        {"name": "Slider", "components": [
            rect((0, 0), (1, 1), (0.5, 0.5), (130, 0), (-260, 0)),
            {"kind": "Image", "sprite": "@SliderTrack"},
            {"kind": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5, "fillRect": at + name + "/Slider/Fill",
             "handleRect": at + name + "/Slider/Knob",
             "onValueChanged": [{"target": "@SoundOptions", "method": method, "argument": "Dynamic"}],
             "onRelease": [{"target": "Menu", "component": "MainMenu", "method": "soundChanged"}]}],
         "children": [
             image("Fill", "@SliderFill", rect((0, 0), (0.5, 1), (0, 0.5), (0, 0), (0, 0))),
             image("Knob", "@SliderKnob", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (CONTROL, CONTROL)))]}]}


def chooser_button(name, kind, caption, example, title, anchor_x, y, at):
    x = 30 if anchor_x == 0 else -30
    return {"name": name, "components": [
        rect((anchor_x, 0), (anchor_x, 0), (anchor_x, 0), (x, y), (210, 230)),
        {"kind": "Image", "sprite": "@MenuButton"},
        {"kind": "Button", "onClick": [{"target": at + name, "component": "ProViewerCallButton", "method": "onClick"}]},
        {"kind": "ProViewerCallButton", "ListButtonPrefab": "template:PropEntry", "propImage": at + name + "/Picture#Image",
         "prop": "@" + example, "PropSelector": "template:PropPanel" + kind, "UpdateImage": True,
         "sendColor": False, "buttonClickSound": "@ClickSoundEvent", "buttonClickvib": "@ClickVibration"}],
        "children": [
            image("Picture", None, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -12), (160, 160))),
            text("Caption", caption, 44, rect((0, 0), (1, 0), (0.5, 0), (0, 6), (0, 60)), "MiddleCenter", DARK_TEXT)]}


def menu_canvas(at):
    top = (0, 1)
    children = [
        # Money: a coin and the amount, top left (the top right corner is the settings button's).
        {"name": "Money", "components": [rect(top, top, (0, 1), (30, -30), (560, 130)),
                                         {"kind": "Image", "sprite": "@LabelPanel", "raycastTarget": False}],
         "children": [image("Coin", "@CoinIcon", rect((0, 0.5), (0, 0.5), (0, 0.5), (22, 0), (96, 96))),
                      text("Value", "0", 80, rect((0, 0), (1, 1), (0, 0.5), (136, 0), (-156, 0)), "MiddleLeft")]},
        shadowed("Title", "BOOSTER", 170, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -190), (1000, 210)), color=GOLD,
                 offset=8),
        # Records, left; next prize, right.
        {"name": "Records", "components": [rect(top, top, (0, 1), (30, -420), (500, 200)),
                                           {"kind": "Image", "sprite": "@LabelPanel", "raycastTarget": False}],
         "children": [
             image("DistanceIcon", "@TrophyIcon", rect((0, 1), (0, 1), (0, 1), (20, -16), (76, 76))),
             text("Distance", "0M", 60, rect((0, 1), (1, 1), (0, 1), (110, -12), (-130, 84)), "MiddleLeft"),
             image("SpeedIcon", "@SpeedIcon", rect((0, 0), (0, 0), (0, 0), (20, 18), (76, 76))),
             text("Speed", "0M/H", 60, rect((0, 0), (1, 0), (0, 0), (110, 14), (-130, 84)), "MiddleLeft")]},
        {"name": "NextPrize", "components": [rect((1, 1), (1, 1), (1, 1), (-30, -420), (470, 200)),
                                             {"kind": "Image", "sprite": "@LabelPanel", "raycastTarget": False}],
         "children": [
             image("Picture", None, rect((0, 0.5), (0, 0.5), (0, 0.5), (16, 0), (170, 170))),
             text("Caption", "NEXT PRIZE", 46, rect((0, 1), (1, 1), (0, 1), (200, -22), (-214, 70)), "MiddleLeft"),
             {"name": "Distance", "components": [
                 rect((0, 0), (1, 0), (0, 0), (200, 26), (-214, 76)),
                 {"kind": "Text", "text": "AT 0 M", "fontSize": 54, "alignment": "MiddleLeft", "color": GOLD,
                  "raycastTarget": False},
                 {"kind": "RunLabel", "variable": "@Idle_NextTargetDistance", "prefix": "AT ", "suffix": " M",
                  "multiplier": 1}]}]},
    ]
    # Chooser buttons: two down each side, clear of the rocket in the middle and of an open chooser.
    for i, (name, kind, caption, example, title) in enumerate(CHOOSERS):
        side = 0 if i % 2 == 0 else 1
        y = CHOOSER_TOP + 20 + (250 if i < 2 else 0)
        children.append(chooser_button(name, kind, caption, example, title, side, y, at))
    children += [
        {"name": "Upgrades", "components": [
            rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 510), (620, 150)),
            {"kind": "Image", "sprite": "@ButtonPanel"},
            {"kind": "Button", "onClick": [{"target": at + "Upgrades", "component": "AttributesViewerCallButton",
                                            "method": "onClick"}]},
            {"kind": "AttributesViewerCallButton", "ListButtonPrefab": "template:UpgradeButton",
             "ListViewer": "template:UpgradeList", "materials": "@MaterialHolder"}],
         "children": [shadowed("Caption", "UPGRADES", 76, fill(), offset=4)]},
        {"name": "Start", "components": [
            rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 330), (620, 170)),
            {"kind": "Image", "sprite": "@ButtonPanel"},
            {"kind": "Button", "onClick": [{"target": "Menu", "component": "MainMenu", "method": "startGame"}]}],
         "children": [shadowed("Caption", "START", 96, fill(), offset=5)]},
        slider("Music", "MUSIC", "setMusic", 20 + CONTROL + 10, at),
        slider("Effects", "SOUND", "setSFX", 20, at),
    ]
    return children


def scene(g):
    canvas = {"name": "Menu", "components": [
        {"kind": "Canvas", "referenceResolution": [REF_W, REF_H], "matchWidthOrHeight": 0.5, "screenMatchMode": "Expand"},
        {"kind": "MainMenu", "MoneyText": "Menu/Money/Value#Text", "MaxDistanceText": "Menu/Records/Distance#Text",
         "MaxSpeedText": "Menu/Records/Speed#Text", "NextPrizeImg": "Menu/NextPrize/Picture#Image",
         "buttonClickSound": "@ClickSoundEvent", "music": "Menu/Music/Slider#Slider",
         "sfx": "Menu/Effects/Slider#Slider"},
        {"kind": "MenuScenery"}],
        "children": menu_canvas("Menu/")}
    return {"objects": [
        g["master"],
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -9], "rotation": [10, 0, 0], "components": [
            {"kind": "Camera", "fieldOfView": 60, "farClipPlane": 600}]},
        g["sun"],
        launch_pad(),
        g["music_box"],
        {"name": "EventSystem", "components": [{"kind": "EventSystem"}]},
        canvas,
    ]}
