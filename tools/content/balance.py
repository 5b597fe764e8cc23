#!/usr/bin/env python3
"""Balance of the upgrades: how far the scripted player flies and what a run earns at each level of
each attribute, how many runs each next upgrade costs, and a greedy player's first runs.

For every attribute and every level from 1 to --levels (the other attributes at level 1) it flies
--runs headless runs (seeds 1..N) of the scripted player (tools/content/scripts/
boost-every-2.5s.json: launch, then a boost every 2.5 s), in parallel, and writes

  balance.csv      level, attribute, value, distance, money, next_price, runs_to_next
                   (means over the seeds; money is what a run pays without record bonuses:
                   ceil(distance) + ceil(picked up); runs_to_next = ceil(next_price / money))
  progression.csv  run, levels, distance, earned, money, bought, prize: a player who flies the
                   same script and buys the cheapest upgrade whenever the money covers it; the
                   first run sets both records, later runs earn the bonuses only when they beat
                   them (2 x distance, and the top speed)
  balance.png      distance and money per level for the four attributes, prize distances marked

  tools/content/balance.sh [--runs N] [--levels L] [--jobs J] [--out DIR] [--bin build/booster]
"""
import argparse
import concurrent.futures as cf
import csv
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(HERE, "scripts", "boost-every-2.5s.json")
STEP = {"AirSupport": 0.25, "BoosterPower": 0.2, "BoosterTank": 1.0, "LaunchPad": 0.05}
SECONDS = 150  # of game time: every run has ended by then


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def price(base_cost, step):
    """The game's cost formula in 32-bit floats: base + base * 1.25^step."""
    return f32(f32(base_cost) + f32(f32(base_cost) * f32(1.25 ** step)))


def value_at(attr, level):
    v = f32(attr["BaseValue"])
    for _ in range(level - 1):
        v = f32(v + f32(STEP[attr["kind"]]))
    return v


def load_data(root):
    attrs = json.load(open(os.path.join(root, "data", "assets", "attributes.json")))
    prizes = []
    for name in sorted(os.listdir(os.path.join(root, "data", "assets"))):
        if name.endswith(".json"):
            for a in json.load(open(os.path.join(root, "data", "assets", name))):
                if isinstance(a, dict) and a.get("pointsToGain", 0) > 0:
                    prizes.append((a["pointsToGain"], a["name"]))
    return attrs, sorted(prizes)


class Flyer:
    """Flies one scripted run with given attribute levels in a data copy of its own."""

    def __init__(self, binary, tmp, attrs):
        self.binary, self.tmp, self.attrs = binary, tmp, attrs

    def fly(self, levels, seed, tag):
        work = os.path.join(self.tmp, tag)
        data = os.path.join(work, "data")
        shutil.copytree(os.path.join(ROOT, "data"), data)
        edited = []
        for a in self.attrs:
            a = dict(a)
            lv = levels.get(a["name"], 1)
            a["UpgradeStep"] = lv
            a["currentValue"] = value_at(a, lv)
            edited.append(a)
        json.dump(edited, open(os.path.join(data, "assets", "attributes.json"), "w"))
        report = os.path.join(work, "report.json")
        subprocess.run([self.binary, "--headless", "--data-root", data, "--data-dir", os.path.join(work, "save"),
                        "--scene", "GameScene", "--seed", str(seed), "--seconds", str(SECONDS), "--script", SCRIPT,
                        "--report", report, "--no-ghost"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        r = json.load(open(report))
        replay = json.load(open(os.path.join(work, "save", "replays", "last.json")))
        shutil.rmtree(work, ignore_errors=True)
        return {"distance": r["flight"]["distance"], "pickedUp": r["run"]["pickedUp"], "maxSpeed": r["flight"]["maxSpeed"],
                "seconds": replay["frames"] / 60.0, "ended": replay["final"]["ended"],
                "errors": r["logErrors"]}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--runs", type=int, default=4, help="runs per level (seeds 1..N)")
    ap.add_argument("--levels", type=int, default=12, help="levels 1..L of each attribute")
    ap.add_argument("--progression", type=int, default=20, help="runs of the greedy player")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "balance"))
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "booster"))
    args = ap.parse_args()
    attrs, prizes = load_data(ROOT)
    os.makedirs(args.out, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="booster-balance-")
    # A copy of the game: a rebuild while the runs fly does not pull the binary from under them.
    binary = os.path.join(tmp, "booster")
    shutil.copy2(args.bin, binary)
    flyer = Flyer(binary, tmp, attrs)
    try:
        # --- the grid: each attribute alone, level by level ------------------------------------
        jobs = {}
        with cf.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for a in attrs:
                for lv in range(1, args.levels + 1):
                    for seed in range(1, args.runs + 1):
                        tag = "%s-%d-%d" % (a["name"], lv, seed)
                        jobs[pool.submit(flyer.fly, {a["name"]: lv}, seed, tag)] = (a["name"], lv, seed)
            results = {}
            for fut in cf.as_completed(jobs):
                results[jobs[fut]] = fut.result()
        rows = []
        for a in attrs:
            for lv in range(1, args.levels + 1):
                runs = [results[(a["name"], lv, s)] for s in range(1, args.runs + 1)]
                d = sum(r["distance"] for r in runs) / len(runs)
                money = sum(math.ceil(r["distance"]) + math.ceil(r["pickedUp"]) for r in runs) / len(runs)
                nxt = price(a["BaseUpgradeCost"], lv)
                rows.append({"level": lv, "attribute": a["name"], "value": round(value_at(a, lv), 4),
                             "distance": round(d, 1), "money": round(money, 1), "next_price": round(nxt, 2),
                             "runs_to_next": math.ceil(nxt / money) if money > 0 else ""})
        with open(os.path.join(args.out, "balance.csv"), "w", newline="") as f:
            w = csv.DictWriter(f, fieldnames=list(rows[0].keys()))
            w.writeheader()
            w.writerows(rows)
        errors = sum(r["errors"] for r in results.values())
        unended = sum(1 for r in results.values() if not r["ended"])

        # --- the greedy player's first runs ----------------------------------------------------
        levels = {a["name"]: 1 for a in attrs}
        money, record, top, minutes = 0.0, 0.0, 0.0, 0.0
        prog = []
        for run in range(1, args.progression + 1):
            r = flyer.fly(levels, run, "progression-%d" % run)
            earned = math.ceil(r["distance"]) + math.ceil(r["pickedUp"])
            if r["distance"] > record:
                earned += math.ceil(2 * r["distance"])
                record = r["distance"]
            if r["maxSpeed"] > top:
                earned += math.ceil(r["maxSpeed"])
                top = r["maxSpeed"]
            money += earned
            minutes += (r["seconds"] + 12) / 60  # the flight, plus the settlement and the menu
            bought = []
            while True:
                cheapest = min(attrs, key=lambda a: price(a["BaseUpgradeCost"], levels[a["name"]]))
                cost = price(cheapest["BaseUpgradeCost"], levels[cheapest["name"]])
                if cost > money:
                    break
                money -= cost
                levels[cheapest["name"]] += 1
                bought.append(cheapest["name"])
            won = [n for p, n in prizes if p <= record]
            prog.append({"run": run, "minutes": round(minutes, 1),
                         "levels": " ".join("%s=%d" % (k, v) for k, v in levels.items()),
                         "distance": round(r["distance"], 1), "earned": earned, "money": round(money, 1),
                         "bought": " ".join(bought), "prizes": len(won)})
        with open(os.path.join(args.out, "progression.csv"), "w", newline="") as f:
            w = csv.DictWriter(f, fieldnames=list(prog[0].keys()))
            w.writeheader()
            w.writerows(prog)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    # --- the chart ---------------------------------------------------------------------------------
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, (ax1, ax2) = plt.subplots(2, 1, figsize=(8, 9), sharex=True)
    for a in attrs:
        mine = [r for r in rows if r["attribute"] == a["name"]]
        label = a.get("viewNameShort") or a["name"]
        ax1.plot([r["level"] for r in mine], [r["distance"] for r in mine], marker="o", label=label)
        ax2.plot([r["level"] for r in mine], [r["money"] for r in mine], marker="o", label=label)
    for p, name in prizes:
        ax1.axhline(p, color="grey", lw=0.6, ls="--")
        ax1.text(args.levels + 0.1, p, "%s %d m" % (name, p), fontsize=7, va="center", color="dimgrey")
    ax1.set_ylabel("distance (m), mean of %d runs" % args.runs)
    ax1.set_title("Scripted runs (a boost every 2.5 s), one attribute raised at a time")
    ax1.legend(loc="upper left")
    ax2.set_ylabel("money per run (no record bonus)")
    ax2.set_xlabel("upgrade level of the attribute (others at 1)")
    ax2.legend(loc="upper left")
    ax1.set_xlim(0.5, args.levels + 2.6)
    fig.tight_layout()
    fig.savefig(os.path.join(args.out, "balance.png"), dpi=90)

    print("wrote %s/balance.csv, progression.csv, balance.png (%d runs, %d log errors, %d runs not ended)"
          % (args.out, len(results) + len(prog), errors, unended))
    first_up = next((p["run"] for p in prog if p["bought"]), None)
    first_prize = next((p["run"] for p in prog if p["prizes"] > 0), None)
    print("greedy player: first upgrade after run %s, first prize after run %s" % (first_up, first_prize))
    for p in prog:
        print("  run %2d  %5.1f min  %7.1f m  +%5d  bought: %s  prizes %d" %
              (p["run"], p["minutes"], p["distance"], p["earned"], p["bought"] or "-", p["prizes"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
