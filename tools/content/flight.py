"""Flight feel: how the rocket turns, how hits bounce, how clouds look and what keeps the view clear.

make_data.py builds the rockets, parks and the game scene with these pieces, so the tuning of the
flight lives in one place.
"""

# The rocket turns about its pitch axis only: no sideways motion, no turning about y or z.
ROCKET_CONSTRAINTS = 2 + 32 + 64  # FreezePositionX | FreezeRotationY | FreezeRotationZ
ROCKET_DRAG = 0.04
ROCKET_ANGULAR_DRAG = 1.5

# A boost pushes at the higher of two points at the tail, a little off the axis on either side:
# every boost turns the nose down by about the same amount (the upper point is the one pushed).
FORCE_POINT_OFFSET = 0.07
FORCE_POINTS = [{"name": "ForcePointA", "position": [0, FORCE_POINT_OFFSET, 1.0]},
                {"name": "ForcePointB", "position": [0, -FORCE_POINT_OFFSET, 1.0]}]

# The nose swings back toward this pitch above the horizon after each boost or hit.
TRIM = {"kind": "PitchTrim", "trimPitch": 32, "stiffness": 22, "maxSpin": 5}

# Hits bounce: the rocket's collider and the blocks' solid parts (the mean of the two is used).
# Its radius is a little more than the body's, so that a rocket lying on the ground rests above the
# height at which the flight loop's ground bounce would lift it again and again.
ROCKET_COLLIDER = {"radius": 0.52, "bounciness": 0.5, "friction": 0.1}
BLOCK_COLLIDER = {"bounciness": 0.6, "friction": 0.05}

# ---------------------------------------------------------------- clouds
# A cloud is a few soft round puffs drawn as flat quads facing the camera (which never turns), each
# two triangles, see-through at the edges; it fades out as it comes near the camera.
CLOUD_SPRITE = {"kind": "Sprite", "name": "CloudPuffSprite", "width": 64, "height": 64, "shapes": [
    {"type": "Ellipse", "rect": [0, 0, 1, 1], "color": [1, 1, 1, 0.85], "color2": [1, 1, 1, 0], "gradient": "Radial"},
    {"type": "Ellipse", "rect": [0.18, 0.18, 0.64, 0.64], "color": [1, 1, 1, 0.7], "color2": [1, 1, 1, 0],
     "gradient": "Radial"}]}
CLOUD_FADE = {"kind": "CloudFade", "fadeNear": 6, "fadeFar": 40}
SHADE = [0.86, 0.89, 0.95, 1]  # the lower puffs, a little darker


def cloud_material(name, colour):
    return {"kind": "Material", "name": name, "color": colour, "transparent": True, "unlit": True,
            "texture": "@CloudPuffSprite"}


def cloud_puffs(material, big):
    """Children of a cloud template: (name, position, width, height, shaded) per puff."""
    if big:
        puffs = [("Puff", (0, 0, 0), 11, 8, False), ("Puff2", (4, 2.6, 0.4), 8, 6.5, False),
                 ("Puff3", (-4.6, -1.2, -0.4), 8, 6, True), ("Puff4", (0.8, -2.6, -0.8), 9, 5, True)]
    else:
        puffs = [("Puff", (0, 0, 0), 7, 5.5, False), ("Puff2", (3, 1.4, 0.4), 5, 4.2, False),
                 ("Puff3", (-2.8, -0.9, -0.4), 5, 4, True)]
    out = []
    for name, pos, w, h, shaded in puffs:
        r = {"kind": "MeshRenderer", "mesh": "Quad", "material": "@" + material}
        if shaded:
            r["color"] = SHADE
        out.append({"name": name, "position": list(pos), "scale": [w, h, 1], "components": [r]})
    return out

# ---------------------------------------------------------------- the view
# On the main camera: blocks and crates between the camera and the rocket, and those in the centre
# lane that the rocket has passed, are drawn see-through.
SIGHT_FADE = {"kind": "SightFade", "fadeAlpha": 0.3, "restoreRate": 2.5, "laneHalfWidth": 4, "groundTop": 0.5}
# The camera's height follows a little more closely than it did (0.06), because the rocket now climbs
# steeply when the player aims up: at 0.06 a fast climb ran off the top of the screen.
CAMERA_SMOOTHING = 0.12
# Whatever the follow wants, the rocket's centre stays between these fractions of the screen's
# height (from the bottom): above the tank gauge and below the HUD's top panels.
CAMERA_VIEW = {"viewBottom": 0.16, "viewTop": 0.66}
# A concrete apron behind the pad, under the first rows: the pad view has ground to its lower edge.
APRON = {"name": "LaunchApron", "position": [0, -0.3, -25], "scale": [60, 0.5, 40],
         "components": [{"kind": "MeshRenderer", "mesh": "Cube", "material": "@PadConcreteMaterial"}]}

# ---------------------------------------------------------------- texts
# The blinking messages hang 6 units in front of the camera, where a 9:16 screen is 3.9 units wide.
# Within 90 % of the screen's width, however narrow the phone.
FLICKER_LABEL = {"maxWidth": 3.4, "maxScreenWidth": 0.9, "shadowColor": [0.1, 0.05, 0, 0.8]}
# Pick-up amounts: mint green with a dark shadow reads over the yellow crates and the sky; they rise
# to the right of where the crate was, beside the rocket rather than over it.
PICKUP_TEXT_COLOUR = [0.45, 1, 0.5, 1]
PICKUP_LABEL = {"shadowColor": [0.02, 0.12, 0.05, 0.9], "maxWidth": 4}
PICKUP_LABEL_PLACE = {"position": [2.4, 0, 0]}
# They are hung under the camera where they appear, so that they travel on with the rocket instead of
# being left behind for the camera to run into.
PICKUP_MESSAGE = {"parentType": "Camera", "position": [0, 0, 17]}
