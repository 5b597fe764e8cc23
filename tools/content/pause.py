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


# Every control is at least ROW reference units in both directions: 44 CSS px on a 360 px wide
# phone, where the 1080-unit canvas is drawn at a third.
ROW = 140


def _slider(name, label, y, method):
    """A volume slider: the whole row height takes the finger; the knob is as big."""
    at = "Box/%s/Slider/" % name
    return {"name": name, "components": [_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, y], [780, ROW])],
            "children": [
                _text("Label", label, 56, (-260, 0), (260, 100)),
                {"name": "Slider", "components": [
                    _rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [130, 0], [480, ROW]),
                    {"kind": "Image", "sprite": "@SliderTrack"},
                    {"kind": "Slider", "fillRect": at + "Fill#RectTransform",
                     "handleRect": at + "Handle#RectTransform",
                     "onValueChanged": [_call("SettingsPanel", method, ".", "Dynamic")],
                     "onRelease": [_call("SettingsPanel", "soundChanged")]}],
                 "children": [
                     {"name": "Fill", "components": [_rect([0, 0], [0.5, 1], [0, 0.5], [0, 0], [0, 0]),
                                                     {"kind": "Image", "sprite": "@SliderFill",
                                                      "raycastTarget": False}]},
                     {"name": "Handle", "components": [_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [ROW, ROW]),
                                                       {"kind": "Image", "sprite": "@SliderKnob",
                                                        "color": [1, 1, 1, 1], "raycastTarget": False}]}]}]}


def _switch(name, caption, y, method):
    """A settings row that is one button: its caption on the left ("VIBRATION ON") and an on/off
    switch on the right, green with the knob at the right when on, grey with it at the left when off."""
    at = "Box/%s/Switch/" % name
    return {"name": name, "components": [
        _rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, y], [800, ROW]),
        {"kind": "Image", "sprite": "@LabelPanel", "color": [0.55, 0.65, 0.95, 0.55]},
        {"kind": "Button", "onClick": [_call("SettingsPanel", method)]}],
        "children": [
            {"name": "Caption", "components": [
                _rect([0, 0], [1, 1], [0, 0.5], [36, 0], [-290, 0]),
                {"kind": "Text", "text": caption, "fontSize": 50, "alignment": "MiddleLeft", "bestFit": True,
                 "raycastTarget": False}]},
            {"name": "Switch", "components": [
                _rect([1, 0.5], [1, 0.5], [1, 0.5], [-28, 0], [200, 96]),
                {"kind": "Image", "sprite": "@SwitchTrack", "raycastTarget": False},
                {"kind": "SwitchLook", "track": at[:-1] + "#Image", "knob": at + "Knob#RectTransform",
                 "state": at + "State#Text", "knobTravel": 52}],
             "children": [
                 {"name": "State", "components": [
                     _rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-44, 0]),
                     {"kind": "Text", "text": "ON", "fontSize": 38, "alignment": "MiddleLeft",
                      "raycastTarget": False}]},
                 {"name": "Knob", "components": [
                     _rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [52, 0], [84, 84]),
                     {"kind": "Image", "sprite": "@SliderKnob", "raycastTarget": False}]}]}]}


def _choice(name, caption, value, y, method):
    """A settings row like a switch's that goes round several choices: its caption on the left and
    the choice ("AUTO") on the right, in the switch's place."""
    return {"name": name, "components": [
        _rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, y], [800, ROW]),
        {"kind": "Image", "sprite": "@LabelPanel", "color": [0.55, 0.65, 0.95, 0.55]},
        {"kind": "Button", "onClick": [_call("SettingsPanel", method)]}],
        "children": [
            {"name": "Caption", "components": [
                _rect([0, 0], [1, 1], [0, 0.5], [36, 0], [-290, 0]),
                {"kind": "Text", "text": caption, "fontSize": 50, "alignment": "MiddleLeft", "bestFit": True,
                 "raycastTarget": False}]},
            {"name": "Value", "components": [
                _rect([1, 0.5], [1, 0.5], [1, 0.5], [-28, 0], [200, 96]),
                {"kind": "Image", "sprite": "@SwitchTrack", "color": [1, 0.62, 0.15, 1], "raycastTarget": False}],
             "children": [{"name": "Text", "components": [
                 _rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-16, 0]),
                 {"kind": "Text", "text": value, "fontSize": 44, "alignment": "MiddleCenter", "bestFit": True,
                  "raycastTarget": False}]}]}]}


def settings_panel():
    s = lambda m: [_call("SettingsPanel", m)]
    step = ROW + 12
    top = 640
    rows = [
        _text("Title", "SETTINGS", 96, (0, 770)),
        _slider("Music", "MUSIC", top, "setMusic"),
        _slider("Effects", "EFFECTS", top - step, "setSFX"),
        _switch("MusicMute", "MUSIC ON", top - 2 * step, "toggleMusicMute"),
        _switch("EffectsMute", "EFFECTS ON", top - 3 * step, "toggleSFXMute"),
        _switch("Vibration", "VIBRATION ON", top - 4 * step, "toggleVibration"),
        _switch("Shake", "CAMERA SHAKE ON", top - 5 * step, "toggleShake"),
        _switch("Ghost", "RECORD GHOST ON", top - 6 * step, "toggleGhost"),
        _switch("Fullscreen", "FULL SCREEN OFF", top - 7 * step, "toggleFullscreen"),
        _choice("Resolution", "3D RESOLUTION", "AUTO", top - 8 * step, "cycleSceneResolution"),
        _button("Done", "DONE", (0, top - 9 * step - 30), s("close"), (520, 150), 64),
    ]
    sw = lambda row: "Box/%s/Switch#SwitchLook" % row
    return {"name": "SettingsPanel", "components": [
        _rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
        {"kind": "SettingsPanel", "soundOptions": "@SoundOptions",
         "music": "Box/Music/Slider#Slider", "effects": "Box/Effects/Slider#Slider",
         "musicMuteText": "Box/MusicMute/Caption#Text", "effectsMuteText": "Box/EffectsMute/Caption#Text",
         "vibrationText": "Box/Vibration/Caption#Text", "shakeText": "Box/Shake/Caption#Text",
         "ghostText": "Box/Ghost/Caption#Text",
         "fullscreenText": "Box/Fullscreen/Caption#Text", "fullscreenRow": "Box/Fullscreen",
         "musicSwitch": sw("MusicMute"), "effectsSwitch": sw("EffectsMute"), "vibrationSwitch": sw("Vibration"),
         "shakeSwitch": sw("Shake"), "ghostSwitch": sw("Ghost"), "fullscreenSwitch": sw("Fullscreen"),
         "resolutionText": "Box/Resolution/Value/Text#Text", "resolutionRow": "Box/Resolution"}],
        "children": [_fill("Dim", DIM), _box("Box", [920, 1720], rows)]}


def _corner_button(name, calls, icon, top_centre=False):
    """A square button in the top-right corner (CORNER x CORNER, 20 px in from the edges), or in
    the middle of the top edge, where the game scene's HUD leaves a gap between its counters."""
    where = (_rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -30], [CORNER - 20, CORNER - 20]) if top_centre else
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
