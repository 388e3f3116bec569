#!/usr/bin/env python3
"""Writes the benchmark scenes: Pist1 with N cars (the player's car, parked on the grid, and
N-1 computer cars spread evenly over the computer cars' circuit, so none touch), and Pist1
with nine computer cars packed together and driven into the outer wall (wall and car
contact every step). Usage: make-scenes.py OUTPUT_FOLDER (the benchmark's build folder)."""
import json
import math
import pathlib
import sys

ASSETS = pathlib.Path(__file__).resolve().parent.parent.parent / "assets"
OUT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")


def load_track():
    text = (ASSETS / "scenes" / "pist1.json").read_text(encoding="utf-8")
    # The track's comments stand on lines of their own.
    text = "\n".join(line for line in text.splitlines() if not line.strip().startswith("//"))
    scene = json.loads(text)
    scene["objects"] = [o for o in scene["objects"] if o.get("prefab") != "ai/RakipAraba"]
    return scene


def waypoints(scene):
    for o in scene["objects"]:
        if o.get("name") == "RakipYolu":
            return [c["position"] for c in o["children"]]
    raise SystemExit("Pist1 has no RakipYolu")


def computer_car(name, position, yaw, route, first):
    return {
        "prefab": "ai/RakipAraba", "name": name, "position": position, "euler": [0, yaw, 0],
        "components": [{"type": "ArabaYolTakipQXT", "DonusNoktalari": {"ref": route},
                        "sayac": first}],
    }


def yaw_towards(a, b):
    return round(math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])), 1)


def spread(n):
    scene = load_track()
    points = waypoints(scene)
    scene["name"] = f"Pist1 {n} cars"
    for k in range(n - 1):
        i = (k * len(points)) // max(n - 1, 1)
        here, ahead = points[i], points[(i + 1) % len(points)]
        scene["objects"].append(computer_car(f"Rakip{k + 1}", here, yaw_towards(here, ahead),
                                             "RakipYolu", (i + 1) % len(points)))
    return scene


def into_the_wall():
    scene = load_track()
    scene["name"] = "Pist1 9 cars at the wall"
    # One waypoint beyond the outer wall beside the start straight: the cars push into the
    # wall, and into each other, for as long as the run lasts.
    target = [-40.0, 0.47, -40.0]
    scene["objects"].append({"name": "DuvarHedefi", "children": [{"name": "H0",
                                                                  "position": target}]})
    for k in range(9):
        pos = [-4.6 + 1.7 * (k % 3), 0.47, -120.0 + 4.1 * (k // 3)]
        scene["objects"].append(computer_car(f"Rakip{k + 1}", pos, yaw_towards(pos, target),
                                             "DuvarHedefi", 0))
    return scene


def write(name, scene):
    (OUT / name).write_text(json.dumps(scene, ensure_ascii=False, indent=1) + "\n",
                             encoding="utf-8")


OUT.mkdir(parents=True, exist_ok=True)
for n in (1, 9, 20, 50):
    write(f"pist1-{n}-cars.json", spread(n))
write("pist1-9-cars-wall.json", into_the_wall())
