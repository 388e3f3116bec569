#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
# Arguments are passed to the game (for example: scripts/run.sh --demo).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" dev
cd "$root"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No window can open here: play the recorded demo lap headless, drawn offscreen, and
  # say what happened. Frame 2620 catches the car mid-jump on the back section.
  echo "No display found: playing the demo drive headless instead (run under a desktop or xvfb-run for a window)."
  shots="$root/build/demo"
  mkdir -p "$shots"
  "$root/build/dev/koraven" --demo --headless --screenshot 2620:"$shots/koraven-demo.png" "$@"
  echo "Screenshot: $shots/koraven-demo.png"
  exit 0
fi
exec "$root/build/dev/koraven" "$@"
