"""The pause panel, the menu's quit question and the settings panel (templates), and the corner
buttons that open them in the game scene and the menu.

make_data.py calls install() once with its helpers; the scene objects come from game_objects()
and menu_objects(). Sizes are reference pixels of the 1080x1920 canvas.
"""

CANVAS = {"kind": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "screenMatchMode": "Expand", "sortingOrder": 100}
# The top-right corner kept free for these buttons, in both scenes.
CORNER = 160
PANEL_COLOUR = [0.08, 0.11, 0.2, 1]
BORDER_COLOUR = [1, 0.62, 0.15, 1]
DIM = [0, 0, 0, 0.6]

_t = {}


def install(template, rect):
    """Keeps make_data's helpers and writes the three templates."""
    _t["template"], _t["rect"] = template, rect
    _t["pause"] = template(pause_panel())
    _t["quit"] = template(quit_panel())
    _t["settings"] = template(settings_panel())


def _rect(*a):
    return _t["rect"](*a)


def _text(name, text, size, pos=(0, 0), box=(900, 120), colour=(1, 1, 1, 1), anchor=(0.5, 0.5)):
    return {"name": name, "components": [
        _rect(list(anchor), list(anchor), [0.5, 0.5], list(pos), list(box)),
        {"kind": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter", "color": list(colour),
         "raycastTarget": False}]}


def _fill(name, colour, raycast=True):
    return {"name": name, "components": [_rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                         {"kind": "Image", "color": colour, "raycastTarget": raycast}]}


def _button(name, caption, pos, calls, size=(640, 150), font=64, anchor=(0.5, 0.5)):
    return {"name": name, "components": [
        _rect(list(anchor), list(anchor), [0.5, 0.5], list(pos), list(size)),
        {"kind": "Image", "sprite": "@ButtonPanel"},
        {"kind": "Button", "onClick": calls}],
        "children": [{"name": "Caption", "components": [
            _rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-20, 0]),
            {"kind": "Text", "text": caption, "fontSize": font, "alignment": "MiddleCenter", "raycastTarget": False}]}]}


def _call(component, method, target=".", argument=None):
    c = {"target": target, "component": component, "method": method}
    if argument:
        c["argument"] = argument
    return c


def _box(name, size, children):
    """An opaque panel with a thin border; `children` are laid out from its centre."""
    inner = {"name": "Inner", "components": [_rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-16, -16]),
                                             {"kind": "Image", "color": PANEL_COLOUR}]}
    return {"name": name, "components": [_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], list(size)),
                                         {"kind": "Image", "color": BORDER_COLOUR}],
            "children": [inner] + children}


def pause_panel():
    p = lambda m: [_call("PausePanel", m)]
    return {"name": "PausePanel", "components": [
        _rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
        {"kind": "PausePanel", "buttons": "Box/Buttons", "confirm": "Box/Confirm",
         "menuButton": "Box/Buttons/Menu"}],
        "children": [_fill("Dim", DIM), _box("Box", [860, 900], [
            {"name": "Buttons", "components": [_rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])], "children": [
                _text("Title", "PAUSED", 110, (0, 300)),
                _button("Resume", "RESUME", (0, 100), p("resume")),
                _button("Settings", "SETTINGS", (0, -80), p("settings")),
                _button("Menu", "MAIN MENU", (0, -260), p("askMenu"))]},
            {"name": "Confirm", "components": [_rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])], "children": [
                _text("Title", "END THIS RUN?", 90, (0, 300)),
                _text("Body", "NOTHING OF THIS RUN\nIS PAID OUT.\nRECORDS YOU SET STAY.", 54, (0, 110),
                      (800, 240), (1, 0.9, 0.7, 1)),
                _button("EndRun", "END RUN", (0, -100), p("backToMenu")),
                _button("Keep", "KEEP PLAYING", (0, -280), p("cancel"))]}])]}


def quit_panel():
    p = lambda m: [_call("PausePanel", m)]
    return {"name": "QuitPanel", "components": [
        _rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), {"kind": "PausePanel"}],
        "children": [_fill("Dim", DIM), _box("Box", [860, 620], [
            _text("Title", "QUIT BOOSTER?", 96, (0, 170)),
            _button("Quit", "QUIT", (0, -10), p("quit")),
            _button("Stay", "STAY", (0, -190), p("close"))])]}


def _slider(name, label, y, method):
    at = "Box/%s/Slider/" % name
    return {"name": name, "components": [_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, y], [780, 130])],
            "children": [
                _text("Label", label, 56, (-250, 0), (280, 100)),
                {"name": "Slider", "components": [
                    _rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [140, 0], [460, 36]),
                    {"kind": "Image", "color": [0.25, 0.3, 0.42, 1]},
                    {"kind": "Slider", "fillRect": at + "Fill#RectTransform",
                     "handleRect": at + "Handle#RectTransform",
                     "onValueChanged": [_call("SettingsPanel", method, ".", "Dynamic")],
                     "onRelease": [_call("SettingsPanel", "soundChanged")]}],
                 "children": [
                     {"name": "Fill", "components": [_rect([0, 0], [0.5, 1], [0, 0.5], [0, 0], [0, 0]),
                                                     {"kind": "Image", "color": [1, 0.62, 0.15, 1],
                                                      "raycastTarget": False}]},
                     {"name": "Handle", "components": [_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [64, 64]),
                                                       {"kind": "Image", "sprite": "@ButtonPanel",
                                                        "color": [1, 1, 1, 1], "raycastTarget": False}]}]}]}


def settings_panel():
    s = lambda m: [_call("SettingsPanel", m)]
    rows = [
        _text("Title", "SETTINGS", 100, (0, 700)),
        _slider("Music", "MUSIC", 540, "setMusic"),
        _slider("Effects", "EFFECTS", 400, "setSFX"),
        _button("MusicMute", "MUSIC ON", (-200, 240), s("toggleMusicMute"), (380, 130), 46),
        _button("EffectsMute", "EFFECTS ON", (200, 240), s("toggleSFXMute"), (380, 130), 46),
        _button("Vibration", "VIBRATION ON", (0, 70), s("toggleVibration"), (780, 130), 56),
        _button("Shake", "CAMERA SHAKE ON", (0, -90), s("toggleShake"), (780, 130), 56),
        _button("Ghost", "RECORD GHOST ON", (0, -250), s("toggleGhost"), (780, 130), 56),
        _button("Fullscreen", "FULL SCREEN OFF", (0, -410), s("toggleFullscreen"), (780, 130), 56),
        _button("Resolution", "3D RESOLUTION AUTO", (0, -570), s("cycleSceneResolution"), (780, 130), 56),
        _button("Done", "DONE", (0, -730), s("close"), (520, 150), 64),
    ]
    return {"name": "SettingsPanel", "components": [
        _rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
        {"kind": "SettingsPanel", "soundOptions": "@SoundOptions",
         "music": "Box/Music/Slider#Slider", "effects": "Box/Effects/Slider#Slider",
         "musicMuteText": "Box/MusicMute/Caption#Text", "effectsMuteText": "Box/EffectsMute/Caption#Text",
         "vibrationText": "Box/Vibration/Caption#Text", "shakeText": "Box/Shake/Caption#Text",
         "ghostText": "Box/Ghost/Caption#Text",
         "fullscreenText": "Box/Fullscreen/Caption#Text", "fullscreenRow": "Box/Fullscreen",
         "resolutionText": "Box/Resolution/Caption#Text", "resolutionRow": "Box/Resolution"}],
        "children": [_fill("Dim", DIM), _box("Box", [920, 1660], rows)]}


def _corner_button(name, calls, icon, top_centre=False):
    """A square button in the top-right corner (CORNER x CORNER, 20 px in from the edges), or in
    the middle of the top edge, where the game scene's HUD leaves a gap between its counters."""
    where = (_rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -30], [CORNER - 40, CORNER - 40]) if top_centre else
             _rect([1, 1], [1, 1], [1, 1], [-20, -20], [CORNER - 20, CORNER - 20]))
    return {"name": name, "components": [
        where,
        {"kind": "Image", "sprite": "@LabelPanel"},
        {"kind": "Button", "onClick": calls}], "children": icon}


def _bar(x, y, w, h, colour=(1, 1, 1, 1)):
    return {"name": "Bar", "components": [_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [x, y], [w, h]),
                                          {"kind": "Image", "color": list(colour), "raycastTarget": False}]}


def _menu(pauses):
    return {"kind": "PauseMenu", "pausesGame": pauses, "pausePanel": _t["pause"], "quitPanel": _t["quit"],
            "settingsPanel": _t["settings"]}


def _saving_notice():
    """A banner under the top row, shown only in a run that saves nothing (SavingNotice)."""
    reason = _text("Reason", "", 30, (0, -35), (1000, 90))
    reason["components"][1]["bestFit"] = True
    return {"name": "SavingNotice", "components": [
        _rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -175], [1040, 180]),
        {"kind": "Image", "color": [0.55, 0.07, 0.06, 1], "raycastTarget": False},
        {"kind": "SavingNotice"}], "children": [
        _text("Title", "PROGRESS IS NOT SAVED", 46, (0, 45), (1000, 70), (1, 0.9, 0.3, 1)),
        reason]}


def game_objects():
    pause_icon = [_bar(-15, 0, 20, 56), _bar(15, 0, 20, 56)]
    return [{"name": "Pause", "components": [CANVAS, _menu(True)], "children": [
        _corner_button("PauseButton", [_call("PauseMenu", "pause", "Pause")], pause_icon, top_centre=True),
        _saving_notice()]}]


def menu_objects():
    # Three sliders: the settings.
    icon = []
    for y, knob in ((28, -14), (0, 16), (-28, -4)):
        icon += [_bar(0, y, 80, 8), _bar(knob, y, 18, 22, (1, 0.7, 0.2, 1))]
    return [{"name": "Settings", "components": [CANVAS, _menu(False)], "children": [
        _corner_button("SettingsButton", [_call("PauseMenu", "openSettings", "Settings")], icon),
        _saving_notice()]}]
