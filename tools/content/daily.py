"""The daily flight in the menu: a canvas of its own with the DAILY button (a run in the day's park)
and the BOARD button, and the board window (template DailyBoard) that DailyMenu opens, also by
itself after a daily run.

make_data.py calls add_assets() while it gathers the sprites, install() with its helpers, and
menu_objects() for the menu scene. Sizes are reference pixels of the 1080x1920 canvas; the two
buttons sit low at the sides, beside UPGRADES and START, clear of the choosers above them.
"""

CANVAS = {"kind": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
          "screenMatchMode": "Expand", "sortingOrder": 50}
WHITE = [1, 1, 1, 1]
GOLD = [1, 0.85, 0.25, 1]
DARK_TEXT = [0.1, 0.12, 0.2, 1]
PANEL = [0.08, 0.11, 0.2, 1]
BORDER = [1, 0.62, 0.15, 1]
ROW = [0.13, 0.18, 0.32, 1]
DIM = [0, 0, 0, 0.6]
SOFT = [0.75, 0.85, 1, 1]

_t = {}


def add_assets(sprite):
    """A calendar page with today's square picked out."""
    shapes = [{"type": "RoundRect", "rect": [0.12, 0.1, 0.76, 0.78], "color": [1, 1, 1, 1], "cornerRadius": 0.15},
              {"type": "RoundRect", "rect": [0.12, 0.66, 0.76, 0.22], "color": [0.9, 0.2, 0.25, 1],
               "cornerRadius": 0.3},
              {"type": "Rect", "rect": [0.3, 0.8, 0.08, 0.14], "color": [0.25, 0.28, 0.4, 1]},
              {"type": "Rect", "rect": [0.62, 0.8, 0.08, 0.14], "color": [0.25, 0.28, 0.4, 1]}]
    for row in range(3):
        for col in range(3):
            today = (row, col) == (1, 1)
            shapes.append({"type": "Rect", "rect": [0.22 + 0.2 * col, 0.16 + 0.16 * row, 0.14, 0.11],
                           "color": [1, 0.62, 0.15, 1] if today else [0.78, 0.82, 0.9, 1]})
    sprite("DailyIcon", shapes, size=64)


def install(template, rect):
    _t["template"], _t["rect"] = template, rect
    _t["board"] = template(board_panel())


def _rect(*a):
    return _t["rect"](*a)


def _text(name, words, size, pos, box, colour=WHITE, align="MiddleCenter", anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"name": name, "components": [
        _rect(list(anchor), list(anchor), list(pivot), list(pos), list(box)),
        {"kind": "Text", "text": words, "fontSize": size, "alignment": align, "color": list(colour),
         "raycastTarget": False, "bestFit": True}]}


def _call(component, method, target="."):
    return {"target": target, "component": component, "method": method}


def _button(name, caption, pos, size, calls, font=60):
    return {"name": name, "components": [
        _rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], list(pos), list(size)),
        {"kind": "Image", "sprite": "@ButtonPanel"},
        {"kind": "Button", "onClick": calls}],
        "children": [{"name": "Caption", "components": [
            _rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-30, 0]),
            {"kind": "Text", "text": caption, "fontSize": font, "alignment": "MiddleCenter", "raycastTarget": False,
             "bestFit": True}]}]}


def board_panel():
    """The window: title, day, ten rows of names and distances, the player's line, three buttons."""
    p = lambda m: [_call("DailyBoardPanel", m)]
    rows_h = 10 * 61
    inner = {"name": "Inner", "components": [_rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-16, -16]),
                                             {"kind": "Image", "color": PANEL}]}
    # 1600 tall and a little low: the settings button in the top-right corner stays clear.
    box = {"name": "Box", "components": [_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -60], [980, 1600]),
                                         {"kind": "Image", "color": BORDER}],
           "children": [
               inner,
               _text("Title", "DAILY FLIGHT", 100, (0, 700), (900, 120), GOLD),
               _text("Day", "", 44, (0, 610), (900, 60), SOFT),
               {"name": "Rows", "components": [
                   _rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 260], [900, rows_h + 30]),
                   {"kind": "Image", "color": ROW, "raycastTarget": False}],
                "children": [
                    {"name": "Names", "components": [
                        _rect([0, 0], [1, 1], [0, 0.5], [30, 0], [-300, -30]),
                        {"kind": "Text", "text": "", "fontSize": 60, "alignment": "UpperLeft", "color": WHITE,
                         "raycastTarget": False}]},
                    {"name": "Distances", "components": [
                        _rect([1, 0], [1, 1], [1, 0.5], [-30, 0], [270, -30]),
                        {"kind": "Text", "text": "", "fontSize": 60, "alignment": "UpperRight", "color": GOLD,
                         "raycastTarget": False}]}]},
               _text("You", "", 58, (0, -110), (900, 80), WHITE),
               _text("Next", "", 48, (0, -190), (900, 70), GOLD),
               _text("Status", "", 40, (0, -260), (900, 60), SOFT),
               _button("Fly", "FLY TODAY'S PARK", (0, -400), (820, 140), p("fly")),
               _button("Race", "RACE THE BEST", (0, -560), (820, 140), p("race")),
               _button("Close", "CLOSE", (0, -700), (500, 110), p("close"), font=54)]}
    at = "Box/"
    return {"name": "DailyBoard", "components": [
        _rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
        {"kind": "DailyBoardPanel", "day": at + "Day#Text", "names": at + "Rows/Names#Text",
         "distances": at + "Rows/Distances#Text", "you": at + "You#Text", "next": at + "Next#Text",
         "status": at + "Status#Text", "raceButton": at + "Race#Button"}],
        "children": [{"name": "Dim", "components": [_rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                                    {"kind": "Image", "color": DIM, "raycastTarget": True}]},
                     box]}


def _side_button(name, caption, picture, anchor_x, method):
    x = 30 if anchor_x == 0 else -30
    return {"name": name, "components": [
        _rect([anchor_x, 0], [anchor_x, 0], [anchor_x, 0], [x, 300], [190, 250]),
        {"kind": "Image", "sprite": "@MenuButton"},
        {"kind": "Button", "onClick": [_call("DailyMenu", method, "Daily")]}],
        "children": [
            {"name": "Picture", "components": [_rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -20], [150, 150]),
                                               {"kind": "Image", "sprite": picture, "raycastTarget": False}]},
            {"name": "Caption", "components": [
                _rect([0, 0], [1, 0], [0.5, 0], [0, 8], [-16, 60]),
                {"kind": "Text", "text": caption, "fontSize": 44, "alignment": "MiddleCenter", "color": DARK_TEXT,
                 "raycastTarget": False, "bestFit": True}]}]}


def menu_objects():
    return [{"name": "Daily", "components": [CANVAS, {"kind": "DailyMenu", "boardPanel": _t["board"]}],
             "children": [_side_button("DailyButton", "DAILY", "@DailyIcon", 0, "fly"),
                          _side_button("BoardButton", "BOARD", "@TrophyIcon", 1, "openBoard")]}]
