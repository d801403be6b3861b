#!/usr/bin/env python3
"""Pictures of every lesson panel in English and Russian, from headless runs of the game: each lesson is
followed with player commands (presses of its button, the card it asks for dropped where it points) at the
step after the panel opened, and the picture is taken a little after the panel showed.
usage: docs/tutorial/make_pictures.py build/app/zorv [WxH]"""
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
SHOWN = re.compile(r"lesson (\w+): shown at step (\d+) frame (\d+)")

# Per level: (panel, picture name, what follows it), in order.
NEXT = {"action": "press", "button": "tutorial.next"}
LESSONS = {
    1: [("tutorial_1", "tutorial_1", NEXT), ("tutorial_1", "tutorial_1_page2", NEXT),
        ("tutorial_2", "tutorial_2", {"action": "card", "hand": "right", "slot": 1, "point": [-1, 0, 2]}),
        ("tutorial2_2", "tutorial2_2", NEXT)],
    2: [("tutorial2_5", "tutorial2_5", {"action": "switch_map"}),
        ("tutorial_3", "tutorial_3", {"action": "card", "hand": "left", "slot": 2, "point": [-0.5, 0, -26]}),
        ("tutorial_4", "tutorial_4", NEXT)],
    3: [("tutorial_upgrade", "tutorial_upgrade", None)],
    5: [("tutorial_again", "tutorial_again", NEXT)],
}


def run(zorv, level, lang, size, commands, frames, shot, tmp):
    cmd_file = os.path.join(tmp, "commands.jsonl")
    with open(cmd_file, "w") as f:
        for c in commands:
            f.write(json.dumps(c) + "\n")
    args = [zorv, "--headless", "--level", str(level), "--lang", lang, "--size", size, "--prefs",
            os.path.join(tmp, "prefs"), "--frames", str(frames), "--commands", cmd_file]
    if shot:
        args += ["--screenshot", shot]
    out = subprocess.run(args, capture_output=True, text=True, cwd=ROOT)
    return out.stdout + out.stderr


def main():
    zorv = sys.argv[1]
    size = sys.argv[2] if len(sys.argv) > 2 else "1366x768"
    suffix = "" if size == "1366x768" else "_" + size
    for lang in ("en", "ru"):
        for level, lessons in LESSONS.items():
            with tempfile.TemporaryDirectory() as tmp:
                commands = []
                seen = 0
                for panel, name, follow in lessons:
                    log = run(zorv, level, lang, size, commands, 60 * 600, None, tmp)
                    shown = [m for m in SHOWN.finditer(log) if m.group(1) == panel]
                    if len(shown) <= seen if panel == lessons[0][0] else not shown:
                        sys.exit("%s never showed on level %d" % (panel, level))
                    m = shown[seen] if panel == "tutorial_1" else shown[-1]
                    if panel == "tutorial_1":
                        seen += 1
                    step, frame = int(m.group(2)), int(m.group(3))
                    picture = os.path.join(HERE, "%s_%s%s.png" % (name, lang, suffix))
                    # The frame shrinks onto its target over the first few seconds.
                    run(zorv, level, lang, size, commands, frame + 240, picture, tmp)
                    print(picture)
                    if follow:
                        c = dict(follow)
                        c["step"] = step + 1
                        commands.append(c)


if __name__ == "__main__":
    main()
