#!/usr/bin/env bash
# Checks that no floor of the engine calls into a floor above it or beside
# it: every symbol a floor's library needs and does not define itself must
# come from the floors below it (or from outside the project).
#   check-links.sh NAME:ARCHIVE:BELOW[,BELOW...] ...
# e.g. core:build/libtarnbeck_core.a: processing:build/libtarnbeck_processing.a:core
# Prints each call that goes up, with the symbol, and exits 1 when there is one.
set -euo pipefail

declare -A archive below
names=()
for floor in "$@"; do
  IFS=: read -r name path deps <<<"$floor"
  names+=("$name")
  archive[$name]=$path
  below[$name]=${deps//,/ }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "${names[@]}"; do
  nm -g --defined-only "${archive[$n]}" 2>/dev/null | awk 'NF>=3 {print $3}' | sort -u >"$work/$n.def"
  nm -u "${archive[$n]}" 2>/dev/null | awk 'NF>=2 {print $2}' | sort -u >"$work/$n.undef"
done

# The floors a floor may use: those below it, and theirs.
closure() {
  local seen=" $1 " queue=(${below[$1]})
  while [ ${#queue[@]} -gt 0 ]; do
    local f=${queue[0]}
    queue=("${queue[@]:1}")
    case "$seen" in *" $f "*) continue ;; esac
    seen+="$f "
    queue+=(${below[$f]})
  done
  echo "$seen"
}

bad=0
for n in "${names[@]}"; do
  allowed=$(closure "$n")
  for other in "${names[@]}"; do
    case "$allowed" in *" $other "*) continue ;; esac
    # Symbols this floor needs that only a floor it may not use defines.
    comm -12 "$work/$n.undef" "$work/$other.def" >"$work/up" || true
    for f in $allowed; do
      comm -23 "$work/up" "$work/$f.def" >"$work/up2" || true
      mv "$work/up2" "$work/up"
    done
    while IFS= read -r sym; do
      [ -n "$sym" ] || continue
      echo "$n uses $(echo "$sym" | c++filt) from $other"
      bad=1
    done <"$work/up"
  done
done
exit $bad
