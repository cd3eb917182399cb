#!/usr/bin/env bash
# Converts every file of a corpus folder with a given tarnbeck-cli, in several
# output forms and with the exports, one file a call, then each folder of the
# corpus in one call (what one file leaves behind meets the next), and keeps
# the outputs, messages and exit statuses (dates and build stamps masked)
# under OUTDIR, so two builds can be compared byte for byte:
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
  "trans:trans" "abs:abs" "csv:csv keep=1" "htm:htm" "range:from=1 to=1000 keep=3"
  "numbers:keep=5 intfactor=33.3 intoffset=12.5 intmin=0.25 nofixintegral"
  "sets:ntuple=I block=2 X,Y")

# Copies what a run wrote into new/ for base (the output and the exports
# named after it), dates, stamps and the scratch folder masked.
keep() {
  local dir=$1 base=$2 dest=$3 run=$4
  for w in "$dir/new/$base" "$dir/new/${base%.*}".*; do
    [ -f "$w" ] || continue
    sed -e 's/^\(##JCAMPDX= .* version [^ ]*\).*/\1/' \
      -e 's/^\$\$ created by TARNBECK .*/$$ created by TARNBECK (date)/' \
      -e "s#$run#RUN#g" "$w" >"$dest.new.$(basename "$w")"
  done
}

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
    keep "$dir" "$base" "$dest" "$work/run/$name"
    sed -e "s#$work/run/$name#RUN#g" "$dir/$base.err" >"$dest.err"
    echo "$status" >"$dest.status"
  done
done

# Every folder of the corpus in one call, in a few forms.
batches=("batch-default:" "batch-numbers:keep=5 from=0 to=400 nointegral" "batch-csv:csv XYY keep=1")
find "$corpus" -mindepth 1 -type d | sort | while read -r d; do
  rel=${d#"$corpus"/}
  for form in "${batches[@]}"; do
    name=${form%%:*}
    params=${form#*:}
    dir="$work/run/$name/$rel"
    mkdir -p "$dir"
    find "$d" -maxdepth 1 -type f \( -iname '*.jdx' -o -iname '*.dx' -o -iname '*.jcm' \
      -o -iname '*.jcamp' \) -exec cp {} "$dir/" \;
    # The corpus is read-only: one form takes copies of its own, which the
    # line-end repair rewrites in place.
    [ "$name" = batch-csv ] && chmod u+w "$dir"/*
    status=0
    # shellcheck disable=SC2086
    (cd "$dir" && "$cli" $(cd "$dir" && ls | sort) noauto $params </dev/null \
      >"$dir/batch.out" 2>"$dir/batch.err") || status=$?
    dest="$out/$name/$rel"
    mkdir -p "$dest"
    for f in "$dir"/*; do
      [ -f "$f" ] || continue
      case $f in *.out | *.err) continue ;; esac
      keep "$dir" "$(basename "$f")" "$dest/$(basename "$f")" "$work/run/$name"
    done
    sed -e "s#$work/run/$name#RUN#g" "$dir/batch.err" >"$dest/batch.err"
    sed -e "s#$work/run/$name#RUN#g" "$dir/batch.out" >"$dest/batch.out"
    echo "$status" >"$dest/batch.status"
  done
done
echo "outputs in $out"
