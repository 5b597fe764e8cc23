#!/usr/bin/env python3
"""Writes a copy of the authored data with a different starting state for the player, for scripted
menu runs and screenshots (with no save file the authored values stand):

    python3 tools/content/menu_states.py SRC DST [--money N] [--record M] [--speed UPS] [--earn A,B]
                                         [--select A,B]

--select puts props on (earning them too): each takes the slot of its kind's selected prop.
"""
import argparse
import json
import os
import shutil

ap = argparse.ArgumentParser()
ap.add_argument("src")
ap.add_argument("dst")
ap.add_argument("--money", type=float)
ap.add_argument("--record", type=float, help="distance record in metres")
ap.add_argument("--speed", type=float, help="speed record in world units per second")
ap.add_argument("--earn", default="", help="props earned besides the starters, comma-separated")
ap.add_argument("--select", default="", help="props selected (and earned), comma-separated")
a = ap.parse_args()

shutil.rmtree(a.dst, ignore_errors=True)
shutil.copytree(a.src, a.dst)
path = os.path.join(a.dst, "assets", "variables.json")
variables = json.load(open(path))
for name, value in (("Idle_TotalPoints", a.money), ("Idle_LastReachedDistance", a.record),
                    ("Idle_MaxVelocity", a.speed)):
    for v in variables:
        if value is not None and v["name"] == name:
            v["FloatVariableValueBase"] = v["FloatAlarmingVariableValueBase"] = value
json.dump(variables, open(path, "w"))
earn = [n for n in a.earn.split(",") if n]
select = [n for n in a.select.split(",") if n]
if earn or select:
    kinds = {p["name"]: p["kind"] for p in json.load(open(os.path.join(a.dst, "assets", "props.json")))}
    path = os.path.join(a.dst, "assets", "player.json")
    player = json.load(open(path))
    for p in player:
        if p["kind"] == "ZepBooster":
            p["_Data_EarnedProps"] += ["@" + n for n in earn + select if "@" + n not in p["_Data_EarnedProps"]]
            for n in select:
                slots = p["_Data_SelectedProps"]
                same = [i for i, s in enumerate(slots) if kinds.get(s[1:]) == kinds[n]]
                if same:
                    slots[same[0]] = "@" + n
                else:
                    slots.append("@" + n)
    json.dump(player, open(path, "w"))
