#!/usr/bin/env python3
"""The balance tool: simulated players play the game as people do and the first hours are measured.

Every player is the game itself run headless with --bot (see the README's "Balance of the game"):
it plays menu -> run -> settlement -> purchases through the screens, and logs one JSON line per run.
One process per player and seed, in parallel.

1. Skill at fixed upgrade levels (every attribute at the base, middle and high level, no purchases,
   --skill-seeds seeds of --skill-runs runs each): the aimed player, a sweep of fixed rhythms
   (a press every S seconds held H), the player who taps when falling, the masher and the passive
   player. The best rhythm of the sweep is reported at each level.
2. Progression over --minutes of play time (--seeds seeds each): the aimed player, the best rhythm
   of the base level and the falling player, each buying the cheapest upgrade it can, and the aimed
   player buying only power and tank.

Writes into --out (docs/balance/): runs.csv (every progression run), skill.csv (every skill setup),
goals.txt (the goals table, also printed) and the charts progression.png and skill.png.

  tools/content/balance.sh [--quick] [--jobs J] [--minutes M] [--seeds N] [--levels 1,10,20] [--out DIR]
"""
import argparse
import concurrent.futures as cf
import csv
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))

INTERVALS = [0.3, 0.45, 0.55, 0.7, 0.9, 1.2, 1.6, 2.2]
HOLDS = [0.05, 0.15, 0.4]
QUICK_INTERVALS = [0.55, 1.2]
QUICK_HOLDS = [0.1]


def play(binary, setup, seed, tmp):
    """One game process: the bot's run lines, plus the exit status and the log's warnings."""
    work = tempfile.mkdtemp(prefix="play-", dir=tmp)
    log = os.path.join(work, "runs.jsonl")
    report = os.path.join(work, "report.json")
    done = subprocess.run([binary, "--headless", "--no-ghost", "--data-dir", os.path.join(work, "save"),
                           "--seed", str(seed), "--bot", setup, "--bot-log", log, "--report", report],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    rows = [json.loads(line) for line in open(log)] if os.path.exists(log) else []
    warnings = [l for l in done.stderr.splitlines() if l.startswith(("warning", "error"))]
    shutil.rmtree(work, ignore_errors=True)
    return {"setup": setup, "seed": seed, "status": done.returncode, "rows": rows, "warnings": warnings}


def mean(xs):
    return statistics.mean(xs) if xs else float("nan")


def median(xs):
    return statistics.median(xs) if xs else float("nan")


# --- goals ---------------------------------------------------------------------------------------

def purchase_gap(rows, minutes=60):
    """The longest run of runs without a purchase among the runs started in the first `minutes`,
    counted as the step between buying runs (1: something bought after every run)."""
    early = [r for r in rows if r["startMinutes"] < minutes]
    if not early:
        return None
    buying = [i for i, r in enumerate(early) if r["purchases"]]
    if not buying:
        return len(early)
    steps = [b - a for a, b in zip([-1] + buying, buying)]
    steps.append(len(early) - 1 - buying[-1])  # after the last purchase
    return max(steps)


def goals(progress, skill, levels):
    """The goals table: a list of (goal, measured, target) rows."""
    # Runs given up (still going after the bot's limit) flew too: they count for the view, not for
    # the run's length, which they do not have.
    allruns = [r for p in progress.values() for s in p for r in s["rows"]]
    given_up = sum(1 for r in allruns if r["abandoned"])
    frames = sum(r["flightFrames"] or 0 for r in allruns)
    off = sum(r["offscreenFrames"] or 0 for r in allruns)
    shares = [r["inViewShare"] for r in allruns if r["inViewShare"] is not None]
    unbuilt = sum(r["overUnbuiltFrames"] or 0 for r in allruns)
    unbuilt_runs = sum(1 for r in allruns if (r["overUnbuiltFrames"] or 0) > 0)
    lte = [r["launchToEndSeconds"] for r in allruns if r["launchToEndSeconds"] is not None]
    settle = [r["settlementSeconds"] for r in allruns if r["settlementSeconds"] is not None]
    rows = [("(1) rocket in view, share of flight frames: lowest run / all runs",
             "%.1f %% / %.1f %%" % (100 * min(shares), 100 * (1 - off / frames)) if frames else "-", ">= 99 %"),
            ("(1) flight frames over unbuilt ground (runs with any)", "%d (%d of %d runs)" % (unbuilt, unbuilt_runs, len(allruns)),
             "0"),
            ("(2) launch to end: median / longest", "%.1f s / %.1f s" % (median(lte), max(lte)) if lte else "-",
             "<= 45 s / <= 90 s"),
            ("(2) runs given up, still going after the bot's limit", "%d of %d" % (given_up, len(allruns)), "0")]
    for name, lv in zip(("base", "mid", "high"), levels):
        s = skill.get(lv)
        if not s:
            continue
        aimed = s["aimed"]
        best = s["bestRhythm"]
        rows.append(("(3) aimed / best rhythm at %s (level %d; %s)" % (name, lv, best["label"]),
                     "%.2f (%.0f m / %.0f m)" % (aimed / best["distance"], aimed, best["distance"]), ">= 1.15"))
        rows.append(("(3) mash / aimed, passive / aimed at %s" % name,
                     "%.2f / %.2f" % (s["mash"] / aimed, s["passive"] / aimed), "< 0.5 / < 0.5"))
    for player, seeds in progress.items():
        first = [s["rows"][0] for s in seeds if s["rows"]]
        bought = [len(r["purchases"]) for r in first]
        gaps = [purchase_gap(s["rows"]) for s in seeds]
        prizes = [sum(1 for r in s["rows"] if r["prize"]) for s in seeds]
        last = []
        for s in seeds:
            won = [r["endMinutes"] for r in s["rows"] if r["prize"]]
            last.append("%.1f" % won[-1] if won else "none")
        runs = [len(s["rows"]) for s in seeds]
        rows.append(("(4) %s: upgrades bought after run 1" % player, " ".join(map(str, bought)), "1-2"))
        rows.append(("(4) %s: longest gap in runs between purchases, first 60 min" % player,
                     " ".join(str(g) for g in gaps), "<= 3"))
        rows.append(("(4) %s: prizes handed out / runs; minute of the last prize" % player,
                     " ".join("%d/%d" % (p, n) for p, n in zip(prizes, runs)) + "; " + " ".join(last),
                     "last >= 60 (aimed)"))
    rows.append(("(5) settlement: median / longest", "%.1f s / %.1f s" % (median(settle), max(settle)) if settle else "-",
                 "short"))
    return rows


def table(rows):
    w0 = max(len(r[0]) for r in rows)
    w1 = max(len(r[1]) for r in rows)
    lines = ["%-*s  %-*s  %s" % (w0, "goal", w1, "measured", "target"), "-" * (w0 + w1 + 12)]
    lines += ["%-*s  %-*s  %s" % (w0, g, w1, m, t) for g, m, t in rows]
    return "\n".join(lines)


# --- charts --------------------------------------------------------------------------------------

def charts(out, progress, skill, levels):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    colours = dict(zip(progress, ["tab:blue", "tab:orange", "tab:green", "tab:purple", "tab:red"]))
    fig, axes = plt.subplots(3, 2, figsize=(12, 12), sharex=True)
    panels = [("distance per run (m)", lambda r: r["distance"], True),
              ("launch to end per run (s)", lambda r: r["launchToEndSeconds"], False),
              ("money earned per run", lambda r: r["earned"], True),
              ("upgrades bought after the run", lambda r: len(r["purchases"]), False),
              ("prizes handed out so far", None, False),
              ("rocket in view, share of the run's flight frames", lambda r: r["inViewShare"], False)]
    for ax, (title, value, log) in zip(axes.flat, panels):
        for player, seeds in progress.items():
            for k, s in enumerate(seeds):
                rows = s["rows"]
                xs = [r["endMinutes"] or r["leaveMinutes"] for r in rows]
                if value is None:
                    ys, n = [], 0
                    for r in rows:
                        n += 1 if r["prize"] else 0
                        ys.append(n)
                    ax.step(xs, ys, where="post", color=colours[player], alpha=0.8, lw=1,
                            label=player if k == 0 else None)
                else:
                    # A run given up has no length and earned nothing: a gap, not a point at zero.
                    pts = [(x, value(r)) for x, r in zip(xs, rows)]
                    pts = [(x, y) for x, y in pts if y is not None and (y > 0 or not log)]
                    ax.plot([p[0] for p in pts], [p[1] for p in pts], marker=".", ms=3, color=colours[player],
                            alpha=0.7, lw=0.8, label=player if k == 0 else None)
                    given_up = [(x, value(r)) for x, r in zip(xs, rows) if r["abandoned"]]
                    given_up = [(x, y) for x, y in given_up if y is not None and (y > 0 or not log)]
                    if given_up:
                        ax.plot([p[0] for p in given_up], [p[1] for p in given_up], "x", ms=6,
                                color=colours[player])
        ax.set_title(title, fontsize=10)
        if log:
            ax.set_yscale("log")
        ax.grid(alpha=0.3)
    axes[0][0].legend(fontsize=8, title="x: a run given up after the bot's limit", title_fontsize=7)
    for ax in axes[-1]:
        ax.set_xlabel("minutes of play (at the run's end)")
    fig.suptitle("Simulated players over their first %d minutes of play" %
                 max((r["leaveMinutes"] for p in progress.values() for s in p for r in s["rows"]), default=0))
    fig.tight_layout()
    fig.savefig(os.path.join(out, "progression.png"), dpi=80)
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(9, 4.5))
    names = ["aimed", "best rhythm", "falling", "mash", "passive"]
    width = 0.16
    present = [lv for lv in levels if lv in skill]
    for i, name in enumerate(names):
        key = "bestRhythm" if name == "best rhythm" else name
        ys = [skill[lv][key]["distance"] if key == "bestRhythm" else skill[lv][key] for lv in present]
        ax.bar([j + (i - 2) * width for j in range(len(present))], ys, width, label=name)
    ax.set_xticks(range(len(present)))
    ax.set_xticklabels(["level %d" % lv for lv in present])
    ax.set_yscale("log")
    ax.set_ylabel("mean distance per run (m)")
    ax.set_title("Skill at fixed upgrade levels (every attribute at the level)")
    ax.legend(fontsize=8)
    ax.grid(alpha=0.3, axis="y")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "skill.png"), dpi=80)
    plt.close(fig)


# --- main ----------------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--quick", action="store_true", help="a smoke run: 10 minutes, one seed, a small sweep")
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 2))
    ap.add_argument("--minutes", type=float, default=120, help="play time of each progression player")
    ap.add_argument("--seeds", type=int, default=2, help="seeds of each progression player")
    ap.add_argument("--skill-seeds", type=int, default=6, help="seeds of each skill process")
    ap.add_argument("--skill-runs", type=int, default=3, help="runs of each skill process")
    ap.add_argument("--levels", default="1,10,20", help="base, mid and high level of the skill comparison")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "balance"))
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "booster"))
    args = ap.parse_args()
    intervals, holds = INTERVALS, HOLDS
    if args.quick:
        args.minutes, args.seeds, args.skill_seeds, args.skill_runs = 10, 1, 1, 1
        intervals, holds = QUICK_INTERVALS, QUICK_HOLDS
    levels = [int(x) for x in args.levels.split(",")]
    os.makedirs(args.out, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="booster-balance-")
    # A copy of the game: a rebuild while the players play does not pull the binary from under them.
    binary = os.path.join(tmp, "booster")
    shutil.copy2(args.bin, binary)
    warnings = []
    try:
        with cf.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            # --- 1. skill at fixed levels -------------------------------------------------------
            skill_jobs = {}
            for lv in levels:
                fixed = "level=%d,buy=none,runs=%d" % (lv, args.skill_runs)
                setups = {"aimed": "aimed:" + fixed, "falling": "falling:" + fixed, "mash": "mash:" + fixed,
                         "passive": "passive:" + fixed}
                for i in intervals:
                    for h in holds:
                        setups["rhythm %g/%g" % (i, h)] = "rhythm:interval=%g,hold=%g,%s" % (i, h, fixed)
                for name, setup in setups.items():
                    for seed in range(1, args.skill_seeds + 1):
                        skill_jobs[pool.submit(play, binary, setup, seed, tmp)] = (lv, name)
            # The progression players that do not wait for the sweep start now.
            prog_setups = {"aimed": "aimed:buy=cheapest", "falling": "falling:buy=cheapest",
                          "aimed power-tank": "aimed:buy=power-tank"}
            prog_jobs = {}
            for name, setup in prog_setups.items():
                for seed in range(1, args.seeds + 1):
                    prog_jobs[pool.submit(play, binary, "%s,minutes=%g" % (setup, args.minutes), seed, tmp)] = name
            results = {}
            for fut in cf.as_completed(skill_jobs):
                lv, name = skill_jobs[fut]
                r = fut.result()
                warnings += r["warnings"]
                results.setdefault((lv, name), []).extend(r["rows"])
            skill_rows = []
            skill = {}
            for lv in levels:
                s = {}
                best = None
                for (l, name), rows in sorted(results.items()):
                    if l != lv:
                        continue
                    d = [r["distance"] for r in rows if r["distance"] is not None]
                    skill_rows.append({"level": lv, "player": name, "runs": len(d), "mean_distance": round(mean(d), 1),
                                       "median_distance": round(median(d), 1),
                                       "mean_launch_to_end": round(mean([r["launchToEndSeconds"] for r in rows
                                                                         if r["launchToEndSeconds"] is not None]), 1)})
                    if name.startswith("rhythm"):
                        if best is None or mean(d) > best["distance"]:
                            i, h = name.split()[1].split("/")
                            best = {"label": "rhythm every %s s held %s s" % (i, h), "distance": mean(d),
                                    "interval": float(i), "hold": float(h)}
                    else:
                        s[name] = mean(d)
                s["bestRhythm"] = best
                skill[lv] = s
            # --- 2. progression: the best rhythm of the base level joins ------------------------
            base = skill[levels[0]]["bestRhythm"]
            rhythm = "rhythm:interval=%g,hold=%g,buy=cheapest" % (base["interval"], base["hold"])
            for seed in range(1, args.seeds + 1):
                prog_jobs[pool.submit(play, binary, "%s,minutes=%g" % (rhythm, args.minutes), seed, tmp)] = "best rhythm"
            progress = {}
            for fut in cf.as_completed(prog_jobs):
                r = fut.result()
                warnings += r["warnings"]
                progress.setdefault(prog_jobs[fut], []).append(r)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    order = ["aimed", "best rhythm", "falling", "aimed power-tank"]
    progress = {k: sorted(progress[k], key=lambda s: s["seed"]) for k in order if k in progress}

    with open(os.path.join(args.out, "skill.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(skill_rows[0].keys()))
        w.writeheader()
        w.writerows(skill_rows)
    fields = ["player", "seed", "run", "startMinutes", "endMinutes", "leaveMinutes", "distance", "launchToEndSeconds",
              "settlementSeconds", "flightFrames", "offscreenFrames", "inViewShare", "overUnbuiltFrames", "boosts",
              "maxAltitude", "earned", "moneyAfter", "purchases", "prize", "abandoned", "levels"]
    with open(os.path.join(args.out, "runs.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=fields)
        w.writeheader()
        for player, seeds in progress.items():
            for s in seeds:
                for r in s["rows"]:
                    row = {k: r.get(k) for k in fields}
                    row.update(player=player, seed=s["seed"], purchases=len(r["purchases"]),
                               levels=" ".join("%s=%d" % (k, v) for k, v in sorted(r["levels"].items())))
                    for k in ("startMinutes", "endMinutes", "leaveMinutes", "inViewShare"):
                        if isinstance(row[k], float):
                            row[k] = round(row[k], 4)
                    w.writerow(row)
    text = table(goals(progress, skill, levels))
    setup = ("players: %s; %g minutes of play each, seeds 1..%d; skill at levels %s, %d seeds x %d runs; "
             "human time: 6 s a menu visit, 1.5 s a purchase, 1.5 s a prize panel"
             % (", ".join("%s (%s)" % (k, rhythm if k == "best rhythm" else prog_setups.get(k, "")) for k in progress),
                args.minutes, args.seeds, args.levels, args.skill_seeds, args.skill_runs))
    with open(os.path.join(args.out, "goals.txt"), "w") as f:
        f.write(setup + "\n\n" + text + "\n")
    charts(args.out, progress, skill, levels)
    print(setup)
    print()
    print(text)
    if warnings:
        print("\n%d warnings from the players, for example: %s" % (len(warnings), warnings[0]))
    print("\nwrote %s: runs.csv, skill.csv, goals.txt, progression.png, skill.png" % args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
