#!/usr/bin/env python3
"""Probes of the settings store under a scripted drive round Pist1 (the demo's keys):

  kill      kill -9 at random moments; the next open must find an undamaged profile that
            holds the values of a frame at most one second before the last frame the run
            finished (its --trace is written row by row)
  fulldisk  the drive with its profile on a small tmpfs: 1 MB and 64 KB free from the
            start, and a disk that fills up during the run (and one that gets its space
            back); the profile must end at the run's last values (or, while the disk stays
            full, at least at the last values before it filled)

Usage: scripts/probe_store.py kill [--count N] | fulldisk | all   (fulldisk mounts tmpfs:
root only; it says so and skips otherwise). The binary is $KORAVEN_BIN (default
build/dev/koraven). Prints a table of counts; exits 1 when anything crashed, hung or lost
data.
"""

import argparse
import csv
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ.get("KORAVEN_BIN", os.path.join(ROOT, "build/dev/koraven"))
DRIVE = os.path.join(ROOT, "assets", "demo", "pist1_demo.jsonl")
FRAMES = 6000
ONE_SECOND = 60  # frames of the default --dt
KILL_WINDOW = float(os.environ.get("PROBE_KILL_WINDOW", "0.35"))  # s, about a drive's run
WATCH = ["Araba1:YakıtPuanKontrol.Puan", "Araba1:YakıtPuanKontrol.Yakıt"]


def drive_args(profile, frames=FRAMES, trace=None):
    args = [BIN, "--headless", "--scene", "1", "--input", DRIVE, "--frames", str(frames),
            "--profile-dir", profile]
    if trace:
        args += ["--trace", trace]
        for w in WATCH:
            args += ["--watch", w]
    return args


def read_trace(path):
    """{frame: (points stored, fuel stored)} from a trace of WATCH."""
    rows = {}
    try:
        with open(path, newline="") as f:
            for row in csv.DictReader(f):
                try:
                    rows[int(row["frame"])] = (int(float(row[WATCH[0]])), float(row[WATCH[1]]))
                except (KeyError, ValueError, TypeError):
                    break  # a row cut short by the kill
    except FileNotFoundError:
        pass
    return rows


def stored(profile):
    """(points, fuel) in the profile file, None when a key is missing, or an error text."""
    # Read from a copy, as the game's next start would open it (recovering its log),
    # without changing what the run left behind.
    if not os.path.exists(os.path.join(profile, "profile.db")):
        return None
    copy = tempfile.mkdtemp(prefix="koraven-read-")
    for name in os.listdir(profile):
        if name.startswith("profile.db"):
            shutil.copy(os.path.join(profile, name), copy)
    path = os.path.join(copy, "profile.db")
    try:
        db = sqlite3.connect(path)
        check = db.execute("PRAGMA quick_check").fetchone()[0]
        if check != "ok":
            return f"damaged: {check}"
        values = dict(db.execute("SELECT key, value FROM settings").fetchall())
        db.close()
    except sqlite3.Error as e:
        return f"cannot read: {e}"
    finally:
        shutil.rmtree(copy, ignore_errors=True)
    # "Puan" is first stored when the drive earns its first points.
    if "Yakit" in values:
        values.setdefault("Puan", 0)
    return values.get("Puan"), values.get("Yakit")


_reference = None


def reference(work):
    """The deterministic rerun: the stored values after every frame of the whole drive."""
    global _reference
    if _reference is None:
        profile = os.path.join(work, "reference")
        trace = os.path.join(work, "reference.csv")
        subprocess.run(drive_args(profile, trace=trace), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300, check=True)
        _reference = read_trace(trace)
    return _reference


def frames_matching(values, ref):
    return [f for f, v in ref.items() if v[0] == values[0] and abs(v[1] - values[1]) < 1e-4]


class Tally:
    def __init__(self, name):
        self.name = name
        self.c = {"tried": 0, "clean": 0, "crash": 0, "hang": 0, "lost": 0}

    def add(self, label, kind, detail=""):
        self.c["tried"] += 1
        self.c[kind] += 1
        if kind != "clean":
            print(f"  [{kind}] {label} {detail}".rstrip())

    def row(self):
        c = self.c
        return f"| {self.name} | {c['tried']} | {c['clean']} | {c['crash']} | {c['hang']} | {c['lost']} |"


def probe_kill(count, seed):
    tally = Tally("kill -9 while driving")
    rng = random.Random(seed)
    with tempfile.TemporaryDirectory(prefix="koraven-kill-") as work:
        ref = reference(work)
        for i in range(count):
            profile = os.path.join(work, f"p{i}")
            trace = os.path.join(work, f"t{i}.csv")
            p = subprocess.Popen(drive_args(profile, trace=trace),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.0, KILL_WINDOW))
            ended = p.poll() is not None
            p.send_signal(signal.SIGKILL)
            p.wait()
            if ended:
                if p.returncode != 0:
                    tally.add(f"kill {i}", "crash", f"the run failed ({p.returncode})")
                continue  # it finished before the kill: not a kill probe
            last = max(read_trace(trace), default=0)
            if last == 0:
                # Killed while starting, before any frame ran: nothing was saved yet, and
                # the next start must simply work (a file cut short is moved aside).
                again = subprocess.run([BIN, "--headless", "--frames", "1", "--profile-dir",
                                        profile], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, timeout=60)
                ok = again.returncode == 0
                tally.add(f"kill {i}", "clean" if ok else "lost",
                          f"killed while starting; the next start: exit {again.returncode} "
                          f"{again.stderr.decode(errors='replace')[-200:]}")
                continue
            values = stored(profile)
            if values is None or isinstance(values, str):
                tally.add(f"kill {i}", "lost", f"{values} (trace at frame {last})")
                continue
            if values[0] is None or values[1] is None:
                # Killed before the first frame's commit: nothing was there to lose.
                ok = last <= 1
                tally.add(f"kill {i}", "clean" if ok else "lost", f"frame {last}, no values")
                continue
            frames = frames_matching(values, ref)
            if not frames:
                tally.add(f"kill {i}", "lost", f"{values} is no frame's values")
                continue
            newest = max(frames)
            # The trace row of a frame is written after its commit, so the store may be a
            # frame ahead of the trace, never more than a second behind it.
            ok = newest >= last - ONE_SECOND
            tally.add(f"kill {i}", "clean" if ok else "lost",
                      f"trace at frame {last}, store at frame {newest}")
    return tally


def mount_tmpfs(path, size):
    os.makedirs(path, exist_ok=True)
    return subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", path],
                          stderr=subprocess.DEVNULL).returncode == 0


def fill(path):
    """Fills the file system at path; returns the filler file."""
    filler = os.path.join(path, "filler")
    f = open(filler, "wb", buffering=0)
    try:
        while True:
            f.write(b"\0" * 4096)
    except OSError:
        pass
    try:
        f.close()
    except OSError:
        pass
    return filler


def fulldisk_case(work, tally, label, size, during=None):
    """during: None (small from the start), "fill" (fills mid-run), "refill" (fills, then
    frees the space before the end)."""
    ref = reference(work)
    mnt = os.path.join(work, "mnt")
    if not mount_tmpfs(mnt, size):
        print(f"  [skip] {label}: cannot mount a tmpfs here (needs root)")
        return
    try:
        profile = os.path.join(mnt, "profile")
        trace = os.path.join(work, "fd.csv")
        p = subprocess.Popen(drive_args(profile, trace=trace), stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
        filled_at = 0
        if during:
            # Once the first values are on disk, another program takes all the space left.
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and p.poll() is None:
                v = stored(profile)
                if isinstance(v, tuple) and None not in v:
                    break
                time.sleep(0.002)
            filler = fill(mnt)
            filled_at = max(read_trace(trace), default=0)
            if during == "refill":
                time.sleep(0.05)
                os.remove(filler)
        _, err = p.communicate(timeout=300)
        code = p.returncode
        if code != 0:
            tally.add(label, "crash", f"exit {code}: {err.decode(errors='replace')[-200:]}")
            return
        values = stored(profile)
        if values is None or isinstance(values, str) or None in values:
            tally.add(label, "lost", str(values))
            return
        frames = frames_matching(values, ref)
        newest = max(frames) if frames else -1
        if during == "fill":
            # A disk that stays full may keep the values from before it filled.
            ok = newest >= filled_at - ONE_SECOND
        else:
            ok = newest >= FRAMES - ONE_SECOND
        tally.add(label, "clean" if ok else "lost",
                  f"store at frame {newest} of {FRAMES} ({values})")
    finally:
        subprocess.run(["umount", mnt], stderr=subprocess.DEVNULL)


def probe_fulldisk():
    tally = Tally("full disk")
    with tempfile.TemporaryDirectory(prefix="koraven-disk-") as work:
        fulldisk_case(work, tally, "1 MB free", "1m")
        fulldisk_case(work, tally, "64 KB free", "64k")
        fulldisk_case(work, tally, "disk fills during the run (1 MB)", "1m", "fill")
        fulldisk_case(work, tally, "disk fills during the run (64 KB)", "64k", "fill")
        fulldisk_case(work, tally, "disk fills, then space returns", "1m", "refill")
    return tally


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=["kill", "fulldisk", "all"])
    parser.add_argument("--count", type=int, default=20)
    parser.add_argument("--seed", type=int, default=7)
    a = parser.parse_args()
    if not os.access(BIN, os.X_OK):
        sys.exit(f"probe: no game binary at {BIN}")
    tallies = []
    if a.what in ("kill", "all"):
        tallies.append(probe_kill(a.count, a.seed))
    if a.what in ("fulldisk", "all"):
        tallies.append(probe_fulldisk())
    print("| probe | tried | clean | crash | hang | data lost |")
    print("|---|---|---|---|---|---|")
    for t in tallies:
        print(t.row())
    sys.exit(1 if any(t.c["crash"] or t.c["hang"] or t.c["lost"] for t in tallies) else 0)


if __name__ == "__main__":
    main()
