#!/usr/bin/env bash
# check-tidy.sh [BUILD_DIR]: runs clang-tidy with the checks of .clang-tidy over the tracked
# sources in src/, using BUILD_DIR's compile_commands.json (default build/; every configured
# tree writes one). Lists each finding once (a header's findings come up once per source that
# includes it) and fails when there is any. Sources the build does not compile (the Qt layers
# of a build without QM_BUILD_GUI) are skipped and named.
# CLANG_TIDY names the program (default clang-tidy); JOBS the number of parallel runs (default 3).
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 2
build=${1:-build}
clang_tidy=${CLANG_TIDY:-clang-tidy}
jobs=${JOBS:-3}
database="$build/compile_commands.json"
if ! command -v "$clang_tidy" >/dev/null 2>&1; then
  echo "check-tidy.sh: $clang_tidy is not installed" >&2
  exit 2
fi
if [[ ! -f "$database" ]]; then
  echo "check-tidy.sh: $database not found (configure the build first)" >&2
  exit 2
fi

mapfile -t sources < <(git ls-files -- 'src/*.cpp')
files=()
skipped=()
for f in "${sources[@]}"; do
  if grep -qF "\"file\": \"$root/$f\"" "$database" || grep -qF "\"file\": \"$f\"" "$database"; then
    files+=("$f")
  else
    skipped+=("$f")
  fi
done
if [[ ${#files[@]} -eq 0 ]]; then
  echo "check-tidy.sh: $database compiles none of the sources in src/" >&2
  exit 2
fi
if [[ ${#skipped[@]} -ne 0 ]]; then
  echo "Not compiled by $build, not checked: ${skipped[*]}"
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$jobs" "$clang_tidy" -p "$build" --quiet >"$log" 2>/dev/null
# The findings, each once, with the build tree's per-layer include roots shown as the sources.
mapfile -t findings < <(sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' |
  sed -E "s#^$root/##; s#^([^: ]*/)?include/qm_[a-z_]+/#src/#" | sort -u)

if [[ ${#findings[@]} -ne 0 ]]; then
  printf '%s\n' "${findings[@]}"
  echo "${#findings[@]} clang-tidy findings in ${#files[@]} sources"
  exit 1
fi
echo "No clang-tidy findings in ${#files[@]} sources."
