#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quillmere needs.
# Idempotent: does nothing (and prints nothing) when all packages are installed already.
set -euo pipefail

packages=(
  # Compilers and build tools
  g++ cmake ninja-build pkg-config
  # Qt 6 Widgets, OpenGL and OpenGLWidgets, Qt Test (qt6-base-dev), the QOpenGL* classes
  # (libqt6opengl6-dev) and the OpenGL headers
  qt6-base-dev libqt6opengl6-dev libgl-dev
  # Mesa's software OpenGL, a font for widget text, and a virtual X display for the GUI tests
  libgl1-mesa-dri libglx-mesa0 fonts-dejavu-core xvfb xauth
  # Key presses and mouse clicks for the end-to-end tests of the program, the window properties
  # they read (xprop, xwininfo), and the window manager they also run under
  xdotool x11-utils openbox
  # Tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # The fuzz targets and the clang build: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # The checks of the code's form: formatting and the static checks
  clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "installed" ]]; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps.sh: installing missing packages: ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps.sh: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps.sh: not root and sudo is not available; as root, run:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -q; then
  echo "install-deps.sh: 'apt-get update' failed; cannot install: ${missing[*]}" >&2
  exit 1
fi
if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"; then
  echo "install-deps.sh: 'apt-get install' failed; cannot install: ${missing[*]}" >&2
  exit 1
fi

still=()
for p in "${missing[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || still+=("$p")
done
if [[ ${#still[@]} -ne 0 ]]; then
  echo "install-deps.sh: still not installed after apt-get: ${still[*]}" >&2
  exit 1
fi
echo "install-deps.sh: all packages installed"
