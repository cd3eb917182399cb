#!/usr/bin/env bash
# Runs every fuzzer in turn for SECONDS each (default 300) from small seeds
# made here and, when present, copies of the real-world files in CORPUS.
# Usage: [FUZZERS="decode records pipeline"] [FUZZ_ARGS=...] fuzz/run.sh [SECONDS] [BUILD-DIR] [CORPUS]
# Crashes and hangs are saved as BUILD-DIR/fuzz/artifacts/<fuzzer>-*.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-300}
build=${2:-build-fuzz}
corpus=${3:-../shared/corpus}

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnbeck-seeds-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/decode" "$work/pipeline" "$work/records" "$build/fuzz/artifacts"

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

if [ -d "$corpus" ]; then
  find "$corpus" -type f \( -iname '*.jdx' -o -iname '*.dx' \) -exec cp {} "$work/pipeline/" \;
fi
printf '##TITLE= t\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n##.OBSERVE FREQUENCY= 100\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n##FIRSTX= 1000\r\n##LASTX= 300\r\n##DELTAX= -100\r\n##NPOINTS= 8\r\n##XYDATA= (X++(Y..Y))\r\n1000@JKS3%%jT\r\n600A5J2S3\r\n##END=\r\n' >"$work/pipeline/small.jdx"

opts=(-timeout=10 -rss_limit_mb=2048 -max_total_time="$secs" -print_final_stats=1)
declare -A maxlen=([decode]=4096 [records]=4096 [pipeline]=16384)
for name in ${FUZZERS:-decode records pipeline}; do
  "$build/fuzz/${name}_fuzz" "${opts[@]}" -max_len="${maxlen[$name]}" ${FUZZ_ARGS:-} \
    -artifact_prefix="$build/fuzz/artifacts/$name-" "$work/$name"
done
