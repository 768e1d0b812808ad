#!/bin/sh
# Runs every case of bench_frames in a process of its own, so that each case's peak memory is its
# own, under /usr/bin/time -v and (without a display) under Xvfb on Mesa's software OpenGL.
#   bench/run_frames.sh [build directory] [repetitions] [case regex]
# Prints each case's Google Benchmark line and the process's "Maximum resident set size".
set -eu
build=${1:-build}
reps=${2:-1}
only=${3:-.}
exe=$build/bench/bench_frames
[ -x "$exe" ] || { echo "no $exe: configure with -DQM_BUILD_BENCH=ON and build" >&2; exit 1; }
export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
if [ -z "${DISPLAY:-}" ]; then
  run() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
else
  run() { "$@"; }
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for case in $(run "$exe" --benchmark_list_tests 2>/dev/null | grep -E "$only"); do
  # The whole name, anchored (its dots match themselves among the others).
  filter="^$case\$"
  i=1
  while [ "$i" -le "$reps" ]; do
    run /usr/bin/time -v -o "$log" "$exe" --benchmark_filter="$filter" 2>/dev/null | grep -E "^BM_" || true
    printf '  %s run %d: %s\n' "$case" "$i" "$(grep 'Maximum resident' "$log" | sed 's/.*: //') KiB peak"
    i=$((i + 1))
  done
done
