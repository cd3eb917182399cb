#!/usr/bin/env bash
# Builds the programs and makes the two pictures of the README from the
# bundled example:
#   docs/screenshot.png  the desktop window after converting it, under a
#                        virtual display (xvfb-run, Debian package xvfb);
#   docs/page.png        the HTML page of the conversion ("htm") as headless
#                        Chromium shows it (Debian package chromium).
#
# The window takes the picture of itself: with TARNBECK_SCREENSHOT set it
# answers its boxes with OK, and once the start-up with its batch run is over
# it saves its own image and ends.
#
# The example is converted in a fixed folder, /tmp/tarnbeck-screenshot, so
# the pictures show the same path on every run and change only when the
# program does. The folder is made afresh (mkdir fails rather than write into
# a folder someone else made) and removed at the end. The dates written into
# the converted file, which the page shows, are set to one fixed date.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

for tool in xvfb-run chromium; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot.sh: $tool is missing (Debian: apt-get install xvfb chromium)" >&2
    exit 1
  fi
done

[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"${JOBS:-$(nproc)}" --target tarnbeck tarnbeck-cli

example=""
for f in examples/*.jdx examples/*.dx; do
  if [ -f "$f" ]; then example=$f; break; fi
done
if [ -z "$example" ]; then
  echo "screenshot.sh: no example in examples/" >&2
  exit 1
fi
name=$(basename "$example")
stem=${name%%.*}

# A stable place with fresh per-user folders, so that neither the example
# folder nor the user's own defaults and log are touched.
work=/tmp/tarnbeck-screenshot
rm -rf "$work"
mkdir -m 700 "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/spectra" "$work/config" "$work/state" "$work/runtime" "$work/tmp" "$work/browser"
chmod 700 "$work/runtime"
cp "$example" "$work/spectra/"
mkdir -p docs
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
export TMPDIR="$work/tmp"

cd "$work/spectra"
TARNBECK_SCREENSHOT="$root/docs/screenshot.png" \
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  "$root/build/tarnbeck" "$name" noauto
echo "saved docs/screenshot.png"

# The page: the file list confirmed, the original not included.
printf 'y\nn\n' | "$root/build/tarnbeck-cli" "$name" noauto htm >/dev/null 2>&1
sed -i -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/2002-10-03 12:00:00/g' \
  "new/$name"
HOME="$work/browser" timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic \
  --no-first-run --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/browser/profile" --hide-scrollbars --window-size=760,780 \
  --screenshot="$root/docs/page.png" "file://$work/spectra/new/$stem.htm" >/dev/null 2>&1
echo "saved docs/page.png"
