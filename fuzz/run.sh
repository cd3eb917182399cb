#!/usr/bin/env bash
# Runs every fuzzer in turn for SECONDS each (default 300) from small seeds
# made here and, when present, copies of the real-world files in CORPUS.
# Usage: [FUZZERS="decode records pipeline lineends params"] [FUZZ_ARGS=...] \
#   fuzz/run.sh [SECONDS] [BUILD-DIR] [CORPUS]
# Crashes, hangs and broken checks are saved as BUILD-DIR/fuzz/artifacts/<fuzzer>-*;
# the exit status is that of the first fuzzer that found one.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-300}
build=${2:-build-fuzz}
corpus=${3:-../shared/corpus}
fuzzers=${FUZZERS:-decode records pipeline lineends params}

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnbeck-seeds-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/decode" "$work/pipeline" "$work/records" "$work/lineends" "$work/params" \
  "$build/fuzz/artifacts"

# Decoder seeds: a mode byte (1 = decide the form from the first line), the
# keep choice (2 bytes), the point counter (4), FIRSTX and XFACTOR (8 each),
# then data lines.
seed() { printf '%b' "$2" >"$work/decode/$1"; }
hdr='\x01\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xf0\x3f'
seed plain "${hdr}1000 10 20 30 40\n996 50 40 30 20\n"
seed pac "${hdr}1000+10-20+30\n996-5+4E-03\n"
seed sqz "${hdr}1000@A1B2C3\n996D4E5F6\n"
seed difdup "${hdr}1000@JKS3%jT\n996A5J2S9?\n992A5\n"
seed pairs "${hdr}1000,10;999,20\n998 30,997 40\n"
seed exp "${hdr}1.5E 3 4.6e-05 1e+3\n"

# Record seeds: find, 0, replacement, 0, text.
printf '%b' ' =\0=\0##TITLE = x \t= y $$ note' >"$work/records/blank"
printf '%b' '\r\n\r\n\0\r\n\0a\r\n\r\n\r\n\r\nb' >"$work/records/crlf"
printf '%b' 'ab\0xaby\0aabab' >"$work/records/contains"

printf '##TITLE= t\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n##.OBSERVE FREQUENCY= 100\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n##FIRSTX= 1000\r\n##LASTX= 300\r\n##DELTAX= -100\r\n##NPOINTS= 8\r\n##XYDATA= (X++(Y..Y))\r\n1000@JKS3%%jT\r\n600A5J2S3\r\n##END=\r\n' >"$work/pipeline/small.jdx"

# Line-end seeds: a mode byte (1 the result to a second file, 2 the file
# named through a link, 4 its folder read-only), then the file: each kind of
# line end, mixed ones, a line end at the edge of the 1000-byte sample.
lseed() { printf '%b' "$2" >"$work/lineends/$1"; }
lseed lf '\x00##TITLE= t\n##END=\n'
lseed cr '\x01##TITLE= t\r##END=\r'
lseed crcrlf '\x02##TITLE= t\r\r\n##END=\r\r\n'
lseed mixed '\x03##TITLE= t\n##END=\r\n\r\rx\n\r\n'
lseed lfcrlf '\x04a\n\r\nb\n'
lseed crlf '\x05##TITLE= t\r\n##END=\r\n'
{ printf '\x06'; head -c 999 /dev/zero | tr '\0' x; printf '\r\ny\n'; } >"$work/lineends/edge"
{ printf '\x00'; head -c 1200 /dev/zero | tr '\0' x; printf '\n'; } >"$work/lineends/late"

# Parameter seeds: arguments, each ended by a byte 0, then the text of
# autoconvert.txt. The private folder holds a.jdx (NMR), b.dx (IR) and sub/.
pseed() { printf '%b' "$2" >"$work/params/$1"; }
pseed defaults 'keep=1 nointegral XYY\r\nfrom=3 to=8\r\n'
pseed one 'a.jdx\0keep=3\0keep=1 X,Y'
pseed both 'a.jdx\0b\0trans\0abs\0htm\0csv\0'
pseed pattern '*.jdx\0from=\0-2\0compound intfactor=20 intoffset=10 intmin=1'
pseed outfile 'b.dx\0outfile=\0x.jdx\0ask\0'
pseed bad 'a.jdx\0keep=x\0block=2'
pseed unknown 'nosuch.jdx\0sub\0a.jdx\0noauto\0outfile=a.jdx'
pseed help '/?\0'

# Real-world files: whole for the pipeline, after a mode byte for the line
# ends (every way of naming a file, in turn).
if [ -d "$corpus" ]; then
  i=0
  while IFS= read -r -d '' f; do
    cp "$f" "$work/pipeline/"
    { printf "\\x0$((i % 8))"; cat "$f"; } >"$work/lineends/$(basename "$f")"
    i=$((i + 1))
  done < <(find "$corpus" -type f ! -name '.*' ! -name SOURCES.md -print0)
fi

# The fuzzers' own private folders go to memory when there is room there
# (512 MB): the line-end repair and the outputs sync every file they write.
if [ -z "${FUZZ_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
  [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 524288 ]; then
  FUZZ_TMPDIR=/dev/shm
fi

opts=(-timeout=10 -rss_limit_mb=2048 -max_total_time="$secs" -print_final_stats=1)
declare -A maxlen=([decode]=4096 [records]=4096 [pipeline]=16384 [lineends]=16384 [params]=1024)
declare -A dict=([decode]=jcamp [records]=jcamp [pipeline]=jcamp [lineends]=jcamp [params]=params)
for name in $fuzzers; do
  TMPDIR=${FUZZ_TMPDIR:-${TMPDIR:-/tmp}} "$build/fuzz/${name}_fuzz" "${opts[@]}" \
    -max_len="${maxlen[$name]}" -dict="fuzz/${dict[$name]}.dict" ${FUZZ_ARGS:-} \
    -artifact_prefix="$build/fuzz/artifacts/$name-" "$work/$name"
done
