#!/usr/bin/env bash
# scripts/convert-tree.sh on a small generated tree: outputs mirrored, the job
# log written, a second run converting only what failed or changed, slices
# that split the list, and output paths that the program would read as
# parameters. Skipped (exit 77) when GNU Parallel is not installed.
#
#   tests/scripts/convert-tree-test.sh TARNBECK-CLI
set -euo pipefail

if ! command -v parallel >/dev/null; then
  echo "SKIPPED: GNU Parallel is not installed (Debian package \"parallel\")"
  exit 77
fi
cli=$(realpath "$1")
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/convert-tree.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$TMPDIR"
src="$work/src" dest="$work/out"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A small NMR spectrum in plain numbers; sep is the line end to write.
spectrum() {
  local sep=$1
  printf '%s'"$sep" '##TITLE= tree fixture' '##JCAMP-DX= 4.24' '##DATA TYPE= NMR SPECTRUM' \
    '##.OBSERVE FREQUENCY= 400' '##XUNITS= HZ' '##YUNITS= ARBITRARY UNITS' '##XFACTOR= 1' \
    '##YFACTOR= 1' '##FIRSTX= 4000' '##LASTX= 3985' '##DELTAX= -1' '##NPOINTS= 16' \
    '##XYDATA= (X++(Y..Y))' '4000 10 20 30 40 50 60 70 80' '3992 90 80 70 60 50 40 30 20' \
    '##END='
}

mkdir -p "$src/a/b" "$src/c d" "$src/compounds" "$src/tasks"
spectrum $'\r\n' >"$src/a/one.jdx"
spectrum $'\n' >"$src/a/b/two.DX" # LF line ends: repaired in place by the program
spectrum $'\r\n' >"$src/c d/three x.jcamp"
spectrum $'\r\n' >"$src/compounds/four.jcm"
spectrum $'\r\n' >"$src/tasks/ir-abs.jdx"
echo "no JCAMP-DX here" >"$src/a/bad.jdx"
echo "not a spectrum" >"$src/a/notes.txt"
good=("a/one.jdx" "a/b/two.DX" "c d/three x.jcamp" "compounds/four.jcm" "tasks/ir-abs.jdx")

# First run: everything but bad.jdx converts; the status tells of the failure.
status=0
"$script" --cli "$cli" "$src" "$dest" keep=1 >"$work/run1.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "first run: exit status $status, expected 1 for bad.jdx"
for rel in "${good[@]}"; do
  out="$dest/$rel"
  [ -f "$out" ] || fail "no output $out"
  head -c 8 "$out" | grep -q '^##TITLE=' || fail "$out does not begin with ##TITLE="
  grep -aq '^##XYDATA= (X++(Y..Y))' "$out" || fail "$out has no data table"
  tail -c 8 "$out" | grep -q '##END=' || fail "$out does not end with ##END="
done
[ ! -e "$dest/a/bad.jdx" ] || fail "a file that is not JCAMP-DX got an output"
[ ! -e "$dest/a/notes.txt" ] || fail "notes.txt was taken for a spectrum"
grep -q 'is not a JCAMP-DX file' "$dest/.convert-tree/failed/a/bad.jdx.txt" ||
  fail "the failure of bad.jdx is not recorded with its message"
joblines() { grep -c -- ' --job ' "$dest/convert-tree.joblog"; }
[ "$(joblines)" -eq 6 ] || fail "job log: expected 6 jobs, got $(cat "$dest/convert-tree.joblog")"
# Keywords inside an output path are no words of the parameter text: the path
# goes to the program as it is ("compounds" makes no compound file, "tasks" asks
# nothing, "ir-abs" does not mean abs), and the output names it. A path holding
# a blank is written through a neutral name.
grep -aq 'LINK' "$dest/compounds/four.jcm" && fail "compounds/ was read as the keyword compound"
grep -aqF "\$\$ $dest/compounds/four.jcm" "$dest/compounds/four.jcm" ||
  fail "compounds/four.jcm was not written at its own path"
grep -aqF "\$\$ $dest/tasks/ir-abs.jdx" "$dest/tasks/ir-abs.jdx" ||
  fail "tasks/ir-abs.jdx was not written at its own path"
cmp -s <(grep -av '^\$\$\|^##JCAMPDX=' "$dest/a/one.jdx") \
  <(grep -av '^\$\$\|^##JCAMPDX=' "$dest/compounds/four.jcm") ||
  fail "compounds/four.jcm converted differently from a/one.jdx"
cmp -s <(grep -av '^\$\$\|^##JCAMPDX=' "$dest/a/one.jdx") \
  <(grep -av '^\$\$\|^##JCAMPDX=' "$dest/c d/three x.jcamp") ||
  fail "a path with blanks converted differently"
# The inputs' folders keep no new/ folder of the program's previews.
leftover=$(find "$src" -name new)
[ -z "$leftover" ] || fail "folders left in the source tree: $leftover"

# Second run: only the failed file is tried again; the outputs stay untouched.
stamp=$(stat -c %y "$dest/a/one.jdx")
status=0
"$script" --cli "$cli" "$src" "$dest" keep=1 >"$work/run2.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "second run: exit status $status, expected 1"
grep -q '1 to convert, 5 already done' "$work/run2.log" || fail "second run: $(cat "$work/run2.log")"
[ "$(joblines)" -eq 7 ] || fail "second run: job log not appended once"
tail -n 1 "$dest/convert-tree.joblog" | grep -q 'a/bad.jdx' || fail "second run did not retry bad.jdx"
[ "$(stat -c %y "$dest/a/one.jdx")" = "$stamp" ] || fail "second run rewrote a done output"

# A changed input is converted again, an output older than its input too.
rm "$src/a/bad.jdx"
touch "$src/a/b/two.DX"
touch -d '2001-01-01' "$dest/a/one.jdx"
stamp=$(stat -c %Y "$dest/a/one.jdx")
"$script" --cli "$cli" "$src" "$dest" keep=1 >"$work/run3.log" 2>&1 ||
  fail "third run failed: $(cat "$work/run3.log")"
grep -q '2 to convert, 3 already done' "$work/run3.log" || fail "third run: $(cat "$work/run3.log")"
[ "$(stat -c %Y "$dest/a/one.jdx")" -ne "$stamp" ] || fail "an output older than its input was kept"

# Slices split the sorted list without overlap; --files picks named files.
"$script" --cli "$cli" --force --list --slice 0/2 "$src" "$dest" >"$work/s0"
"$script" --cli "$cli" --force --list --slice 1/2 "$src" "$dest" >"$work/s1"
if [ "$(wc -l <"$work/s0")" -ne 3 ] || [ "$(wc -l <"$work/s1")" -ne 2 ]; then
  fail "slices: $(cat "$work/s0" "$work/s1")"
fi
[ "$(sort "$work/s0" "$work/s1" | uniq | wc -l)" -eq 5 ] || fail "slices overlap"
printf '%s\n' "c d/three x.jcamp" "a/one.jdx" >"$work/list"
"$script" --cli "$cli" --force --list --files "$work/list" "$src" "$dest" >"$work/picked"
[ "$(cat "$work/picked")" = $'a/one.jdx\nc d/three x.jcamp' ] ||
  fail "--files: $(cat "$work/picked")"

# An archive made read-only (files 444, folders 555) is converted without a
# byte, owner or link of it changing, also by root: the repair of its LF
# line ends goes to the program's private copy.
ro="$work/readonly" rodest="$work/readonly-out"
mkdir -p "$ro/sub"
spectrum $'\n' >"$ro/sub/lf.jdx"
ln "$ro/sub/lf.jdx" "$ro/linked.jdx"
cp -p "$ro/sub/lf.jdx" "$work/lf.orig"
chmod 444 "$ro/sub/lf.jdx"
chmod 555 "$ro/sub" "$ro"
before=$(stat -c '%i %u %a %h' "$ro/sub/lf.jdx")
"$script" --cli "$cli" "$ro" "$rodest" keep=1 >"$work/run4.log" 2>&1 ||
  fail "read-only archive: $(cat "$work/run4.log")"
after=$(stat -c '%i %u %a %h' "$ro/sub/lf.jdx")
chmod -R u+w "$ro"
cmp -s "$ro/sub/lf.jdx" "$work/lf.orig" || fail "a read-only input was rewritten"
[ "$after" = "$before" ] || fail "a read-only input changed its inode, owner, mode or links"
grep -aq '^##XYDATA= (X++(Y..Y))' "$rodest/sub/lf.jdx" || fail "the read-only input was not converted"

# Conversions are verified unless --no-verify.
grep -Eq -- "keep=1'? verify\$" "$dest/convert-tree.joblog" || fail "conversions ran without verify"
"$script" --cli "$cli" --force --no-verify --files "$work/list" "$src" "$dest" keep=1 \
  >"$work/noverify.log" 2>&1 || fail "--no-verify: $(cat "$work/noverify.log")"
tail -n 1 "$dest/convert-tree.joblog" | grep -Eq -- "keep=1'?\$" || fail "--no-verify still verified"

# --check: one report of the whole tree, nothing written into it.
check="$work/check"
mkdir -p "$check/sub"
spectrum $'\r\n' >"$check/good.jdx"
spectrum $'\n' | sed 's/^3992 /3990 /' >"$check/sub/moved.jdx" # LF line ends, one line moved
before=$(cd "$check" && find . -type f -exec md5sum {} + | sort)
status=0
(cd "$work" && "$script" --cli "$cli" --check check >"$work/report" 2>"$work/check.err") || status=$?
[ "$status" -eq 1 ] || fail "--check: exit status $status, expected 1 for the moved line"
grep -q '^check/sub/moved.jdx:15: error: the abscissa 3990 does not follow from line 14' \
  "$work/report" || fail "--check report lacks the finding: $(cat "$work/report")"
grep -Eq '^ +[1-9][0-9]* +0  check/sub/moved.jdx$' "$work/report" ||
  fail "--check table lacks the damaged file: $(cat "$work/report")"
grep -Eq '^ +0 +0  check/good.jdx$' "$work/report" || fail "--check table: $(cat "$work/report")"
grep -q '^2 files checked: 1 with errors, 0 with warnings only, 1 without findings.$' \
  "$work/report" || fail "--check summary: $(cat "$work/report")"
[ "$(cd "$check" && find . -type f -exec md5sum {} + | sort)" = "$before" ] ||
  fail "--check changed or added files"
status=0
"$script" --cli "$cli" --check "$check/sub/nothing" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--check of a missing folder: exit status $status, expected 2"

echo "convert-tree: all checks passed"
