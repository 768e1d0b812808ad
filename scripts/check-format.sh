#!/usr/bin/env bash
# check-format.sh: checks that every tracked C++ file (src, tests, bench, fuzz) is formatted as
# .clang-format says. Lists the files that are not and fails; changes nothing.
# CLANG_FORMAT names the program to use (default clang-format).
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 2
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-format.sh: $clang_format is not installed" >&2
  exit 2
fi

mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if [[ ${#files[@]} -eq 0 ]]; then
  echo "check-format.sh: no C++ files found" >&2
  exit 2
fi

# One run over all files: --Werror makes every place that would change an error that names its
# file; anything else on the error output (a file that cannot be read, a bad .clang-format) is a
# failure of its own.
output=$("$clang_format" --dry-run --Werror --style=file "${files[@]}" 2>&1)
status=$?
mapfile -t unformatted < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' <<<"$output" |
  cut -d: -f1 | sort -u)

if [[ ${#unformatted[@]} -ne 0 ]]; then
  echo "Not formatted as .clang-format says (clang-format -i FILE formats one):"
  printf '  %s\n' "${unformatted[@]}"
  echo "${#unformatted[@]} of ${#files[@]} files"
  exit 1
fi
if [[ $status -ne 0 ]]; then
  echo "$output" >&2
  echo "check-format.sh: $clang_format failed (exit $status)" >&2
  exit 2
fi
echo "All ${#files[@]} files are formatted."
