#!/usr/bin/env bash
# Installs what is missing, builds Quillmere in build/ and starts it in the directory this script
# is run from: the program reads and writes its document "vvariablefractal.vvf" there.
set -euo pipefail

here=$PWD
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=WARNING
ninja -C "$root/build" -j"$(nproc)" quillmere

cd "$here"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): starting quillmere under" \
    "xvfb-run, on a virtual X display that is not visible"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/quillmere"
fi
exec "$root/build/quillmere"
