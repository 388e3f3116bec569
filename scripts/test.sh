#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# The asan preset (AddressSanitizer + UBSan) runs every test again unless
# KORAVEN_SKIP_ASAN=1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cd "$root"
"$root/scripts/build.sh" dev
ctest --preset dev
if [ "${KORAVEN_SKIP_ASAN:-0}" != "1" ]; then
  "$root/scripts/build.sh" asan
  ASAN_OPTIONS=detect_leaks=0 ctest --preset asan
fi
