#!/usr/bin/env python3
"""Soak run (not part of CI): drives Pist1 headless for a long stretch of game time
(default 30 minutes) and fails on growth or on any non-finite value.

What it drives: the player car, with the demo's recorded keys played again and again. The
computer-driven cars are not in the game yet; once a track has them, list their names in
--cars and their positions and speeds are traced and checked too.

What it checks:
  memory   the resident size, sampled while the run goes, must not grow by more than
           --memory-growth MB between the end of the first tenth of the run and its end
  values   every traced number (positions, speeds, engine speed, wheel spin, fuel) and
           every number in the report is finite
  counts   objects, routines and audio sources, where the report gives them (a "counts"
           section: {"objects": n, "routines": n, "audioSources": n}) for a short run and
           for the whole run: the whole run must not hold more than the short one. Builds
           whose report has no such section say so and skip this check.

Usage: scripts/soak.py [--minutes 30] [--cars AI1,AI2,...] [--memory-growth 20]
The binary is $KORAVEN_BIN (default build/dev/koraven). Exits 1 on a failure.
"""

import argparse
import csv
import json
import math
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ.get("KORAVEN_BIN", os.path.join(ROOT, "build/dev/koraven"))
DEMO = os.path.join(ROOT, "assets", "demo", "pist1_demo.jsonl")
DT = 1.0 / 60.0


def looped_drive(path, frames):
    """The demo's keys, played again every time they end, for `frames` frames; every key is
    let go at the end of each round, so the rounds do not run into each other."""
    lines = [json.loads(l) for l in open(DEMO) if l.strip()]
    period = max(l["frame"] for l in lines) + 120
    keys = sorted({l["key"] for l in lines if "key" in l})
    with open(path, "w") as out:
        start = 0
        while start < frames:
            for l in lines:
                moved = dict(l, frame=l["frame"] + start)
                out.write(json.dumps(moved) + "\n")
            for k in keys:
                out.write(json.dumps({"frame": start + period - 60, "key": k, "down": False}) +
                          "\n")
            start += period


def watches(cars):
    out = []
    for car in ["Araba1"] + cars:
        out += [f"{car}:Transform.position", f"{car}:Drivetrain.rpm"]
    out += ["Araba1/FLTeker:Wheel.angularVelocity", "Araba1/RRTeker:Wheel.angularVelocity",
            "Araba1:YakıtPuanKontrol.Yakıt", "Araba1:YakıtPuanKontrol.Puan"]
    return out


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def numbers(value):
    if isinstance(value, bool):
        return
    if isinstance(value, (int, float)):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from numbers(v)
    elif isinstance(value, list):
        for v in value:
            yield from numbers(v)


def run(work, frames, cars, sample=True):
    script = os.path.join(work, "drive.jsonl")
    looped_drive(script, frames)
    trace = os.path.join(work, "trace.csv")
    report = os.path.join(work, "report.json")
    args = [BIN, "--headless", "--scene", "1", "--frames", str(frames), "--input", script,
            "--profile-dir", os.path.join(work, "profile"), "--trace", trace,
            "--report", report]
    for w in watches(cars):
        args += ["--watch", w]
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    samples = []  # (frames done, MB)
    while p.poll() is None:
        if sample:
            mb = rss_mb(p.pid)
            try:
                done = os.path.getsize(trace)
            except OSError:
                done = 0
            if mb is not None:
                samples.append((done, mb))
        time.sleep(0.05)
    err = p.stderr.read().decode(errors="replace")
    return p.returncode, err, trace, report, samples


def main():
    a = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    a.add_argument("--minutes", type=float, default=30.0, help="game time")
    a.add_argument("--cars", default="", help="names of computer-driven cars to trace")
    a.add_argument("--memory-growth", type=float, default=20.0, help="MB allowed")
    o = a.parse_args()
    cars = [c for c in o.cars.split(",") if c]
    frames = int(o.minutes * 60 / DT)
    failures = []
    with tempfile.TemporaryDirectory(prefix="koraven-soak-") as work:
        print(f"soak: {o.minutes:g} min of game time ({frames} frames) on Pist1, "
              f"player car{' and ' + ', '.join(cars) if cars else ' alone (no AI cars yet)'}")
        started = time.monotonic()
        code, err, trace, report_path, samples = run(work, frames, cars)
        print(f"soak: ran in {time.monotonic() - started:.1f} s, exit {code}")
        if code != 0:
            failures.append(f"the run failed (exit {code}): {err[-300:]}")

        # Memory: the end against the end of the first tenth (set-up and first caches done).
        if samples:
            total = samples[-1][0] or 1
            early = [mb for done, mb in samples if done <= total / 10] or [samples[0][1]]
            base, end = max(early), samples[-1][1]
            print(f"soak: resident memory {base:.1f} MB after a tenth, {end:.1f} MB at the end")
            if end - base > o.memory_growth:
                failures.append(f"memory grew by {end - base:.1f} MB")

        # Values: every number of every traced frame is finite.
        bad = 0
        rows = 0
        try:
            with open(trace, newline="") as f:
                reader = csv.reader(f)
                header = next(reader)
                for row in reader:
                    rows += 1
                    for name, cell in zip(header, row):
                        if not cell:
                            continue
                        try:
                            values = list(numbers(json.loads(cell)))
                        except ValueError:
                            values = [float("nan")] if cell.lower() in ("nan", "inf", "-inf") \
                                else []
                        if any(not math.isfinite(v) for v in values):
                            bad += 1
                            if bad <= 5:
                                print(f"  non-finite {name} at frame {row[0]}: {cell}")
        except (OSError, StopIteration):
            failures.append("no trace")
        print(f"soak: {rows} traced frames, {bad} non-finite values")
        if bad:
            failures.append(f"{bad} non-finite traced values")
        report = {}
        try:
            report = json.load(open(report_path))
            if any(not math.isfinite(v) for v in numbers(report)):
                failures.append("non-finite number in the report")
        except (OSError, ValueError) as e:
            failures.append(f"no report: {e}")

        # Counts: the whole run against a short one.
        counts = report.get("counts")
        if counts is None:
            print("soak: the report gives no object, routine or audio-source counts; "
                  "that check is skipped")
        else:
            with tempfile.TemporaryDirectory(prefix="koraven-soak-short-") as short_work:
                _, _, _, short_path, _ = run(short_work, min(frames, 60 * 60), cars, False)
                short = json.load(open(short_path)).get("counts", {})
            for key, value in counts.items():
                if isinstance(value, (int, float)) and value > short.get(key, value):
                    failures.append(f"{key} grew from {short.get(key)} to {value}")
            print(f"soak: counts {counts} (short run: {short})")

    for f in failures:
        print(f"soak: FAIL: {f}")
    if not failures:
        print("soak: ok")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
