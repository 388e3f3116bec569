#!/usr/bin/env python3
"""Hostile-input probes of the game binary: scene and prefab files, input scripts and the
command line. Each case runs the real binary headless for a few frames and is classed as

  clean  exit status 2 with a message (refused at start-up), or a run that ended normally
         and logged the problem as asked
  ran    exit status 0 (accepted)
  late   exit status 1 with a message: the problem was found only after the run
  crash  killed by a signal, a sanitizer report, or any other exit status
  hang   still running after the time limit
  lost   the run ended but a profile value came out of another type than its key's

Usage:
  scripts/probe_inputs.py scenes [--random N] [--seed S]   hand-written cases + N mutations
  scripts/probe_inputs.py cli
  scripts/probe_inputs.py all [--random N]

The binary is $KORAVEN_BIN (default build/dev/koraven). Prints one line per case that is
not clean or ran as expected (with --verbose every case), then a table of counts.
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ.get("KORAVEN_BIN", os.path.join(ROOT, "build/dev/koraven"))
ASSETS = os.path.join(ROOT, "assets")
TIMEOUT = float(os.environ.get("PROBE_TIMEOUT", "30"))
VERBOSE = False


def run(args, timeout=TIMEOUT, env=None):
    """Runs the binary; returns (kind, returncode, stderr)."""
    full_env = dict(os.environ)
    full_env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    if env:
        full_env.update(env)
    try:
        p = subprocess.run([BIN] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=timeout, env=full_env)
    except subprocess.TimeoutExpired:
        return "hang", None, ""
    err = p.stderr.decode("utf-8", "replace")
    if p.returncode < 0 or "Sanitizer" in err or "runtime error:" in err:
        return "crash", p.returncode, err
    if p.returncode == 2:
        return ("clean" if err.strip() else "crash"), 2, err
    if p.returncode == 0:
        return "ran", 0, err
    if p.returncode == 1 and err.strip():
        return "late", 1, err
    return "crash", p.returncode, err


class Tally:
    def __init__(self, name):
        self.name = name
        self.counts = {"tried": 0, "clean": 0, "ran": 0, "late": 0, "crash": 0, "hang": 0,
                       "lost": 0}

    def add(self, label, kind, detail=""):
        self.counts["tried"] += 1
        self.counts[kind] += 1
        if VERBOSE or kind in ("late", "crash", "hang", "lost"):
            print(f"  [{kind}] {label} {detail}".rstrip())

    def row(self):
        c = self.counts
        return (f"| {self.name} | {c['tried']} | {c['clean']} | {c['ran']} | {c['late']} | "
                f"{c['crash']} | "
                f"{c['hang']} | {c['lost']} |")


# --- scenes and prefabs -------------------------------------------------------------------

def scene_with(objects):
    return json.dumps({"name": "Probe", "objects": objects})


def nested_array(depth):
    return "[" * depth + "]" * depth


def nested_children(depth):
    text = '{"name": "o"}'
    for _ in range(depth):
        text = '{"name": "o", "children": [' + text + ']}'
    return '{"name": "Probe", "objects": [' + text + ']}'


def mesh_object(mesh, collider=False):
    components = [{"type": "MeshFilter", "mesh": mesh}]
    if collider:
        components.append({"type": "MeshCollider"})
    return scene_with([{"name": "M", "components": components}])


def fanout_prefabs(folder, levels, width):
    """Prefabs p0..pN where each holds `width` copies of the next: width^levels objects."""
    for i in range(levels):
        children = [{"prefab": f"fan{i + 1}"} for _ in range(width)] if i + 1 < levels else []
        with open(os.path.join(folder, f"fan{i}.json"), "w") as f:
            json.dump({"name": f"fan{i}", "children": children}, f)
    return scene_with([{"prefab": "fan0"}])


def hand_scene_cases(work):
    """(label, scene text or None, prefab edits {name: text}, extra args)."""
    road = [[0, 0, -200], [0, 0, 200], [50, 0, 250], [100, 0, 0], [50, 0, -250]]
    cases = [
        ("40000-deep array", scene_with([]).replace('"objects": []', '"objects": [' +
                                                       nested_array(40000) + ']'), {}, []),
        ("40000-deep array in a field",
         '{"name": "P", "objects": [{"name": "a", "components": [{"type": "MeshFilter", '
         '"mesh": ' + nested_array(40000) + '}]}]}', {}, []),
        ("20000 nested children", nested_children(20000), {}, []),
        ("5000 nested children", nested_children(5000), {}, []),
        ("sphere segments 1e9", mesh_object({"shape": "sphere", "segments": 1e9}), {}, []),
        ("sphere segments 100000", mesh_object({"shape": "sphere", "segments": 100000}), {}, []),
        ("cylinder segments 2e9", mesh_object({"shape": "cylinder", "segments": 2e9}), {}, []),
        ("bevelled box segments 1e6", mesh_object({"shape": "bevelledBox", "segments": 1e6}),
         {}, []),
        ("wall spacing 1e-6", mesh_object({"shape": "wall", "points": road, "spacing": 1e-6}),
         {}, []),
        ("road spacing 1e-30", mesh_object({"shape": "road", "points": road, "spacing": 1e-30}),
         {}, []),
        ("fine road with collider",
         mesh_object({"shape": "road", "points": road, "spacing": 0.0004}, collider=True), {}, []),
        ("road 2 million points",
         mesh_object({"shape": "road", "points": [[i * 0.001, 0, (i % 7) * 0.001]
                                                  for i in range(2000000)]}), {}, []),
        ("plane size 1e39", mesh_object({"shape": "plane", "size": [1e39, 1]}), {}, []),
        ("position 1e39", scene_with([{"name": "a", "position": [1e39, 0, 0]}]), {}, []),
        ("scale -1e300", scene_with([{"name": "a", "scale": [-1e300, 1, 1]}]), {}, []),
        ("float field 1e39",
         scene_with([{"prefab": "Araba1", "components": [{"type": "Rigidbody", "mass": 1e39}]}]),
         {}, []),
        ("int field 4294967297",
         scene_with([{"name": "a", "components": [{"type": "Drivetrain", "gear": 4294967297}]}]),
         {}, []),
        ("int field 3e9",
         scene_with([{"name": "a", "components": [{"type": "Drivetrain", "gear": 3e9}]}]), {}, []),
        ("int field -1e300",
         scene_with([{"name": "a", "components": [{"type": "Drivetrain", "gear": -1e300}]}]),
         {}, []),
        ("colour 1e39",
         scene_with([{"name": "a", "components": [{"type": "Light", "color": [1e39, 0, 0]}]}]),
         {}, []),
        ("negative mass",
         scene_with([{"prefab": "Araba1", "components": [{"type": "Rigidbody", "mass": -1200}]}]),
         {}, []),
        ("negative wheel radius",
         scene_with([{"prefab": "Araba1", "children": [
             {"name": "FLTeker", "components": [{"type": "Wheel", "radius": -0.3}]}]}]), {}, []),
        ("duplicate object key", '{"name": "P", "objects": [{"name": "a", "name": "b"}]}', {}, []),
        ("duplicate top-level key", '{"name": "P", "name": "Q", "objects": []}', {}, []),
        ("duplicate field key",
         '{"name": "P", "objects": [{"name": "a", "components": [{"type": "Light", '
         '"intensity": 1, "intensity": 2}]}]}', {}, []),
        ("prefab names itself in a template field", None,
         {"LastikDumani": json.dumps({"name": "LastikDumani", "components": [
             {"type": "LastikDumanı", "wheelSlipAsphalt": {"prefab": "LastikDumani"}}]})},
         ["--scene", "1"]),
        ("prefab includes itself", scene_with([{"prefab": "self"}]),
         {"self": json.dumps({"name": "self", "children": [{"prefab": "self"}]})}, []),
        ("prefab chain 2000 deep", scene_with([{"prefab": "c0"}]),
         {f"c{i}": json.dumps({"name": f"c{i}", "children": [{"prefab": f"c{i + 1}"}]})
          for i in range(2000)}, []),
        ("prefab fan-out 10^8 objects", "FANOUT", {}, []),
        ("/dev/zero as scene file", "/dev/zero", {}, []),
        ("/dev/zero as input file", None, {}, ["--scene", "1", "--input", "/dev/zero"]),
        ("/dev/zero as prefab", scene_with([{"prefab": "zero"}]), {"zero": "/dev/zero"}, []),
        ("/dev/zero as build list", None, {"BUILD": "/dev/zero"}, []),
    ]
    return cases


def make_assets(work, prefab_edits):
    """A copy of the assets folder with some prefab files replaced."""
    folder = os.path.join(work, "assets")
    if os.path.exists(folder):
        shutil.rmtree(folder)
    shutil.copytree(ASSETS, folder, symlinks=True)
    for name, text in prefab_edits.items():
        if name == "BUILD":
            target = os.path.join(folder, "scenes", "build.json")
        else:
            target = os.path.join(folder, "prefabs", name + ".json")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if text == "/dev/zero":
            if os.path.exists(target):
                os.remove(target)
            os.symlink("/dev/zero", target)
        else:
            with open(target, "w") as f:
                f.write(text)
    return folder


def scene_case(work, tally, label, scene, prefab_edits, extra):
    profile = os.path.join(work, "profile")
    shutil.rmtree(profile, ignore_errors=True)
    args = ["--headless", "--frames", "30", "--profile-dir", profile]
    if prefab_edits or scene == "FANOUT":
        assets = make_assets(work, prefab_edits)
        if scene == "FANOUT":
            scene = fanout_prefabs(os.path.join(assets, "prefabs"), 9, 10)
        args += ["--assets", assets]
    if scene == "/dev/zero":
        args += ["--scene-file", "/dev/zero"]
    elif scene is not None:
        path = os.path.join(work, "probe.json")
        with open(path, "w") as f:
            f.write(scene)
        args += ["--scene-file", path]
    kind, code, err = run(args + extra)
    tally.add(label, kind, (err.strip().splitlines() or [""])[-1][:160] if kind != "ran" else "")


# Values a hostile author might put where a number is expected.
HOSTILE_NUMBERS = [1e39, -1e39, 1e300, -1e300, 4294967297, -4294967297, 3e9, -3e9,
                   9223372036854775807, 18446744073709551615, -1, 0, 1e-45, 2147483648, 1e9]


def mutate(value, rng):
    """One random hostile change somewhere in a parsed JSON value."""
    paths = []

    def walk(v, path):
        paths.append(path)
        if isinstance(v, dict):
            for k, x in v.items():
                walk(x, path + [k])
        elif isinstance(v, list):
            for i, x in enumerate(v):
                walk(x, path + [i])

    walk(value, [])
    path = rng.choice(paths)
    parent = None
    node = value
    for p in path:
        parent, node = node, node[p]
    choice = rng.random()
    if isinstance(node, (int, float)) and not isinstance(node, bool) and choice < 0.7:
        new = rng.choice(HOSTILE_NUMBERS)
    elif choice < 0.8:
        new = rng.choice([None, "", "x" * rng.randint(1, 40), [], {}, True, -1, 1e39])
    elif choice < 0.9 and isinstance(node, list) and node:
        new = node * rng.randint(2, 50)
    else:
        depth = rng.choice([10, 100, 3000])
        new = node
        for _ in range(depth):
            new = [new]
    if parent is None:
        return new
    parent[path[-1]] = new
    return value


def strip_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)


def random_scene_cases(work, tally, count, seed):
    rng = random.Random(seed)
    scenes = {n: os.path.join(ASSETS, "scenes", n) for n in ("menu.json", "pist1.json")}
    prefabs = sorted(f[:-5] for f in os.listdir(os.path.join(ASSETS, "prefabs"))
                     if f.endswith(".json"))
    for i in range(count):
        if rng.random() < 0.5:
            name = rng.choice(list(scenes))
            with open(scenes[name]) as f:
                doc = json.loads(strip_comments(f.read()))
            text = json.dumps(mutate(doc, rng))
            if rng.random() < 0.15:
                text = text[:rng.randint(0, len(text))]
            scene_case(work, tally, f"random {i}: {name}", text, {}, [])
        else:
            name = rng.choice(prefabs)
            with open(os.path.join(ASSETS, "prefabs", name + ".json")) as f:
                doc = json.loads(strip_comments(f.read()))
            edits = {name: json.dumps(mutate(doc, rng))}
            # Pist1 places every prefab the game has, so it reaches the mutated one.
            scene_case(work, tally, f"random {i}: prefab {name}", None, edits, ["--scene", "1"])


def probe_scenes(random_count, seed):
    tally = Tally("mutated scenes and prefabs")
    with tempfile.TemporaryDirectory(prefix="koraven-probe-") as work:
        for label, scene, edits, extra in hand_scene_cases(work):
            scene_case(work, tally, label, scene, edits, extra)
        random_scene_cases(work, tally, random_count, seed)
    return tally


# --- command line -------------------------------------------------------------------------

BAD_UTF8 = b"\xff\xfe\xc3".decode("utf-8", "surrogateescape")


def probe_cli():
    tally = Tally("command line and --set")
    with tempfile.TemporaryDirectory(prefix="koraven-probe-") as work:
        profile = os.path.join(work, "p")
        base = ["--headless", "--frames", "2", "--profile-dir", profile]
        # (label, args, expect): expect "refuse" (exit 2), "run" (exit 0) or a check.
        cases = [
            ("--set Puan=abc", ["--set", "Puan=abc"], "refuse"),
            ("--set Puan=1.5", ["--set", "Puan=1.5"], "refuse"),
            ("--set Puan=99999999999", ["--set", "Puan=99999999999"], "refuse"),
            ("--set Yakit=nan", ["--set", "Yakit=nan"], "refuse"),
            ("--set Yakit=inf", ["--set", "Yakit=inf"], "refuse"),
            ("--set Yakit=-inf", ["--set", "Yakit=-inf"], "refuse"),
            ("--set Yakit=1e39", ["--set", "Yakit=1e39"], "refuse"),
            ("--set Yakit=abc", ["--set", "Yakit=abc"], "refuse"),
            ("--set Renk=x", ["--set", "Renk=x"], "refuse"),
            ("--set Araba=5 (a string key)", ["--set", "Araba=5"], "run"),
            ("--set Yakit=50", ["--set", "Yakit=50"], "run"),
            ("--set =1", ["--set", "=1"], "refuse"),
            ("--set bad UTF-8 value", ["--set", "Araba=" + BAD_UTF8], "refuse"),
            ("--set bad UTF-8 key", ["--set", BAD_UTF8 + "=1"], "refuse"),
            ("--watch bad UTF-8", ["--watch", "Araba1:" + BAD_UTF8 + ".x"], "refuse"),
            ("--watch bad UTF-8 object", ["--watch", BAD_UTF8 + ":Transform.position"],
             "refuse"),
            ("--seconds 1e20", ["--seconds", "1e20"], "refuse"),
            ("--seconds 1e12", ["--seconds", "1e12"], "refuse"),
            ("--seconds inf", ["--seconds", "inf"], "refuse"),
            ("--seconds nan", ["--seconds", "nan"], "refuse"),
            ("--seconds -1", ["--seconds", "-1"], "refuse"),
            ("--dt 1e-30", ["--seconds", "1", "--dt", "1e-30"], "refuse"),
            ("--dt 1e-12", ["--seconds", "1", "--dt", "1e-12"], "refuse"),
            ("--dt 0", ["--dt", "0"], "refuse"),
            ("--dt nan", ["--dt", "nan"], "refuse"),
            ("--frames 99999999999999999999", ["--frames", "99999999999999999999"], "refuse"),
            ("--frames -5", ["--frames", "-5"], "refuse"),
            ("--frames 1e3", ["--frames", "1e3"], "refuse"),
            ("--scene 99999999999", ["--scene", "99999999999"], "refuse"),
            ("--scene 4000", ["--scene", "4000"], "refuse"),
            ("--seed -1", ["--seed", "-1"], "refuse"),
            ("--seed 18446744073709551616", ["--seed", "18446744073709551616"], "refuse"),
            ("--screenshot 99999999999999999999:x.png",
             ["--screenshot", "99999999999999999999:x.png"], "refuse"),
            ("--report into a missing folder", ["--report", os.path.join(work, "no/such/r.json")],
             "refuse"),
            ("--trace into a missing folder", ["--trace", os.path.join(work, "no/such/t.csv")],
             "refuse"),
            ("--log into a missing folder", ["--log", os.path.join(work, "no/such/l.txt")],
             "refuse"),
            ("--profile-dir under a file", ["--profile-dir", "/dev/null/x"], "refuse"),
            ("--scene-file missing", ["--scene-file", os.path.join(work, "none.json")], "refuse"),
            ("--scene-file a folder", ["--scene-file", work], "refuse"),
            ("--input missing", ["--input", os.path.join(work, "none.jsonl")], "refuse"),
            ("--input a folder", ["--input", work], "refuse"),
            ("--assets missing", ["--assets", os.path.join(work, "none")], "refuse"),
            ("--config a folder", ["--config", work], "run"),
            ("--size 0x0", ["--size", "0x0"], "refuse"),
            ("unknown option", ["--frobnicate"], "refuse"),
            ("option without value", ["--frames"], "refuse"),
            ("flag with a value", ["--headless=1"], "refuse"),
            ("bare argument", ["hello"], "refuse"),
            ("empty argument", [""], "refuse"),
            ("bad UTF-8 argument", [BAD_UTF8], "refuse"),
            ("10000 --set options", sum((["--set", f"K{i}={i}"] for i in range(10000)), []),
             "run"),
            ("--set a 100 KB value", ["--set", "Araba=" + "x" * 100000], "run"),
            ("--report - with bad UTF-8 set", ["--report", "-", "--set", "Araba=" + BAD_UTF8],
             "refuse"),
            ("--demo headless", ["--demo", "--frames", "5"], "run"),
            ("--help", ["--help"], "run"),
        ]
        for label, args, expect in cases:
            shutil.rmtree(profile, ignore_errors=True)
            kind, code, err = run(base + args if label != "--help" else args)
            if expect == "refuse" and kind == "ran":
                kind = "lost" if args and args[0] == "--set" else "ran"
            tally.add(label, kind, err.strip().splitlines()[-1][:160] if err.strip() and
                      kind in ("crash", "hang") else "")

        # A bad value stored in the profile by an older run must not break later reports.
        shutil.rmtree(profile, ignore_errors=True)
        os.makedirs(profile)
        import sqlite3
        db = sqlite3.connect(os.path.join(profile, "profile.db"))
        db.execute("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                   "WITHOUT ROWID")
        db.execute("INSERT INTO settings VALUES ('Araba', CAST(X'FF41FE' AS TEXT))")
        db.execute("INSERT INTO settings VALUES ('Puan', 'abc')")
        db.commit()
        db.close()
        kind, code, err = run(base + ["--report", "-"])
        tally.add("stored bad UTF-8 and a mistyped Puan, --report -", kind)

        # A profile another process holds locked: frames must not wait on it.
        shutil.rmtree(profile, ignore_errors=True)
        run(base)
        holder = subprocess.Popen([sys.executable, "-c",
                                   "import sqlite3,sys,time\n"
                                   "d=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                   "d.execute('BEGIN EXCLUSIVE')\n"
                                   "print('locked',flush=True)\n"
                                   "time.sleep(60)\n",
                                   os.path.join(profile, "profile.db")], stdout=subprocess.PIPE)
        holder.stdout.readline()
        import time
        start = time.monotonic()
        kind, code, err = run(["--headless", "--frames", "120", "--profile-dir", profile,
                               "--scene", "1", "--input",
                               os.path.join(ASSETS, "demo", "pist1_demo.jsonl")])
        took = time.monotonic() - start
        holder.kill()
        holder.wait()
        # 120 frames that each waited 50 ms would take 6 s or more.
        if kind == "ran" and took > 5.0:
            kind = "hang"
        tally.add(f"profile locked by another process (120 frames in {took:.1f} s)", kind)

        # Empty and one-byte profile files are damaged files: moved aside, a fresh start.
        for size in (0, 1):
            shutil.rmtree(profile, ignore_errors=True)
            os.makedirs(profile)
            with open(os.path.join(profile, "profile.db"), "wb") as f:
                f.write(b"x" * size)
            kind, code, err = run(base + ["--scene", "0"])
            moved = any(n.startswith("profile.db.damaged") for n in os.listdir(profile))
            if kind == "ran" and not moved:
                kind = "lost"
            tally.add(f"{size}-byte profile file", kind)
    return tally


def main():
    sys.setrecursionlimit(100000)  # the mutator nests values a few thousand deep
    global VERBOSE
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=["scenes", "cli", "all"])
    parser.add_argument("--random", type=int, default=150, help="random mutations of scenes")
    parser.add_argument("--seed", type=int, default=10)
    parser.add_argument("--verbose", action="store_true")
    a = parser.parse_args()
    VERBOSE = a.verbose
    if not os.access(BIN, os.X_OK):
        sys.exit(f"probe: no game binary at {BIN} (build first or set KORAVEN_BIN)")
    tallies = []
    if a.what in ("scenes", "all"):
        tallies.append(probe_scenes(a.random, a.seed))
    if a.what in ("cli", "all"):
        tallies.append(probe_cli())
    print("| probe | tried | clean error | ran | failed late | crash | hang | data lost |")
    print("|---|---|---|---|---|---|---|---|")
    for t in tallies:
        print(t.row())
    sys.exit(1 if any(t.counts["late"] or t.counts["crash"] or t.counts["hang"] or t.counts["lost"]
                      for t in tallies) else 0)


if __name__ == "__main__":
    main()
