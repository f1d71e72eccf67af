#!/usr/bin/env bash
# veldra runs whose arrays cannot fit under the memory limit of the test
# (ulimit -v) are refused before anything is allocated: at once, with the
# allocation run-time error naming the total, the largest array and the
# initialization values that size it, in the log too.
#   memory_refusal.sh <bin-folder> <e2e-cases-folder>
source "$(dirname "$0")/support/script_start.sh" || exit 2
cases=$(cd "$2" && pwd) || exit 2
failures=0

# refuse <label> <counts record> <output-time count> <expected text about the largest array>
refuse() {
  local dir="$work/$1"
  mkdir -p "$dir" && cp -R "$cases/veldra-setup-routing-chain/input/." "$dir/" && cd "$dir" || exit 2
  local times
  times=$(awk -v n="$3" 'BEGIN { for (i = 1; i <= n; i++) printf "%g ", 8 * i / n; print "" }')
  awk -v counts="$2" -v nout="$3" -v times="$times" '
    NR == 4 { print counts; next }
    prev == "heading 54" { print nout; prev = $0; next }
    prev == "heading 56" { print times; prev = $0; next }
    { print; prev = $0 }' "$cases/veldra-setup-routing-chain/input/vd_in.txt" >vd_in.txt
  local t0 t1
  t0=$(date +%s%N)
  bash -c 'ulimit -v 1500000 && exec "$0"' "$bin/veldra" </dev/null >out.txt 2>err.txt
  local rc=$?
  t1=$(date +%s%N)
  local ms=$(((t1 - t0) / 1000000))
  local line="memory allocation failed: the arrays of the run need [0-9]* bytes, [0-9]* available; the largest, $4"
  if [ "$rc" != 255 ] || ! grep -q "^? Run-time error: $line\$" err.txt ||
     ! grep -q "^ Run-time error: $line\$" VeldraLog.txt || grep -q "Slope angle grid" VeldraLog.txt ||
     [ "$ms" -gt 5000 ]; then
    echo "FAIL $1: status $rc after $ms ms"; cat err.txt; tail -n 3 VeldraLog.txt
    failures=$((failures + 1))
  else
    echo "$1: refused after $ms ms: $(head -n 1 err.txt)"
  fi
}

refuse many-cells "100000000 10000 10000 3 1 100" 1 \
  "DSCTR, 400000004 bytes, holds IMAX 100000000 cells"
refuse many-output-times "1000000 1000 1000 3 1 100" 2200 \
  "FSMIN, 8800000000 bytes, holds IMAX 1000000 cells x NOUT 2200 output times"
[ "$failures" = 0 ] || { echo "FAIL: $failures run(s) not refused as they should be"; exit 1; }
