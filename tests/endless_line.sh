#!/usr/bin/env bash
# A grid or initialization file that is an endless line (/dev/zero) under a
# memory limit: every program must end through the "memory allocation failed"
# run-time error with status 255, within seconds, never by an abort.
#   endless_line.sh <bin-folder> <e2e-cases-folder>
source "$(dirname "$0")/support/script_start.sh" || exit 2
cases=$(cd "$2" && pwd) || exit 2
failures=0

# case <label> <program> <case folder whose input/ is taken> <file made endless>
case_run() {
  local label=$1 prog=$2 from=$3 endless=$4
  local dir="$work/$label"
  mkdir -p "$dir" && cp -R "$cases/$from/input/." "$dir/" && cd "$dir" || exit 2
  rm -f "$endless" && ln -s /dev/zero "$endless"
  local t0=$SECONDS
  timeout 60 bash -c 'ulimit -v 600000 && exec "$0"' "$bin/$prog" </dev/null >out.txt 2>err.txt
  local rc=$? took=$((SECONDS - t0))
  if [ "$rc" != 255 ] || ! grep -qx '? Run-time error: memory allocation failed' err.txt ||
     [ "$took" -gt 30 ]; then
    echo "FAIL $label: status $rc after ${took} s; stderr:"; cat err.txt
    failures=$((failures + 1))
  else
    echo "$label: status 255 after ${took} s"
  fi
}

case_run quendal-grid quendal quendal-normal-run elev_ft.asc
case_run quendal-init quendal quendal-normal-run qd_in.txt
case_run tessik-reference tessik tessik-normal-run ref.asc
case_run morvane-elevation morvane morvane-hand-example elev_4x5.txt
case_run morvane-directions morvane morvane-hand-example flodir_4x5.txt
case_run veldra-slope veldra veldra-setup-routing-chain slope.asc
case_run veldra-routing-list veldra veldra-setup-routing-chain dsc.txt
case_run veldra-init veldra veldra-setup-routing-chain vd_in.txt
[ "$failures" = 0 ] || fail "$failures program(s) did not end through the run-time error"
