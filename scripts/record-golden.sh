#!/usr/bin/env bash
# Records the demo lap's golden state again (tests/scenarios/golden/demo_lap.json), for a
# change of the simulation that is meant: the car, the track, the physics or the demo's
# input. Builds the dev preset, runs the golden test in recording mode, then checks the new
# file and shows how it changed. Commit the file together with the change that moved it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
golden=tests/scenarios/golden/demo_lap.json
"$root/scripts/build.sh" dev
KORAVEN_RECORD_GOLDEN=1 ctest --preset dev -R '^Golden\.DemoLapEndsAsRecorded$'
ctest --preset dev -R '^Golden\.'
if git ls-files --error-unmatch "$golden" >/dev/null 2>&1; then
  if git diff --quiet -- "$golden"; then
    echo "record-golden.sh: the demo lap ends as it was recorded; $golden is unchanged."
  else
    git --no-pager diff --stat -- "$golden"
    git --no-pager diff -U0 -- "$golden"
    echo "record-golden.sh: $golden recorded again; commit it with the change that moved it."
  fi
else
  echo "record-golden.sh: $golden recorded for the first time; add and commit it."
fi
