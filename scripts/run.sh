#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
# Arguments are passed to the game (for example: scripts/run.sh --demo).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" dev
cd "$root"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the game headless" \
       "for 10 seconds and printing its report. For a window, run under a desktop or" \
       "xvfb-run scripts/run.sh." >&2
  exec "$root/build/dev/koraven" --headless --seconds 10 --report - "$@"
fi
exec "$root/build/dev/koraven" "$@"
