#!/usr/bin/env bash
# Checks that includes only go down the floors of src/:
#   core -> processing -> input, output -> conversion, check -> batch -> ui, api -> app
# (ui/qt is the only place besides app that may include Qt). The public
# types of include/tarnbeck/ lie below them all. Prints every include that
# goes up and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

# The folders each folder may include from (besides its own and the
# standard library).
declare -A allowed=(
  [core]="tarnbeck core"
  [processing]="tarnbeck core processing"
  [input]="tarnbeck core processing input"
  [output]="tarnbeck core processing output"
  [conversion]="tarnbeck core input processing output conversion"
  [check]="tarnbeck core processing input check"
  [batch]="tarnbeck core input processing output conversion check batch"
  [ui]="tarnbeck core input processing output conversion check batch ui"
  [ui/qt]="tarnbeck core input processing output conversion check batch ui ui/qt"
  [api]="tarnbeck core input processing output conversion check batch api"
  [app]="tarnbeck core input processing output conversion check ui ui/qt batch api app"
)

bad=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  ok=" ${allowed[$dir]:-} "
  while IFS= read -r inc; do
    target=$(dirname "$inc")
    case "$ok" in
    *" $target "*) ;;
    *)
      echo "$file includes $inc"
      bad=1
      ;;
    esac
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  if [ "$dir" != ui/qt ] && [ "$dir" != app ] && grep -q '^#include <Q' "$file"; then
    echo "$file includes Qt"
    bad=1
  fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $bad
