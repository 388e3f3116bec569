#!/usr/bin/env bash
# Runs clang-tidy 14 with the repository's .clang-tidy checks on the C++ files a change
# touches: those of the last commit, or of every commit since KORAVEN_TIDY_BASE (a branch or
# commit, e.g. KORAVEN_TIDY_BASE=main). A changed header is checked through a source file
# that includes it, and only its own findings count. Uses the compile commands of the dev
# build (KORAVEN_TIDY_BUILD names another build folder), configuring it if needed.
# Exits 1 on any finding.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tidy="${CLANG_TIDY:-clang-tidy-14}"
build="${KORAVEN_TIDY_BUILD:-build/dev}"
if ! command -v "$tidy" >/dev/null 2>&1; then
  echo "tidy-changed.sh: $tidy not found (scripts/deps.sh installs it)" >&2
  exit 1
fi

if [ -n "${KORAVEN_TIDY_BASE:-}" ]; then
  base="$(git merge-base "$KORAVEN_TIDY_BASE" HEAD)"
  what="since $KORAVEN_TIDY_BASE"
elif git rev-parse -q --verify HEAD~1 >/dev/null; then
  base="HEAD~1"
  what="in the last commit"
else
  base="$(git hash-object -t tree /dev/null)"  # the first commit: every file is new
  what="in the first commit"
fi
changed=()
while IFS= read -r -d '' f; do
  case "$f" in
    src/*.cpp | src/*.h | tests/*.cpp | tests/*.h | bench/*.cpp | bench/*.h)
      [ -f "$f" ] && changed+=("$f") ;;
  esac
done < <(git diff -z --name-only --diff-filter=ACMR "$base" HEAD)
if [ ${#changed[@]} -eq 0 ]; then
  echo "tidy-changed.sh: no C++ file changed $what"
  exit 0
fi

if [ ! -f "$build/compile_commands.json" ] ||
  { [ "$build" = build/dev ] && [ CMakePresets.json -nt "$build/CMakeCache.txt" ]; }; then
  cmake --preset dev >/dev/null
fi
db="$build/compile_commands.json"
in_db() { grep -qF "\"file\": \"$root/$1\"" "$db"; }

# A built source file that compiles the header: its own .cpp, or else the first that
# includes it, directly or through other headers.
unit_for_header() {
  if in_db "${1%.h}.cpp"; then
    echo "${1%.h}.cpp"
    return
  fi
  local queue=("$1") seen=" $1 " header include candidate
  while [ ${#queue[@]} -gt 0 ]; do
    header="${queue[0]}"
    queue=("${queue[@]:1}")
    include="${header#*/}"  # includes are written from src/, tests/ or bench/
    while IFS= read -r candidate; do
      case "$candidate" in
        *.cpp) if in_db "$candidate"; then echo "$candidate"; return; fi ;;
        *.h) case "$seen" in *" $candidate "*) ;; *) seen+="$candidate "; queue+=("$candidate") ;; esac ;;
      esac
    done < <(git grep -lF "#include \"$include\"" -- '*.cpp' '*.h')
  done
}

# The source files to run on, and the headers whose findings count.
units=()
headers=()
add_unit() {
  local u
  for u in "${units[@]}"; do [ "$u" = "$1" ] && return 0; done
  units+=("$1")
}
for f in "${changed[@]}"; do
  case "$f" in
    *.cpp)
      if in_db "$f"; then add_unit "$f"; else echo "tidy-changed.sh: $f is not built; skipped"; fi ;;
    *.h)
      headers+=("$f")
      unit="$(unit_for_header "$f")"
      if [ -n "$unit" ]; then add_unit "$unit"; else echo "tidy-changed.sh: no built file includes $f; skipped"; fi ;;
  esac
done
if [ ${#units[@]} -eq 0 ]; then
  echo "tidy-changed.sh: nothing to check $what"
  exit 0
fi
filter=""
for h in "${headers[@]}"; do
  escaped="$(printf '%s' "$root/$h" | sed 's/[][\.*^$+?(){}|/]/\\&/g')"
  filter="${filter:+$filter|}^$escaped\$"
done

echo "tidy-changed.sh: clang-tidy on ${#units[@]} file(s) changed $what"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
jobs="${KORAVEN_TIDY_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}"
printf '%s\0' "${units[@]}" | xargs -0 -P "$jobs" -I{} sh -c \
  '"$1" -p "$2" --quiet --header-filter="$3" "$4" >"$5/$(printf %s "$4" | tr / _).log" 2>&1 || true' \
  _ "$tidy" "$build" "$filter" {} "$logs"

# A finding is a diagnostic of one of the chosen checks. Errors are clang 14 failing to
# parse newer C++20 (GCC builds the game): reported, but they fail nothing.
findings="$(cat "$logs"/*.log | grep -E ': (warning|error): .*\[[a-z]+-[A-Za-z0-9.-]+(,-warnings-as-errors)?\]$' |
  grep -v '\[clang-diagnostic-' | sort -u || true)"
unparsed="$(cat "$logs"/*.log | grep -E '\[clang-diagnostic-error\]$' | cut -d: -f1 | sort -u || true)"
if [ -n "$unparsed" ]; then
  echo "tidy-changed.sh: clang 14 could not parse all of these (checked as far as it could):"
  printf '  %s\n' $unparsed
fi
if [ -n "$findings" ]; then
  echo "tidy-changed.sh: clang-tidy findings:" >&2
  printf '%s\n' "$findings" | sed "s|^$root/||" >&2
  echo "Fix them, or if one is wrong here, mark the line with // NOLINT(check-name) and say why." >&2
  exit 1
fi
echo "tidy-changed.sh: no findings"
