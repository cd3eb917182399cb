#!/usr/bin/env bash
# Converts every JCAMP-DX file under a folder into the mirrored path under
# another, with tarnbeck-cli run by GNU Parallel.
#
#   scripts/convert-tree.sh [OPTIONS] SRC DEST [PARAMS...] [-- PARALLEL-OPTIONS...]
#   scripts/convert-tree.sh --check [OPTIONS] SRC [-- PARALLEL-OPTIONS...]
#
# SRC/a/b/x.jdx becomes DEST/a/b/x.jdx, converted with
#   tarnbeck-cli SRC/a/b/x.jdx outfile=DEST/a/b/x.jdx noauto verify PARAMS... </dev/null
# Files are those named *.jdx, *.dx, *.jcm or *.jcamp in any case. PARAMS are
# the program's parameters and keywords (keep=1, XYY, nointegral, ...). Each
# output is verified (read back and compared with what was meant) before it is
# put in place; --no-verify leaves that out.
#
# --check checks every file under SRC instead (tarnbeck-cli FILE check: nothing
# is written) and prints one report on standard output: the finding lines of
# every file ("<path>:<line>: <error|warning>: <text> [<rule>]", paths as SRC
# was given), then a table of the files by their numbers of errors and
# warnings. Exit status 0 when no file has an error, 1 when one has.
#
# Resumable: a file counts as done when its output exists, is not older than
# the input and its last conversion did not fail, so a second run converts only
# what is missing, changed or failed. The job log of GNU Parallel is appended to
# DEST/convert-tree.joblog (one per slice, see --slice); the messages of a failed
# file are kept in DEST/.convert-tree/failed/<its path>.txt until it converts.
#
# Options:
#   --cli PATH     the tarnbeck-cli to run (default: $TARNBECK_CLI, else tarnbeck-cli
#                  on PATH, else build/tarnbeck-cli of this checkout); with several
#                  machines it must exist at that path on each of them
#   -j N           jobs at once (default: one per core, on every machine)
#   --slice K/N    only the files K, K+N, K+2N, ... (from 0) of the sorted list:
#                  one slice for each task of a Slurm job array
#   --files LIST   only the files named in LIST, one a line, relative to SRC
#   --force        convert every file again
#   --list         print the files that would be converted, relative to SRC, and stop
#   --no-verify    do not read the outputs back before they are put in place
#   --check        check the files of SRC and report, convert nothing (see above)
#
# Options of GNU Parallel itself follow "--" or come in PARALLEL_OPTS, for example
#   scripts/convert-tree.sh /archive /converted keep=1 -- --sshloginfile hosts
# (the machines must see SRC and DEST at the same paths, and the script too).
#
# Exit status: 0 when every file converted, 1 when any failed, 2 for a usage
# error. Note that tarnbeck-cli repairs the line ends of an input whose lines do
# not end with CR LF in place (a read-only input is repaired in a private copy).
set -euo pipefail

# outfile= is a word of the program's parameter text, and a value ends at the
# first blank, tab or line end: an output path holding one would be cut there.
# Such paths are written through a neutral name in a private folder and then
# moved into place. (Keywords and keys inside a path are no words of their own
# and switch nothing on.)
unsafe_outpath() {
  case $1 in *[[:space:]]*) return 0 ;; esac
  return 1
}

# --- one job: runs on whichever machine GNU Parallel chose --------------------
# Every process started here costs more than the conversion of a small file,
# so the job sticks to shell built-ins where it can.
if [ "${1:-}" = "--job" ]; then
  shift
  cli=$1 src=$2 dest=$3 rel=$4
  shift 4
  in="$src/$rel" out="$dest/$rel"
  failed="$dest/.convert-tree/failed/$rel.txt"
  [ -d "${out%/*}" ] || mkdir -p "${out%/*}"
  # The program appends its batch log to the current folder and makes its own
  # private temporary folder: both go into a scratch folder of this job.
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/convert-tree.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  cd "$scratch"
  target=$out
  if unsafe_outpath "$out"; then
    target="$scratch/${out##*/}"
    unsafe_outpath "$target" && target="$scratch/o.${out##*.}"
    if unsafe_outpath "$target"; then
      echo "$rel: the output path and the scratch folder $scratch both hold a blank," \
        "at which the program would cut the outfile= value" >messages
      target=""
    fi
  fi
  # Checking a small file converts it once for a preview, which makes the
  # folder new/ beside the input although outfile= names another place: that
  # folder is taken away again when this job made it and it stayed empty.
  newdir="${in%/*}/new"
  hadnew=0
  [ -e "$newdir" ] && hadnew=1
  status=0
  if [ -n "$target" ]; then
    TMPDIR=$scratch "$cli" "$in" "outfile=$target" noauto "$@" </dev/null >/dev/null \
      2>messages || status=$?
    if [ "$target" != "$out" ] && [ -f "$target" ]; then
      cp "$target" "$out.convert-tree.$$" && mv -f "$out.convert-tree.$$" "$out"
    fi
  else
    status=1
  fi
  if [ "$hadnew" = 0 ] && [ -d "$newdir" ]; then rmdir "$newdir" 2>/dev/null || true; fi
  if [ "$status" -eq 0 ]; then
    [ ! -e "$failed" ] || rm -f "$failed"
  else
    mkdir -p "${failed%/*}"
    { echo "exit status $status"; cat messages; } >"$failed"
    echo "FAILED $rel (exit status $status):" >&2
    sed 's/^/  /' messages >&2
  fi
  exit "$status"
fi

# --- one check job: the findings and the summary of one file -----------------
# The program runs in an empty folder of its own, on the file's full path,
# so that nothing in the current folder can be taken for an argument; the
# report names the file as SRC was given.
if [ "${1:-}" = "--check-job" ]; then
  cli=$2 work=$3 src=$4 shown=$5 rel=$6 seq=$7
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/convert-tree.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  cd "$scratch"
  status=0
  "$cli" "$src/$rel" check noauto </dev/null >"$work/$seq.out" 2>"$work/$seq.err" || status=$?
  for f in "$work/$seq.out" "$work/$seq.err"; do
    while IFS= read -r line; do
      case $line in "$src/$rel"*) line="$shown/$rel${line#"$src/$rel"}" ;; esac
      printf '%s\n' "$line"
    done <"$f" >"$f.shown"
    mv "$f.shown" "$f"
  done
  echo "$status" >"$work/$seq.status"
  exit 0
fi

self=$(realpath "$0")

# The comment at the top of this file.
usage() {
  if [ "${1:-2}" = 0 ]; then
    awk 'NR > 1 && /^set -euo pipefail/ { exit } NR > 1' "$self" | sed 's/^# \{0,1\}//'
  else
    awk 'NR > 1 && /^set -euo pipefail/ { exit } NR > 1' "$self" | sed 's/^# \{0,1\}//' >&2
  fi
  exit "${1:-2}"
}

# --- options --------------------------------------------------------------
cli=${TARNBECK_CLI:-}
jobs=""
slice=""
files=""
force=0
listonly=0
verify=1
checkonly=0
while [ $# -gt 0 ]; do
  case $1 in
    --no-verify) verify=0; shift ;;
    --check) checkonly=1; shift ;;
    --cli) cli=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --slice) slice=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --force) force=1; shift ;;
    --list) listonly=1; shift ;;
    -h | --help) usage 0 ;;
    --) break ;;
    -*) echo "convert-tree.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
if [ "$checkonly" = 1 ]; then
  [ $# -ge 1 ] || usage
  [ "${2:-}" = "" ] || [ "$2" = "--" ] || usage
  srcarg=$1
  shift
  [ "${1:-}" = "--" ] && shift
  set -- "$srcarg" "$srcarg" -- "$@"
else
  [ $# -ge 2 ] || usage
fi
[ -d "$1" ] || { echo "convert-tree.sh: $1 is not a folder" >&2; exit 2; }
srcarg=${1%/}
src=$(realpath "$1")
dest=$(realpath -m "$2")
shift 2
params=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  params+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift
paropts=("$@")
if [ -n "${PARALLEL_OPTS:-}" ]; then
  read -r -a extra <<<"$PARALLEL_OPTS"
  paropts=("${extra[@]}" "${paropts[@]}")
fi
[ "$verify" = 1 ] && params+=(verify)
if [ "$checkonly" = 0 ]; then
  case $dest/ in "$src"/*)
    echo "convert-tree.sh: DEST must not lie inside SRC" >&2
    exit 2
    ;;
  esac
fi

if [ -z "$cli" ]; then
  cli=$(command -v tarnbeck-cli || true)
  [ -n "$cli" ] || cli="$(dirname "$self")/../build/tarnbeck-cli"
fi
cli=$(realpath -m "$cli")
[ -x "$cli" ] || { echo "convert-tree.sh: $cli is not an executable" >&2; exit 2; }

slicek=0 slicen=1
if [ -n "$slice" ]; then
  if ! [[ $slice =~ ^([0-9]+)/([1-9][0-9]*)$ ]] || [ "${BASH_REMATCH[1]}" -ge "${BASH_REMATCH[2]}" ]; then
    echo "convert-tree.sh: --slice wants K/N with 0 <= K < N, not $slice" >&2
    exit 2
  fi
  slicek=${BASH_REMATCH[1]} slicen=${BASH_REMATCH[2]}
fi

if [ "$listonly" = 0 ] && ! command -v parallel >/dev/null; then
  echo "convert-tree.sh: GNU Parallel is not installed (Debian package \"parallel\";" \
    "scripts/install-deps.sh installs it)" >&2
  exit 2
fi

# --- what to convert ------------------------------------------------------
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every input, relative to SRC, NUL-separated and sorted, so that the slices of
# a job array are the same whatever each task finds done.
if [ -n "$files" ]; then
  tr '\n' '\0' <"$files" | while IFS= read -r -d '' f; do
    [ -n "$f" ] && printf '%s\0' "${f#"$src"/}"
  done
else
  (cd "$src" && find . -type f \( -iname '*.jdx' -o -iname '*.dx' -o -iname '*.jcm' \
    -o -iname '*.jcamp' \) -print0) | while IFS= read -r -d '' f; do printf '%s\0' "${f#./}"; done
fi | LC_ALL=C sort -z -u >"$work/all"

if [ "$checkonly" = 1 ]; then
  # Every file, in the sorted order, as SRC was given.
  count=$(tr -cd '\0' <"$work/all" | wc -c)
  echo "convert-tree: checking $count files under $srcarg" >&2
  mkdir -p "$work/check"
  jobopt=()
  [ -n "$jobs" ] && jobopt=(-j "$jobs")
  parallel --will-cite --null --quote "${jobopt[@]}" "${paropts[@]}" \
    "$self" --check-job "$cli" "$work/check" "$src" "$srcarg" {} {#} :::: "$work/all" || true
  # The report: the findings of every file, then the table.
  seq=0 witherrors=0 withwarnings=0
  : >"$work/table"
  while IFS= read -r -d '' rel; do
    seq=$((seq + 1))
    file="$srcarg/$rel"
    cat "$work/check/$seq.out" 2>/dev/null || true
    errors=1 warnings=0
    summary=$(grep -F -- "$file: " "$work/check/$seq.err" 2>/dev/null | tail -n 1 || true)
    if [[ $summary =~ :\ no\ errors\ or\ warnings$ ]]; then
      errors=0
    elif [[ $summary =~ :\ ([0-9]+)\ errors?,\ ([0-9]+)\ warnings?$ ]]; then
      errors=${BASH_REMATCH[1]} warnings=${BASH_REMATCH[2]}
    else
      # No summary: the file could not be checked; its messages say why.
      sed "s|^|$file:0: error: |" "$work/check/$seq.err" 2>/dev/null || true
    fi
    [ "$errors" -gt 0 ] && witherrors=$((witherrors + 1))
    [ "$errors" -eq 0 ] && [ "$warnings" -gt 0 ] && withwarnings=$((withwarnings + 1))
    printf '%s\t%s\t%s\n' "$errors" "$warnings" "$file" >>"$work/table"
  done <"$work/all"
  echo
  printf '%8s %8s  %s\n' errors warnings file
  LC_ALL=C sort -t "$(printf '\t')" -k1,1nr -k2,2nr -k3,3 "$work/table" |
    while IFS=$'\t' read -r e w f; do printf '%8s %8s  %s\n' "$e" "$w" "$f"; done
  echo "$seq files checked: $witherrors with errors, $withwarnings with warnings only," \
    "$((seq - witherrors - withwarnings)) without findings."
  [ "$witherrors" -eq 0 ]
  exit $?
fi

total=0 done=0
: >"$work/todo"
while IFS= read -r -d '' rel; do
  i=$total
  total=$((total + 1))
  [ $((i % slicen)) -eq "$slicek" ] || continue
  out="$dest/$rel"
  if [ "$force" = 0 ] && [ -f "$out" ] && ! [ "$src/$rel" -nt "$out" ] &&
    ! [ -e "$dest/.convert-tree/failed/$rel.txt" ]; then
    done=$((done + 1))
    continue
  fi
  printf '%s\0' "$rel" >>"$work/todo"
done <"$work/all"
todo=$(tr -cd '\0' <"$work/todo" | wc -c)

if [ "$listonly" = 1 ]; then
  tr '\0' '\n' <"$work/todo"
  exit 0
fi

mkdir -p "$dest"
joblog="$dest/convert-tree.joblog"
[ "$slicen" -gt 1 ] && joblog="$dest/convert-tree.slice-$slicek-of-$slicen.joblog"
echo "convert-tree: $todo to convert, $done already done (of $total under $src)" >&2
[ "$todo" -gt 0 ] || exit 0

jobopt=()
[ -n "$jobs" ] && jobopt=(-j "$jobs")
status=0
parallel --will-cite --null --quote --joblog "+$joblog" "${jobopt[@]}" "${paropts[@]}" \
  "$self" --job "$cli" "$src" "$dest" {} "${params[@]}" :::: "$work/todo" || status=$?
if [ "$status" -ne 0 ]; then
  if [ "$status" -le 101 ]; then
    [ "$status" -eq 101 ] && status="more than 100"
    echo "convert-tree: $status of $todo failed; see $dest/.convert-tree/failed/" >&2
  else
    echo "convert-tree: GNU Parallel stopped with status $status" >&2
  fi
  exit 1
fi
echo "convert-tree: $todo converted" >&2
