#!/usr/bin/env bash
# A long veldra run (a million cells, multistep finite-depth model) stopped
# with SIGTERM once its first progress counts are on the console: the log
# holds every line written before the model started, stderr the report, and
# the run ends by SIGTERM.
#   interrupted_run.sh <bin-folder> <e2e-cases-folder>
source "$(dirname "$0")/support/script_start.sh" || exit 2
cases=$(cd "$2" && pwd) || exit 2
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 2

cp "$cases/veldra-sat-satfin-steps/input/vd_in.txt" .
# A million cells, no depth-profile list.
sed -i '4s/.*/1000000 1000 1000 1 4 2/; /^depth-profile list selector$/{n;s/.*/0/}' vd_in.txt
mkdir out
awk 'BEGIN { print "ncols 1000\nnrows 1000\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999"
             row = "30"; for (j = 2; j <= 1000; j++) row = row " 30"
             for (i = 1; i <= 1000; i++) print row }' >slope.asc

"$bin/veldra" </dev/null >console.txt 2>err.txt &
pid=$!
# Progress counts follow "Cells completed:"; the first one is 0.
for ((k = 0; k < 1200; k++)); do
  awk '/Cells completed/ { on = 1; next } on && $1 + 0 > 0 { found = 1 } END { exit !found }' \
    console.txt && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || fail "veldra ended before it could be stopped: $(tail -3 console.txt)"
wait "$pid"
rc=$?
pid=
[ "$rc" = $((128 + 15)) ] || fail "exit status $rc, not an end by SIGTERM"
grep -q "  cells completed" console.txt && fail "the run finished before the signal"
report="? Program received signal SIGTERM (terminated)
? veldra: diagnostic report
? veldra: the run was ended by this signal; results not yet written are lost"
[ "$(cat err.txt)" = "$report" ] || fail "stderr: $(cat err.txt)"
# Everything up to the model's start, nothing cut.
grep -q -- "-- END OF INITIALIZATION DATA --" VeldraLog.txt || fail "the log lost its listing"
[ "$(tail -n 1 VeldraLog.txt)" = " for finite-depth saturated zone" ] ||
  fail "the log ends with: $(tail -n 2 VeldraLog.txt)"
[ -z "$(tail -c 1 VeldraLog.txt)" ] || fail "the last log line is cut"
echo "stopped after $(awk '/Cells completed/ { on = 1; next } on { n = $1 } END { print n }' console.txt) cells; $(wc -l <VeldraLog.txt) log lines kept"
