#!/usr/bin/env bash
# Installs what is missing, checks formatting and runs clang-tidy on the last change (fast,
# first), builds everything and runs every test. Then the release preset (a user's or
# packager's build: no warnings as errors) is built and tested too, unless
# KORAVEN_SKIP_RELEASE=1, and the asan preset (AddressSanitizer + UBSan) runs every test
# again unless KORAVEN_SKIP_ASAN=1. KORAVEN_TIDY_BASE=<branch> widens clang-tidy to every
# file changed since that branch.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cd "$root"
"$root/scripts/check-format.sh"
"$root/scripts/tidy-changed.sh"
"$root/scripts/build.sh" dev
ctest --preset dev
if [ "${KORAVEN_SKIP_RELEASE:-0}" != "1" ]; then
  "$root/scripts/build.sh" release
  ctest --preset release
fi
if [ "${KORAVEN_SKIP_ASAN:-0}" != "1" ]; then
  "$root/scripts/build.sh" asan
  ASAN_OPTIONS=detect_leaks=0 ctest --preset asan
fi
# Fuzzing: each target (scene loader, input scripts, command line) for 60 s under ASan and
# UBSan (KORAVEN_FUZZ_SECONDS changes it, KORAVEN_SKIP_FUZZ=1 skips it). On 2 cores this
# costs about 1.5 minutes to build the fuzz preset without ccache (the fuzz build leaves
# out the tests and benchmarks) and 3 minutes to run: under 5 minutes in all.
if [ "${KORAVEN_SKIP_FUZZ:-0}" != "1" ]; then
  "$root/scripts/fuzz.sh" "${KORAVEN_FUZZ_SECONDS:-60}"
fi
