#!/usr/bin/env bash
# Three cells, elevations 10 5 1, rain 10 on a conductivity of 4, routed by
# morvane and veldra as a user would.  The first cell is an outlet (its code
# points off the grid, or into a no-data row above it) that still hands
# shares to its lower neighbour for exponents up to 20; with codes that climb,
# those shares reach cells already routed.  For every exponent
# the mass balance must close: nothing infiltrates beyond 4 a cell, so the
# runoff leaving the area is 30 - 12 = 18 and both sides are 30.
#   routing_balance.sh <bin-folder>
source "$(dirname "$0")/support/script_start.sh" || exit 2

grid() {  # grid <file> <rows> <row>...
  local f=$1 rows=$2; shift 2
  printf 'ncols 3\nnrows %s\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n' "$rows" >"$f"
  printf '%s\n' "$@" >>"$f"
}

morvane_ini() {  # morvane_ini <rows> <exponent>
  printf '%s\n' "Title" "Balance" "Rows, columns, direction conversion" "$1 3 0" \
    "Weighting exponent, passes" "$2 10" "Elevation grid" elev.asc "Flow-direction grid" dir.asc \
    "Neighbour list" F "Downslope-cell grid" T "Cell-index grid" F "Cell-index list" T \
    "Converted flow-direction grid" F "Output folder" "" "Output suffix" b >mvx_in.txt
}

veldra_ini() {  # veldra_ini <rows>
  printf '%s\n' "heading 1" "Balance" "heading 3" "3 $1 3 27 1 100" "heading 5" \
    "10 100 1 0.0 9810.0 8.0 1" "heading 7" "2.0 0.0 0.0 5.0" "zone 1" "heading 10" \
    "0.0 30.0 20000.0 5.0E-05 4.0 0.45 0.05 -1.0" "heading 12" "10.0" "heading 14" "0.0 8.0" \
    "heading 16" slope.asc >vd_in.txt
  local h=18
  for f in none none none none none MVdscelGrid_b.txt MVcelindxList_b.txt MVdscelList_b.txt \
           MVwfactorList_b.txt ./ b F F F F F F 0 1 8.0 F F F F F slope F; do
    printf 'heading %d\n%s\n' "$h" "$f" >>vd_in.txt
    h=$((h + 2))
  done
}

# layout: rows, then the rows of elevation, code and slope grids.
check() {  # check <name> <exponent> <rows> <elev rows> <code rows> <slope rows>
  local name=$1 a=$2 rows=$3
  local dir="$work/$name-$a"
  mkdir -p "$dir" && cd "$dir" || exit 2
  IFS='|' read -ra e <<<"$4"; IFS='|' read -ra d <<<"$5"; IFS='|' read -ra s <<<"$6"
  grid elev.asc "$rows" "${e[@]}"; grid dir.asc "$rows" "${d[@]}"; grid slope.asc "$rows" "${s[@]}"
  morvane_ini "$rows" "$a"; veldra_ini "$rows"
  "$bin/morvane" </dev/null >morvane.out 2>&1 || fail "$name $a: morvane status $?"
  "$bin/veldra" </dev/null >veldra.out 2>&1 || fail "$name $a: veldra status $?"
  awk -v tag="$name exponent $a" '
    take == 1 { a = $1 + 0; b = $3 + 0; take = 2; next }
    take == 2 { take = 3; next }
    take == 3 { take = 0; sumin = $1 + 0; sumro = $2 + 0 }
    /Precipitation \+ Exfiltration = Infiltration \+ Runoff/ { take = 1; n++ }
    END {
      d = a - b; if (d < 0) d = -d
      printf "%s: %.15g : %.15g (infiltration %.15g, runoff %.15g)\n", tag, a, b, sumin, sumro
      if (n != 1 || a != 30 || d > 1e-12 * a || sumin != 12) exit 1
    }' VeldraLog.txt || fail "$name exponent $a: the mass balance does not close"
}

for a in 0 1 2 -1 25; do
  check edge "$a" 1 "10 5 1" "4 6 6" "20 20 20"
  check under-no-data "$a" 2 "-9999 -9999 -9999|10 5 1" "-9999 -9999 -9999|8 6 8" \
    "-9999 -9999 -9999|20 20 20"
  # Codes that climb: the cells are ranked 3, 2, 1 along them, so every share
  # handed to a lower neighbour arrives after that neighbour's turn.
  check climbing "$a" 1 "10 5 1" "4 4 4" "20 20 20"
done
echo "every balance closes"
