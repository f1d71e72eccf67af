#!/usr/bin/env bash
# Processor time and peak memory of every program on one generated valley,
# per million cells: quendal, tessik, morvane, veldra (pelland, brenik, satfin
# with three output times, and pelland with runoff routing).
#   bench/scale.sh <bin-folder> <rows> <cols> [make_valley binary]
# The generator defaults to <bin-folder>/make_valley; runs in a temporary folder.
set -uo pipefail
bin=$(cd "$1" && pwd) || exit 2
rows=$2 cols=$3
gen=$(realpath "${4:-$bin/make_valley}") || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/scale.XXXXXX")
[ -n "${SCALE_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
"$gen" . "$rows" "$cols" || exit 2
mcells=$(awk -v r="$rows" -v c="$cols" 'BEGIN { print r * c / 1e6 }')

measure() {  # measure <label> <program>: runs it in the current folder
  /usr/bin/time -v -o time.txt "$bin/$2" </dev/null >console.txt 2>err.txt
  local rc=$?
  awk -v label="$1" -v m="$mcells" -v rc="$rc" '
    /User time/ { u = $NF } /System time/ { s = $NF } /Maximum resident/ { k = $NF }
    END { t = u + s; printf "%-22s %8.2f s  %7.3f s/Mcell  %8.1f MB  %7.1f MB/Mcell  status %d\n",
          label, t, t / m, k / 1024, k / 1024 / m, rc }' time.txt
}

printf '%s\n' "Quendal" "scale" "Rows, columns" "$rows $cols" "Input grid" elev.asc \
  "Output grid" elev_m.asc "Conversion factor" 0.3048 >qd_in.txt
measure quendal quendal
printf '%s\n' "Number of grids" 3 "Rows, columns" "$rows $cols" "Grid files" \
  slope.asc elev.asc zones.asc >tk_in.txt
measure tessik tessik
printf '%s\n' "Title" "scale" "Rows, columns, conversion" "$rows $cols 1" "Exponent, passes" "1 20" \
  "Elevation grid" elev.asc "Flow-direction grid" flodir.asc "Neighbour list" F \
  "Downslope-cell grid" T "Cell-index grid" F "Cell-index list" T "Flow-direction grid" F \
  "Folder" "" "Suffix" s >mvx_in.txt
measure morvane morvane
nwf=$(awk '/Data cells, Rows, Columns, Downslope cells/ { getline; n = $4 } END { print n + 0 }' MorvaneLog.txt)
[ "$nwf" -gt 0 ] || nwf=$((rows * cols * 8))

veldra_ini() {  # veldra_ini <mmax> <tx> <nout> <routing: T/F>
  local n=$((rows * cols)) r=no_input
  [ "$4" = T ] && r=
  {
    printf '%s\n' title scale counts "$n $rows $cols $nwf $2 2" \
      "nzs mmax nper zmin uww t nzon" "10 $1 3 0. 9810. 14400. 1" "czmax dep crizero slomin" \
      "2. 1.05 0. 1." "zone 1" params "4000. 35. 20000. 5.e-5 1.e-5 0.45 0.1 -1." \
      cri "5.e-6 2.e-6 8.e-5" capt "0. 3600. 7200. 10800." slope slope.asc
    for h in zone zmax depth rizero; do printf '%s\nnone\n' "$h"; done
    printf '%s\n' rain none none none
    printf 'nxt\n%s\nndx\n%s\ndsc\n%s\nwf\n%s\n' "${r:-MVdscelGrid_s.txt}" "${r:-MVcelindxList_s.txt}" \
      "${r:-MVdscelList_s.txt}" "${r:-MVwfactorList_s.txt}"
    printf '%s\n' folder out/ suffix b rodoc F o3 T o4 T o5 T o6 F o7 F flag 0 nout "$3" tsav
    awk -v k="$3" 'BEGIN { for (i = 1; i <= k; i++) printf "%g ", 14400 * i / k; print "" }'
    printf '%s\n' lskip F lany F llus F lps0 F o8 F flowdir slope bkgrof F
  } >vd_in.txt
}
mkdir -p out
veldra_ini -1 1 1 F; measure "veldra pelland" veldra
veldra_ini 100 1 1 F; measure "veldra brenik" veldra
veldra_ini 100 4 3 F; measure "veldra satfin" veldra
veldra_ini -1 1 1 T; measure "veldra pelland routed" veldra
echo "grid $rows x $cols ($mcells Mcells)"
