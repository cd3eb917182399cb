#!/usr/bin/env bash
# Converts every file of a corpus folder with a given tarnbeck-cli, in several
# output forms, and keeps the outputs (dates and build stamps masked) under
# OUTDIR, so two builds can be compared byte for byte:
#
#   scripts/corpus-snapshot.sh build-old/tarnbeck-cli /tmp/old
#   scripts/corpus-snapshot.sh build/tarnbeck-cli /tmp/new
#   diff -r /tmp/old /tmp/new
#
# CORPUS defaults to ../shared/corpus. The inputs are copied into a scratch
# folder first: the conversion writes new/ beside its input and repairs line
# ends in place.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 TARNBECK-CLI OUTDIR" >&2
  exit 2
fi
cli=$(realpath "$1")
out=$(realpath -m "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${CORPUS:-$root/../shared/corpus}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/config" "$work/state" "$work/tmp"
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state TMPDIR=$work/tmp

# name of a form -> its parameters
forms=("difdup:keep=1" "default:" "xyy:XYY keep=1" "xy:X,Y keep=1" "compound:compound keep=1"
  "trans:trans" "abs:abs")

find "$corpus" -type f \( -iname '*.jdx' -o -iname '*.dx' -o -iname '*.jcm' -o -iname '*.jcamp' \) |
  sort | while read -r f; do
  rel=${f#"$corpus"/}
  for form in "${forms[@]}"; do
    name=${form%%:*}
    params=${form#*:}
    dir="$work/run/$name/$(dirname "$rel")"
    mkdir -p "$dir"
    cp "$f" "$dir/"
    base=$(basename "$f")
    # shellcheck disable=SC2086
    status=0
    (cd "$dir" && "$cli" "$base" noauto $params </dev/null >/dev/null 2>"$dir/$base.err") ||
      status=$?
    dest="$out/$name/$rel"
    mkdir -p "$(dirname "$dest")"
    if [ -f "$dir/new/$base" ]; then
      sed -e 's/^\(##JCAMPDX= .* version [^ ]*\).*/\1/' \
        -e 's/^\$\$ created by TARNBECK .*/$$ created by TARNBECK (date)/' \
        -e "s#$work/run/$name#RUN#g" "$dir/new/$base" >"$dest"
    fi
    sed -e "s#$work/run/$name#RUN#g" "$dir/$base.err" >"$dest.err"
    echo "$status" >"$dest.status"
  done
done
echo "outputs in $out"
