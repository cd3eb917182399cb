#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds the example program of
# examples/api against it twice, once through find_package(Tarnbeck) and once
# through pkg-config; both must read the bundled example and convert it to
# the bytes tarnbeck-cli writes.
#   install-test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$src/examples/api" -B "$work/example" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/example" >/dev/null
libdir=$(dirname "$(find "$work/prefix" -name 'libtarnbeck.so' | head -1)")
PKG_CONFIG_PATH=$libdir/pkgconfig g++ -o "$work/spectruminfo-pc" "$src/examples/api/spectruminfo.cpp" \
  $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs tarnbeck) -Wl,-rpath,"$libdir"

# Dates, build stamps and the folder of each run differ; the rest must not.
mask() { sed -e 's/^\(##JCAMPDX= .* version [^ ]*\).*/\1/' -e 's/^\$\$ created by TARNBECK .*/$$ created/' \
  -e "s|$1|RUN|g" "$2"; }
status=0
for how in example example-pc cli; do
  mkdir -p "$work/$how"
  cp "$src/examples/h1-sample.jdx" "$work/$how/"
  case $how in
  example) prog=("$work/example/spectruminfo") ;;
  example-pc) prog=("$work/spectruminfo-pc") ;;
  cli) prog=("$work/prefix/bin/tarnbeck-cli") ;;
  esac
  (cd "$work/$how" && "${prog[@]}" h1-sample.jdx keep=1 XYY noauto </dev/null >out.txt 2>err.txt) || {
    echo "FAIL: $how exited with $?"; cat "$work/$how/err.txt"; status=1; }
  mask "$work/$how" "$work/$how/new/h1-sample.jdx" >"$work/$how.masked"
done
grep -q "1024 points" "$work/example/out.txt" || { echo "FAIL: the example read no 1024 points"; cat "$work/example/out.txt"; status=1; }
grep -q "/new/h1-sample.jdx" "$work/example/out.txt" || { echo "FAIL: the example names no output"; status=1; }
for how in example example-pc; do
  if ! cmp -s "$work/$how.masked" "$work/cli.masked"; then
    echo "FAIL: $how wrote other bytes than tarnbeck-cli"
    diff "$work/$how.masked" "$work/cli.masked" | head -20
    status=1
  fi
done
[ $status -eq 0 ] && echo "installed library: find_package and pkg-config builds convert as tarnbeck-cli does"
exit $status
