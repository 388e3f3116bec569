#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, ASan and UBSan) and runs each
# for as long as asked: scripts/fuzz.sh [SECONDS per target, default 60] [TARGET...]
# (targets: scene input_script command_line replay). Each run starts from the target's corpus in
# tests/fuzz/corpus/ and regressions/ and our own scene files; new inputs that widen the
# coverage go to build/fuzz/corpus/, and an input that crashes or hangs is written to
# tests/fuzz/regressions/<target>/ (add it to the repository once it is fixed: the normal
# test runs replay that folder). Exits 1 when a target found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene input_script command_line replay)
"$root/scripts/build.sh" fuzz >/dev/null
status=0
for t in "${targets[@]}"; do
  bin="$root/build/fuzz/fuzz/fuzz_$t"
  work="$root/build/fuzz/corpus/$t"
  found="$root/tests/fuzz/regressions/$t"
  mkdir -p "$work" "$found"
  seeds=("$root/tests/fuzz/corpus/$t" "$found")
  case "$t" in
    scene) seeds+=("$root/assets/scenes") ;;
    input_script) seeds+=("$root/assets/demo") ;;
  esac
  echo "fuzz.sh: $t for ${seconds} s"
  # -rss_limit_mb: a file must not make the game take more memory than this either;
  # -timeout: nor take longer than this for one input.
  if ! ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 \
      "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$found/new-" "$work" "${seeds[@]}" \
      >"$root/build/fuzz/$t.log" 2>&1; then
    echo "fuzz.sh: $t found a failure (see build/fuzz/$t.log; the input is in $found)" >&2
    tail -30 "$root/build/fuzz/$t.log" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$root/build/fuzz/$t.log" | tail -2 || true
  fi
done
exit $status
