#!/usr/bin/env bash
# Builds the program, converts the bundled example in the desktop window
# under a virtual display (xvfb), and saves the window as docs/screenshot.png.
#
# The window takes the picture of itself: with TARNBECK_SCREENSHOT set it
# answers its boxes with OK, and once the start-up with its batch run is over
# it saves its own image and ends. Needs xvfb-run (Debian package xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! command -v xvfb-run >/dev/null; then
  echo "screenshot.sh: xvfb-run is missing (Debian: apt-get install xvfb)" >&2
  exit 1
fi

[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"${JOBS:-$(nproc)}" --target tarnbeck

example=""
for f in examples/*.jdx examples/*.dx; do
  if [ -f "$f" ]; then example=$f; break; fi
done
if [ -z "$example" ]; then
  echo "screenshot.sh: no example in examples/" >&2
  exit 1
fi

# Work on a copy, with fresh per-user folders, so that neither the example
# folder nor the user's own defaults and log are touched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/examples" "$work/config" "$work/state" "$work/runtime"
chmod 700 "$work/runtime"
cp "$example" "$work/examples/"
mkdir -p docs

cd "$work/examples"
TARNBECK_SCREENSHOT="$root/docs/screenshot.png" \
  XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" \
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  "$root/build/tarnbeck" "$(basename "$example")" noauto
echo "saved docs/screenshot.png"
