#!/usr/bin/env bash
# End-to-end benchmark of tarnbeck-cli: generates its inputs with the project's
# own encoder (bench/makeinputs), times the console program on them together
# with two references (wc -l and the parse of the npm package jcampconverter),
# and prints a Markdown table of medians (and minima) and the ratios that matter.
#
#   bench/e2e.sh [--quick] [--runs N] [--build DIR] [--work DIR] [--no-peer|--peer]
#
#   --quick     tiny inputs, one run, no peer: a smoke test that finishes in seconds
#   --runs N    runs of every case (default 3; the rounds are interleaved)
#   --build DIR build folder holding tarnbeck-cli and bench/makeinputs (default build)
#   --work DIR  scratch folder for inputs, outputs and the private folders of the
#               program (default BUILD/e2e-full, BUILD/e2e-quick with --quick);
#               inputs are kept there between runs
#   --no-peer   skip the jcampconverter references (10.0.2 and the newest, 12.5.3);
#               --peer runs them in --quick too
#   --table-only  print the table of the last run in the work folder again
#
# Every CPU figure is user+sys of the whole process from /usr/bin/time (GNU
# time, Debian package "time"), except the peer's parse, which is timed inside
# node around the convert() call alone (see bench/peer-parse.cjs).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

quick=0
tableonly=0
runs=""
build="$root/build"
work=""
peer=""
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --runs) runs=$2; shift ;;
    --build) build=$(realpath -m "$2"); shift ;;
    --work) work=$(realpath -m "$2"); shift ;;
    --peer) peer=1 ;;
    --no-peer) peer=0 ;;
    --table-only) tableonly=1 ;;
    -h | --help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "e2e.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

if [ "$quick" = 1 ]; then
  : "${runs:=1}" "${peer:=0}"
  big=65536 base=16384 irpoints=16384 smallcount=10 smallpoints=4096
else
  : "${runs:=3}" "${peer:=1}"
  big=8388608 base=2097152 irpoints=2097152 smallcount=200 smallpoints=32768
fi
: "${work:=$build/e2e-$([ "$quick" = 1 ] && echo quick || echo full)}"
# The reference reader in two releases, each in its own folder under
# bench/peer/: the one the first tables were measured with, and the newest.
peerversion=10.0.2
newpeerversion=12.5.3
peerdirof() { echo "$here/peer/$1"; }
peerdir=$(peerdirof "$peerversion")
newpeer=0

cli="$build/tarnbeck-cli"
gen="$build/bench/makeinputs"
if [ -f "$build/build.ninja" ] || [ -f "$build/Makefile" ]; then
  cmake --build "$build" --target tarnbeck-cli makeinputs >/dev/null
fi
for f in "$cli" "$gen"; do
  if [ ! -x "$f" ]; then
    echo "e2e.sh: $f is missing; build it first: ./scripts/build.sh tarnbeck-cli makeinputs" >&2
    exit 1
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "e2e.sh: /usr/bin/time is missing (Debian package \"time\")" >&2
  exit 1
fi

in="$work/inputs"
mkdir -p "$in" "$work/run" "$work/tmp" "$work/config" "$work/state"
# The program's private temporary folder, its defaults and its log stay in the
# scratch folder; the (empty) config folder means built-in defaults.
export TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"

# --- inputs ---------------------------------------------------------------
# Regenerated when the generator or a size changed, kept otherwise.
stamp="$(sha1sum <"$gen" | cut -c1-12) $big $base $irpoints $smallcount $smallpoints"
if [ "$tableonly" = 0 ] && [ "$(cat "$in/stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "generating inputs in $in ..." >&2
  rm -rf "$in"
  mkdir -p "$in"
  "$gen" nmr "$big" 1 "$in/nmr.jdx"
  "$gen" nmrxyy "$big" 1 "$in/nmr-xyy.jdx"
  "$gen" ir "$irpoints" 7 "$in/ir.jdx"
  "$gen" nmr "$base" 1 "$in/nmr-1x.jdx"
  "$gen" nmr $((base * 16)) 1 "$in/nmr-16x.jdx"
  "$gen" smalls "$smallcount" "$smallpoints" "$in/small"
  echo "$stamp" >"$in/stamp"
fi
# The 4x size of the growth series is the large file itself (same generator,
# size and seed).
[ $((base * 4)) -eq "$big" ] || { echo "e2e.sh: sizes out of step" >&2; exit 1; }
smallfiles=("$in"/small/small-*.jdx)

# --- the peer's parser ----------------------------------------------------
if [ "$peer" = 1 ] && [ "$tableonly" = 0 ]; then
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "e2e.sh: node/npm not found: the peer rows are left out" >&2
    peer=0
  else
    # installpeer VERSION: installs that release into its folder unless it is
    # there; fails when npm cannot get it.
    installpeer() {
      local dir installed
      dir=$(peerdirof "$1")
      installed=$(node -p "require('$dir/node_modules/jcampconverter/package.json').version" \
        2>/dev/null || true)
      [ "$installed" = "$1" ] && return 0
      echo "installing jcampconverter@$1 into $dir ..." >&2
      mkdir -p "$dir"
      npm install --prefix "$dir" --no-audit --no-fund --loglevel=error "jcampconverter@$1" >&2
    }
    installpeer "$peerversion"
    # The newest release is timed where npm can get it; without it its rows
    # are left out.
    if installpeer "$newpeerversion"; then
      newpeer=1
    else
      echo "e2e.sh: jcampconverter@$newpeerversion could not be installed: its rows are left out" >&2
    fi
    nodeversion=$(node --version)
    case $nodeversion in
      v20.*) ;;
      *) echo "e2e.sh: note: node $nodeversion, the reference figures were taken with node 20" >&2 ;;
    esac
  fi
fi

# --- timing ---------------------------------------------------------------
results="$work/results.txt"
tf="$work/time.out"

# timed CASE COMMAND...: runs the command in the run folder with standard input
# from /dev/null and appends "CASE wall cpu rss_kib" to the results; stops the
# benchmark when the command fails.
timed() {
  local name=$1
  shift
  if ! (cd "$work/run" && /usr/bin/time -f '%e %U %S %M' -o "$tf" "$@" \
    </dev/null >"$work/last.out" 2>"$work/last.err"); then
    echo "e2e.sh: case $name failed: $*" >&2
    tail -n 20 "$work/last.err" >&2
    exit 1
  fi
  local wall user sys rss
  read -r wall user sys rss < <(tail -n 1 "$tf")
  echo "$name $wall $(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }') $rss" \
    >>"$results"
}

# The console program as a script runs it: no autoconvert.txt, no terminal.
convert() {
  local name=$1
  shift
  rm -f "$work/run/tarnbeck.log"
  timed "$name" "$cli" "$@" noauto
}

# wc -l is too quick for the 10 ms steps of GNU time: the shell's own timer
# over several calls, divided.
timewc() {
  local reps=20 t
  t=$( { TIMEFORMAT='%3R %3U %3S'; time { for ((i = 0; i < reps; i++)); do
    wc -l "$in/nmr.jdx" >/dev/null; done; }; } 2>&1)
  awk -v r=$reps -v t="$t" 'BEGIN { split(t, a, " ");
    printf "wc %.4f %.4f -\n", a[1] / r, (a[2] + a[3]) / r }' >>"$results"
}

# The peer: the convert() call alone, timed inside node, and the whole node
# process (start, read, parse) with its peak memory.
timepeer() {
  local name=$1 file=$2 dir=${3:-$peerdir} line
  timed "$name-node" node "$here/peer-parse.cjs" "$dir" "$file"
  line=$(cat "$work/last.out")
  case $line in
    *"points=$big"*) ;;
    *) echo "e2e.sh: the peer did not read every point: $line" >&2; exit 1 ;;
  esac
  awk -v n="$name" -v l="$line" 'BEGIN { split(l, kv, " ");
    for (i in kv) { split(kv[i], p, "="); v[p[1]] = p[2] }
    printf "%s %s %s -\n", n, v["parse_wall"], v["parse_cpu"] }' >>"$results"
}

run_rounds() {
  : >"$results"
  local round
  for ((round = 1; round <= runs; round++)); do
    echo "round $round of $runs ..." >&2
    convert difdup "$in/nmr.jdx" keep=1 nointegral
    convert integral "$in/nmr.jdx" keep=1
    convert keep2 "$in/nmr.jdx" keep=2 nointegral
    convert xyyout "$in/nmr.jdx" keep=1 nointegral XYY
    convert xyout "$in/nmr.jdx" keep=1 nointegral X,Y
    convert verify "$in/nmr.jdx" keep=1 nointegral verify
    convert verifyintegral "$in/nmr.jdx" keep=1 verify
    convert verifyxyy "$in/nmr.jdx" keep=1 nointegral XYY verify
    convert xyyin "$in/nmr-xyy.jdx" keep=1 nointegral
    convert ir "$in/ir.jdx"
    convert small "${smallfiles[@]}" keep=1 nointegral
    convert smalldefault "${smallfiles[@]}"
    convert grow1 "$in/nmr-1x.jdx" keep=1 nointegral
    convert grow16 "$in/nmr-16x.jdx" keep=1 nointegral
    timewc
    if [ "$peer" = 1 ]; then
      timepeer peer "$in/nmr.jdx"
      timepeer peerxyy "$in/nmr-xyy.jdx"
      if [ "$newpeer" = 1 ]; then
        timepeer peernew "$in/nmr.jdx" "$(peerdirof "$newpeerversion")"
      fi
    fi
  done
}

if [ "$tableonly" = 1 ]; then
  [ -s "$results" ] || { echo "e2e.sh: no results in $work" >&2; exit 1; }
  runs=$(grep -c '^difdup ' "$results")
  grep -q '^peer ' "$results" && peer=1 || peer=0
  grep -q '^peernew ' "$results" && newpeer=1 || newpeer=0
  read -r elapsed load <"$work/meta"
else
  started=$(date +%s)
  run_rounds
  elapsed=$(($(date +%s) - started))
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  echo "$elapsed $load" >"$work/meta"
fi

# --- the table ------------------------------------------------------------
size() { stat -c %s "$1"; }
smallbytes=$(cat "${smallfiles[@]}" | wc -c)
{
  echo "difdup $(size "$in/nmr.jdx") DIFDUP in, DIFDUP out, keep=1 nointegral"
  echo "integral $(size "$in/nmr.jdx") DIFDUP in, DIFDUP out, keep=1 (integral)"
  echo "keep2 $(size "$in/nmr.jdx") DIFDUP in, DIFDUP out, keep=2 nointegral"
  echo "xyyout $(size "$in/nmr.jdx") DIFDUP in, XYY out, keep=1 nointegral"
  echo "xyout $(size "$in/nmr.jdx") DIFDUP in, X,Y out, keep=1 nointegral"
  echo "verify $(size "$in/nmr.jdx") DIFDUP in, DIFDUP out, keep=1 nointegral verify"
  echo "verifyintegral $(size "$in/nmr.jdx") DIFDUP in, DIFDUP out, keep=1 verify (integral)"
  echo "verifyxyy $(size "$in/nmr.jdx") DIFDUP in, XYY out, keep=1 nointegral verify"
  echo "xyyin $(size "$in/nmr-xyy.jdx") XYY in, DIFDUP out, keep=1 nointegral"
  echo "ir $(size "$in/ir.jdx") IR transmittance, defaults"
  echo "small $smallbytes $smallcount small files, one call, keep=1 nointegral"
  echo "smalldefault $smallbytes $smallcount small files, one call, defaults"
  echo "grow1 $(size "$in/nmr-1x.jdx") growth 1x: $base points, keep=1 nointegral"
  echo "difdup4 $(size "$in/nmr.jdx") growth 4x: the large file (row 1)"
  echo "grow16 $(size "$in/nmr-16x.jdx") growth 16x: $((base * 16)) points, keep=1 nointegral"
  echo "wc $(size "$in/nmr.jdx") wc -l on the large file"
  if [ "$peer" = 1 ]; then
    echo "peer $(size "$in/nmr.jdx") jcampconverter $peerversion convert() of the large file"
    echo "peer-node $(size "$in/nmr.jdx") the same, whole node process"
    echo "peerxyy $(size "$in/nmr-xyy.jdx") jcampconverter convert() of the XYY file"
    echo "peerxyy-node $(size "$in/nmr-xyy.jdx") the same, whole node process"
  fi
  if [ "$newpeer" = 1 ]; then
    echo "peernew $(size "$in/nmr.jdx") jcampconverter $newpeerversion convert() of the large file"
    echo "peernew-node $(size "$in/nmr.jdx") the same, whole node process"
  fi
} >"$work/cases.txt"

echo
# The program's code is src/ and the build files; bench/ and scripts/ change no byte of it.
srccommit=$(git -C "$root" log -1 --format=%h -- src cmake 2>/dev/null || echo '?')
echo "tarnbeck-cli of commit $srccommit (last change to src/ or cmake/)," \
  "$(grep -m1 CMAKE_BUILD_TYPE: "$build/CMakeCache.txt" 2>/dev/null | cut -d= -f2 || echo '?')" \
  "build; $runs run(s) a case, medians; $(nproc) cores; load average at the end $load;" \
  "${elapsed}s in all"
echo
awk -v big="$big" -v base="$base" -v smallcount="$smallcount" '
  # Median and minimum of the blank-separated values of a case.
  function sorted(list, a,   n, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n
  }
  function median(list,   n, a) {
    n = sorted(list, a)
    if (n == 0) return ""
    return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function minimum(list,   n, a) { n = sorted(list, a); return n ? a[1] : "" }
  function sec(v) { return v < 0.1 ? sprintf("%.4f", v) : sprintf("%.2f", v) }
  # A ratio row: from the medians, then from the minima of CPU.
  function ratio(label, a, b, goal, fmt) {
    printf "| %s | " fmt " | " fmt " | %s |\n", label, C[a] / C[b], N[a] / N[b], goal
  }
  FNR == NR { wall[$1] = wall[$1] " " $2; cpu[$1] = cpu[$1] " " $3; rss[$1] = rss[$1] " " $4; next }
  {
    name = $1; bytes[name] = $2; $1 = ""; $2 = ""; sub(/^  /, ""); desc[name] = $0
    order[++rows] = name
  }
  END {
    for (i = 1; i <= rows; i++) {
      k = order[i]; src = (k == "difdup4") ? "difdup" : k
      W[k] = median(wall[src]); C[k] = median(cpu[src]); N[k] = minimum(cpu[src])
      R[k] = (rss[src] ~ /-/) ? "" : median(rss[src])
    }
    print "| case | input MB | MB/s (CPU) | CPU s | CPU s, min | wall s | peak RSS MiB |"
    print "|---|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= rows; i++) {
      k = order[i]; mb = bytes[k] / 1e6
      printf "| %s | %.1f | %s | %s | %s | %s | %s |\n", desc[k], mb,
        (C[k] > 0 ? sprintf("%.1f", mb / C[k]) : "-"), sec(C[k]), sec(N[k]), sec(W[k]),
        (R[k] == "" ? "-" : sprintf("%.1f", R[k] / 1024))
    }
    print ""
    print "| ratio (CPU) | from medians | from minima | goal |"
    print "|---|---:|---:|---|"
    if ("peer" in C) ratio("peer parse / ours", "peer", "difdup", "at least 10", "%.2f")
    if ("peernew" in C) ratio("newest peer parse / ours", "peernew", "difdup", "at least 10", "%.2f")
    if ("peerxyy" in C) ratio("peer parse / ours, XYY input", "peerxyy", "xyyin", "", "%.2f")
    if (C["wc"] > 0) ratio("ours / wc -l", "difdup", "wc", "at most 25", "%.0f")
    ratio("integral / no integral", "integral", "difdup", "at most 1.4", "%.2f")
    ratio("keep=2 / keep=1", "keep2", "difdup", "", "%.2f")
    ratio("XYY out / DIFDUP out", "xyyout", "difdup", "", "%.2f")
    ratio("X,Y out / DIFDUP out", "xyout", "difdup", "", "%.2f")
    ratio("verify / no verify", "verify", "difdup", "", "%.2f")
    ratio("verify / no verify, integral", "verifyintegral", "integral", "", "%.2f")
    ratio("verify / no verify, XYY out", "verifyxyy", "xyyout", "", "%.2f")
    printf "| small files per CPU second | %.0f | %.0f | at least 400 |\n", smallcount / C["small"], smallcount / N["small"]
    printf "| small files per CPU second, defaults | %.0f | %.0f | |\n", smallcount / C["smalldefault"], smallcount / N["smalldefault"]
    printf "| CPU per point at 4x, over 1x | %.2f | %.2f | within 0.85..1.15 |\n", (C["difdup4"] / 4) / C["grow1"], (N["difdup4"] / 4) / N["grow1"]
    printf "| CPU per point at 16x, over 1x | %.2f | %.2f | within 0.85..1.15 |\n", (C["grow16"] / 16) / C["grow1"], (N["grow16"] / 16) / N["grow1"]
    printf "| CPU ns per point at 1x; 4x; 16x | %.0f; %.0f; %.0f | %.0f; %.0f; %.0f | |\n", C["grow1"] / base * 1e9, C["difdup4"] / (4 * base) * 1e9, C["grow16"] / (16 * base) * 1e9, N["grow1"] / base * 1e9, N["difdup4"] / (4 * base) * 1e9, N["grow16"] / (16 * base) * 1e9
    print ""
    print "| other | value | goal |"
    print "|---|---:|---|"
    if ("peer" in W) printf "| peer parse / ours, wall (medians) | %.2f | |\n", W["peer"] / W["difdup"]
    printf "| small files per wall second (median) | %.0f | |\n", smallcount / W["small"]
    printf "| peak RSS MiB at 1x; 4x; 16x | %.1f; %.1f; %.1f | at most 16, flat |\n", R["grow1"] / 1024, R["difdup4"] / 1024, R["grow16"] / 1024
    printf "| peak RSS MiB with verify, without | %.1f; %.1f | at most 16 |\n", R["verify"] / 1024, R["difdup"] / 1024
  }
' "$results" "$work/cases.txt"
