#!/usr/bin/env bash
# Configures and builds one preset (default: dev). Used by run.sh and test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${1:-dev}"
cd "$root"
# Compiler cache entries are keyed on paths relative to the checkout, so another clone of
# the repository (a CI checkout, a second worktree) reuses what this one compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Configure again when the presets changed since the build folder was made, so a changed
# option (warnings as errors, optimisation flags) reaches an existing build.
cache="build/$preset/CMakeCache.txt"
if [ ! -f "build/$preset/build.ninja" ] || [ CMakePresets.json -nt "$cache" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
