#!/usr/bin/env python3
"""Plays every level x seed with the computer player and with a player who does nothing, in parallel,
and reports per level: the bot's win rate, the do-nothing result, match length in game minutes (mean and
spread), lives left, towers built by both sides and the enemy's upgrades.

    tools/balance.py --levels 1-12 --seeds 20 --jobs 15 [--cheap] [--zorv build/app/zorv]

Writes build/balance.json and docs/balance.png (drawn by tools/balance_chart.py, no plotting library).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor, as_completed

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import balance_chart  # noqa: E402

PLAYERS = {"bot": ["--autoplay"], "none": [], "cheap": ["--autoplay", "cheap"]}


def parse_levels(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out += range(int(a), int(b) + 1)
        else:
            out.append(int(part))
    return out


def play(zorv, level, seed, player, prefs):
    cmd = [zorv, "--headless", "--mute", "--level", str(level), "--seed", str(seed), "--summary",
           "--prefs", prefs] + PLAYERS[player]
    r = subprocess.run(cmd, capture_output=True, text=True)
    lines = [l for l in r.stdout.splitlines() if l.startswith("{")]
    if r.returncode != 0 or not lines:
        raise RuntimeError(f"{' '.join(cmd)}: exit {r.returncode}: {r.stderr[-300:]}")
    s = json.loads(lines[-1])
    return {"level": level, "seed": seed, "player": player, "winner": s["winner"],
            "minutes": s["game_time"] / 60.0, "life": s["player_life"], "enemy_life": s["enemy_life"],
            "towers_player": s["towers_player"], "towers_enemy": s["towers_enemy"],
            "upgrades_enemy": s.get("upgrades_enemy", 0), "upgrades_player": s.get("upgrades_player", 0),
            "commands_run": s["commands_run"], "commands_applied": s["commands_applied"],
            "speedup": s["speedup"]}


def summarise(runs, levels, players):
    rows = []
    for lv in levels:
        row = {"level": lv}
        for p in players:
            rs = [r for r in runs if r["level"] == lv and r["player"] == p]
            if not rs:
                continue
            mins = [r["minutes"] for r in rs]
            row[p] = {
                "matches": len(rs),
                "win_rate": sum(r["winner"] == "player" for r in rs) / len(rs),
                "minutes_mean": statistics.mean(mins),
                "minutes_sd": statistics.pstdev(mins),
                "life_mean": statistics.mean(r["life"] for r in rs),
                "towers_player": statistics.mean(r["towers_player"] for r in rs),
                "towers_enemy": statistics.mean(r["towers_enemy"] for r in rs),
                "upgrades_enemy": statistics.mean(r["upgrades_enemy"] for r in rs),
                "refused": 1 - sum(r["commands_applied"] for r in rs) / max(1, sum(r["commands_run"] for r in rs)),
            }
        rows.append(row)
    return rows


def print_table(rows, players):
    head = "| level | bot wins | nothing | minutes (sd) | lives left | towers bot / enemy | enemy upgrades |"
    if "cheap" in players:
        head += " cheap wins |"
    print(head)
    print("|" + "---|" * (head.count("|") - 1))
    for row in rows:
        b, n = row["bot"], row["none"]
        nothing = f"wins {n['win_rate']:.0%}" if n["win_rate"] > 0 else "loses all"
        line = (f"| {row['level']} | {b['win_rate']:.0%} | {nothing} | {b['minutes_mean']:.1f} "
                f"({b['minutes_sd']:.1f}) | {b['life_mean']:.1f} | {b['towers_player']:.1f} / "
                f"{b['towers_enemy']:.1f} | {b['upgrades_enemy']:.1f} |")
        if "cheap" in row:
            line += f" {row['cheap']['win_rate']:.0%} |"
        print(line)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--levels", default="1-12")
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--cheap", action="store_true", help="also play the cheapest-card bot")
    ap.add_argument("--zorv", default=os.path.join(ROOT, "build", "app", "zorv"))
    ap.add_argument("--json", default=os.path.join(ROOT, "build", "balance.json"))
    ap.add_argument("--chart", default=os.path.join(ROOT, "docs", "balance.png"))
    a = ap.parse_args()
    levels = parse_levels(a.levels)
    players = ["bot", "none"] + (["cheap"] if a.cheap else [])
    # Runs never touch the player's saved progress: every run gets the same empty preference folder.
    prefs = os.path.join(ROOT, "build", "balance-prefs")
    os.makedirs(prefs, exist_ok=True)
    jobs = [(lv, seed, p) for lv in levels for seed in range(1, a.seeds + 1) for p in players]
    # The longest levels first, so the pool does not end waiting on one slow match.
    jobs.sort(key=lambda j: (-j[0], j[1]))
    started = time.monotonic()
    runs = []
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = [pool.submit(play, a.zorv, lv, seed, p, prefs) for lv, seed, p in jobs]
        for k, f in enumerate(as_completed(futures), 1):
            runs.append(f.result())
            sys.stderr.write(f"\r{k}/{len(jobs)} matches, {time.monotonic() - started:.1f} s")
            sys.stderr.flush()
    wall = time.monotonic() - started
    sys.stderr.write("\n")
    rows = summarise(runs, levels, players)
    print_table(rows, players)
    print(f"{len(jobs)} matches in {wall:.1f} s wall with {a.jobs} jobs on {os.cpu_count()} cores")
    os.makedirs(os.path.dirname(a.json), exist_ok=True)
    with open(a.json, "w") as f:
        json.dump({"wall_seconds": wall, "jobs": a.jobs, "cores": os.cpu_count(), "seeds": a.seeds,
                   "levels": rows, "runs": sorted(runs, key=lambda r: (r["level"], r["player"], r["seed"]))},
                  f, indent=1)
    balance_chart.write_chart(a.chart, rows)


if __name__ == "__main__":
    main()
