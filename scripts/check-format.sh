#!/usr/bin/env bash
# Checks that every tracked C++ file (.h, .cpp) is formatted as the repository's
# .clang-format says, with clang-format 14 (CLANG_FORMAT names another). Lists the files
# that are not and how to fix them; exits 1 if there are any.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
format="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check-format.sh: $format not found (scripts/deps.sh installs it)" >&2
  exit 1
fi
files=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] && files+=("$f")
done < <(git ls-files -z -- '*.h' '*.cpp')
# One run over every file; each file that would change is named in its complaints.
report="$("$format" --dry-run --Werror "${files[@]}" 2>&1 >/dev/null || true)"
mapfile -t unformatted < <(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format.sh: ${#unformatted[@]} C++ file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "Fix them with:  $format -i ${unformatted[*]}" >&2
  echo "(see the changes first with:  $format --dry-run FILE)" >&2
  exit 1
fi
if [ -n "$report" ]; then
  printf '%s\n' "$report" >&2
  exit 1
fi
echo "check-format.sh: ${#files[@]} C++ files follow .clang-format"
