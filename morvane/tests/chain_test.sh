#!/usr/bin/env bash
# Runs morvane and then veldra with runoff routing on the bundled example, as a
# user would, and checks that every rainfall period's mass balance closes and
# that runoff of the first period gathers downslope.  A second run turns the
# north, west and east borders into outlets whose codes point off the grid
# while they still hand runoff to their lower neighbours.
#   chain_test.sh <bin-folder> <example-folder>
source "$(dirname "$0")/../../tests/support/script_start.sh" || exit 2
src=$(cd "$2" && pwd) || exit 2

chain() {  # chain <label>: both programs in the current folder
  "$bin/morvane" </dev/null >morvane.out 2>morvane.err || fail "morvane exit status $?: $(cat morvane.err)"
  "$bin/veldra" </dev/null >veldra.out 2>veldra.err || fail "veldra exit status $?: $(cat veldra.err)"
  grep -q "Starting runoff-routing computations" veldra.out || fail "veldra did not route runoff"

  # The record after the balance heading holds "rain + exfiltration : infiltration + runoff".
  awk -v label="$1" '
    take { a = $1 + 0; b = $3 + 0; d = a - b; if (d < 0) d = -d
           m = (a > b ? a : b); if (m < 0) m = -m
           printf "%s period %d: %s : %s\n", label, ++n, $1, $3
           if ($2 != ":" || d > 1e-5 * m + 1e-30) bad = 1
           take = 0 }
    /Precipitation \+ Exfiltration = Infiltration \+ Runoff/ { take = 1 }
    END { if (n != 3) { print "expected 3 periods, found " n; exit 1 } exit bad }
  ' VeldraLog.txt || fail "$1: a mass balance does not close"

  # Rain exceeds the hillslope conductivity by 1e-5: a cell passing on more than
  # twice that has received run-on from upslope.
  [ -f VDrunoffPer1v.txt ] || fail "no runoff grid was written for period 1"
  max=$(awk 'NR > 6 { for (i = 1; i <= NF; i++) if ($i + 0 > m) m = $i + 0 } END { print m + 0 }' VDrunoffPer1v.txt)
  awk -v m="$max" 'BEGIN { exit !(m > 2e-5) }' || fail "runoff did not gather downslope (largest $max)"
  echo "$1: largest runoff of period 1: $max"
}

mkdir "$work/valley" "$work/border"
cp -R "$src/." "$work/valley/"
cp -R "$src/." "$work/border/"
cd "$work/valley" && chain valley
# Power-of-two codes: north 64, west 16, east 1 (the south border drains already).
cd "$work/border" || exit 2
awk 'NR <= 6 { print; next }
     { for (i = 1; i <= NF; i++) {
         if (NR == 7) $i = 64; else if (i == 1) $i = 16; else if (i == NF) $i = 1 }
       print }' "$src/flodir.asc" >flodir.asc
chain border
