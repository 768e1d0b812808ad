#!/usr/bin/env bash
# with-openbox.sh COMMAND [ARGS...]: runs COMMAND on the X display $DISPLAY under the openbox
# window manager, as on a desktop (window frames, focus, placement), and stops openbox again.
#
# openbox is started first and must take over the display within a few seconds (it then sets
# _NET_SUPPORTING_WM_CHECK on the root window); otherwise the script stops it and fails with
# exit status 125 without running COMMAND. When a window manager manages the display already,
# COMMAND runs under that one. The exit status is COMMAND's. openbox is stopped
# when COMMAND ends, also when this script is interrupted or terminated.
# A listing of Google Test cases (--gtest_list_tests) needs no window manager and runs directly.
set -u

for arg in "$@"; do
  if [[ "$arg" == --gtest_list_tests ]]; then
    exec "$@"
  fi
done

if [[ -z "${DISPLAY:-}" ]]; then
  echo "with-openbox.sh: DISPLAY is not set" >&2
  exit 125
fi
for tool in openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "with-openbox.sh: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 125
  fi
done

# The root window's _NET_SUPPORTING_WM_CHECK outlives a window manager that has gone (the server
# keeps root properties, and the tests' server does not reset), so the window it names must still
# exist and name itself.
wm_check_window() {
  xprop "$@" _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}
wm_running() {
  local id
  id=$(wm_check_window -root)
  [[ -n "$id" && "$(wm_check_window -id "$id")" == "$id" ]]
}
# A window manager that runs already on the display keeps it (a second one could not start):
# COMMAND runs under that one.
if wm_running; then
  echo "with-openbox.sh: a window manager already runs on $DISPLAY; running under it" >&2
  exec "$@"
fi

# openbox's own settings and caches stay out of the user's home.
wm_home=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-openbox-XXXXXX") || exit 125
openbox_pid=""

stop_openbox() {
  if [[ -n "$openbox_pid" ]] && kill -0 "$openbox_pid" 2>/dev/null; then
    kill -TERM "$openbox_pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$openbox_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$openbox_pid" 2>/dev/null
    wait "$openbox_pid" 2>/dev/null
  fi
  openbox_pid=""
  rm -rf "$wm_home"
}
trap stop_openbox EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

HOME="$wm_home" XDG_CONFIG_HOME="$wm_home/config" XDG_CACHE_HOME="$wm_home/cache" \
  openbox --sm-disable >"$wm_home/openbox.log" 2>&1 </dev/null &
openbox_pid=$!

started=0
for _ in $(seq 100); do
  if ! kill -0 "$openbox_pid" 2>/dev/null; then
    break
  fi
  if wm_running; then
    started=1
    break
  fi
  sleep 0.1
done
if [[ $started -ne 1 ]]; then
  echo "with-openbox.sh: openbox did not take over $DISPLAY:" >&2
  cat "$wm_home/openbox.log" >&2
  exit 125
fi

"$@"
