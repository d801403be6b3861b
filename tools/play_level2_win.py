#!/usr/bin/env python3
"""Writes a level-2 game the player wins as a file of card commands, by playing it: the game is run
headless up to a moment, the hand and the money are read from its log and summary, the next play is
chosen, and the game is run again from the start with that play added (a seeded run replays exactly).

Each play is what a player does on level 2, where cards are taken up only while the game is paused: the
pause button, the press on the card, the drop on a cell. Towers go on the own battlefield, factories in
the player's yard on the enemy's map.

usage: play_level2_win.py ZORV OUT.jsonl [SEED]"""
import json
import re
import subprocess
import sys

zorv, out = sys.argv[1], sys.argv[2]
seed = sys.argv[3] if len(sys.argv) > 3 else "7"
STEP = 0.02
# Cells with a free ring around each tower, and the yard's cells for factories.
TOWER_SPOTS = [[x, 0, z] for z in (2, -2) for x in (-6, -3, 0, 3)] + [[x, 0, z] for z in (4, -4) for x in (-5, -1, 3)]
YARD_SPOTS = [[x, 0, z] for z in (-26, -24.5, -27.5) for x in (0, 3, -3, 6, -6, 8.5, -8.5)]


def run(commands, seconds):
    with open(out, "w") as f:
        for c in commands:
            f.write(json.dumps(c, separators=(",", ":")) + "\n")
    args = [zorv, "--headless", "--level", "2", "--seed", seed, "--lang", "en", "--summary", "--commands", out]
    if seconds:
        args += ["--seconds", str(seconds)]
    p = subprocess.run(args, capture_output=True, text=True)
    return json.loads(p.stdout.strip().splitlines()[-1]), p.stderr


def hand(log):
    """Cards in the hand slots, with their hand and cost, from the deals and the plays of the log."""
    cards = {}
    for line in log.splitlines():
        m = re.search(r"card hand: card (\d+) \((.*), ([\d.]+)\) dealt to the (left|right) hand", line)
        if m:
            cards[int(m.group(1))] = (m.group(4), float(m.group(3)), m.group(2))
        m = re.search(r'command (\{.*"action":"card".*\}) applied', line)
        if m:
            c = json.loads(m.group(1))
            if not c.get("take"):
                cards.pop(c["card"], None)
    return cards


commands = []
used = set()
step = 200
towers = factories = 0
while step < 60000:
    summary, log = run(commands, step * STEP)
    if summary["winner"]:
        break
    money = summary["player_money"]
    cards = hand(log)
    # Defence first while it is thin, then factories; the dearest card that fits the money.
    want = "right" if towers <= factories + 1 else "left"
    choice = None
    for side in (want, "left" if want == "right" else "right"):
        fits = [(cost, cid) for cid, (h, cost, _) in cards.items() if h == side and cost < money]
        if fits:
            choice = (side, max(fits)[1])
            break
    if not choice:
        step += 100
        continue
    side, cid = choice
    spots = [s for s in (TOWER_SPOTS if side == "right" else YARD_SPOTS) if tuple(s) not in used]
    if not spots:
        step += 100
        continue
    spot = spots[0]
    play = [{"step": step, "action": "pause", "pause": True},
            {"step": step, "action": "card", "hand": side, "card": cid, "take": True},
            {"step": step, "action": "card", "hand": side, "card": cid, "point": spot}]
    trial, trial_log = run(commands + play, (step + 60) * STEP)
    used.add(tuple(spot))
    if re.search(r'command \{[^}]*' + re.escape('"card":%d' % cid) + r'[^}]*"point".* applied', trial_log) and \
            trial["towers_player"] > summary["towers_player"]:
        commands += play
        if side == "right":
            towers += 1
        else:
            factories += 1
        print(f"step {step}: {side} card {cid} at {spot}, money {money}", file=sys.stderr)
    step += 150
summary, _ = run(commands, None)
print(json.dumps({k: summary[k] for k in ("winner", "hash", "player_life", "enemy_life", "game_time",
                                          "towers_player", "commands_applied", "commands_run")}))
