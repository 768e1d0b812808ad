#!/bin/sh
# Runs every case of bench_frames in a process of its own, so that each case's peak memory is its
# own, under /usr/bin/time -v and (without a display) under Xvfb on Mesa's software OpenGL.
#   bench/run_frames.sh [-n runs] [-f case regex] [build directory or program ...]
# A build directory stands for its bench/bench_frames; a program given by its path (such as
# build/bench/bench_floor) is run as it is, with the cases of the same name.
# Prints each run's figures and "Maximum resident set size", then the median of every figure
# per build. With several build directories (the commit before a change and the change itself)
# the runs alternate between them, case by case, so that all see the same load, and the summary
# gives each median also as a ratio to the first build's. Cases whose name holds "User" are driven
# by X pointer events as a user's are, and run under openbox (scripts/with-openbox.sh), as on a
# desktop.
set -eu
with_openbox="$(cd "$(dirname "$0")/.." && pwd)/scripts/with-openbox.sh"
runs=3
only=.
while getopts n:f: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    f) only=$OPTARG ;;
    *) echo "usage: $0 [-n runs] [-f case regex] [build directory ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- build
program() { if [ -f "$1" ]; then echo "$1"; else echo "$1/bench/bench_frames"; fi; }
for b in "$@"; do
  [ -x "$(program "$b")" ] || { echo "no $(program "$b"): configure with -DQM_BUILD_BENCH=ON and build" >&2; exit 1; }
done
export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
if [ -z "${DISPLAY:-}" ]; then
  run() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
else
  run() { "$@"; }
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
: >"$tmp/results"
for case in $(run "$(program "$1")" --benchmark_list_tests 2>/dev/null | grep -E "$only"); do
  wm=""
  case $case in *User*) wm=$with_openbox ;; esac
  i=1
  while [ "$i" -le "$runs" ]; do
    for b in "$@"; do
      # The whole name, anchored (its dots match themselves among the others). The program's
      # debug lines on standard error are dropped.
      run $wm /usr/bin/time -v -o "$tmp/time" "$(program "$b")" --benchmark_filter="^$case\$" 2>/dev/null \
        | grep -E '^BM_' >"$tmp/line" || true
      rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/time")
      line="$b $(cat "$tmp/line") max_rss_kib=${rss:-0}"
      echo "$line"
      echo "$line" >>"$tmp/results"
    done
    i=$((i + 1))
  done
done

# Medians per case, figure and build; Google Benchmark prints counters with a prefix (5.3k, 6.2m).
awk '
function median(b, c, k,    n, i, j, t, a) {
  n = count[b, c, k]
  if (n == 0) return ""
  for (i = 1; i <= n; i++) a[i] = value[b, c, k, i]
  for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
  b = $1; c = $2
  sub(/\/(min_time|iterations):[^\/]*/, "", c); sub(/\/manual_time$/, "", c)
  if (!(b in seenb)) { seenb[b] = 1; builds[++nb] = b }
  if (!(c in seenc)) { seenc[c] = 1; cases[++nc] = c }
  for (f = 3; f <= NF; f++) {
    if (split($f, kv, "=") != 2 || kv[1] == "samples" || kv[1] == "shapes") continue
    k = kv[1]; v = kv[2]; m = 1
    if (v ~ /k$/) m = 1e3; else if (v ~ /M$/) m = 1e6; else if (v ~ /G$/) m = 1e9
    else if (v ~ /m$/) m = 1e-3; else if (v ~ /u$/) m = 1e-6; else if (v ~ /n$/) m = 1e-9
    v = (v + 0) * m
    if (k == "max_rss_kib") { k = "max_rss_mib"; v = v / 1024 }
    if (!((c, k) in seenk)) { seenk[c, k] = 1; keys[c, ++nk[c]] = k }
    value[b, c, k, ++count[b, c, k]] = v
  }
}
END {
  print ""
  print "Medians (" nb " build(s)" (nb > 1 ? "; in brackets the ratio to " builds[1] : "") "):"
  for (i = 1; i <= nc; i++) {
    c = cases[i]
    print c
    for (j = 1; j <= nk[c]; j++) {
      k = keys[c, j]
      line = sprintf("  %-24s", k)
      base = median(builds[1], c, k)
      for (x = 1; x <= nb; x++) {
        m = median(builds[x], c, k)
        if (m == "") { line = line "  " builds[x] " -"; continue }
        line = line sprintf("  %s %.4g", builds[x], m)
        if (x > 1 && base != "" && base != 0) line = line sprintf(" (%.2fx)", m / base)
      }
      print line
    }
  }
}' "$tmp/results"
