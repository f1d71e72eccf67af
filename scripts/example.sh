#!/usr/bin/env bash
# Runs the bundled example: installs what the build needs when it is missing,
# builds the suite, then in a fresh copy of examples/valley runs morvane (the
# runoff-routing inputs) and veldra (the slope-stability model with runoff
# routing) and says where the results are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target morvane veldra

run="$root/build/example-valley"
rm -rf "$run"
cp -R examples/valley "$run"
cd "$run"
echo "== morvane (routing inputs) in $run"
"$root/build/bin/morvane" </dev/null
echo "== veldra (runoff routing and factor of safety) in $run"
"$root/build/bin/veldra" </dev/null
echo
echo "Mass balance of each rainfall period (VeldraLog.txt):"
grep -A2 "Mass Balance Totals" VeldraLog.txt | grep -v "^--"
echo
echo "Results are in $run:"
echo "  MorvaneLog.txt, MV*_v.txt        routing inputs written by morvane"
echo "  VeldraLog.txt                    run log of veldra, with the mass balance of each rainfall period"
echo "  VDrunoffPer1v.txt, VDinfilratPer1v.txt   runoff and infiltration rate of the first period"
echo "  VDfs_min_v_<n>.txt, VDz_at_fs_min_v_<n>.txt, VDp_at_fs_min_v_<n>.txt"
echo "                                   minimum factor of safety, its depth and pressure head at output time n"
