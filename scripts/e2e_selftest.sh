#!/usr/bin/env bash
# Checks the end-to-end runner on a fake program: a matching case passes and
# every kind of mismatch fails with a diff.
#   e2e_selftest.sh <path of run_case.sh>
set -euo pipefail
runner=$1
root=$(mktemp -d "${TMPDIR:-/tmp}/e2e-selftest.XXXXXX")
trap 'rm -rf "$root"' EXIT

mkdir -p "$root/bin"
# The fake program: echoes its console input, writes a log with a clock
# reading and a result file, exits with the status on the first line of
# status.txt, which it then drops while more lines follow.
cat >"$root/bin/fakeprog" <<'PROG'
#!/usr/bin/env bash
read -r answer || answer="<eof>"
echo " typed $answer"
echo " stop" >&2
printf ' Date %s\n Time %s\n' "$(date +%m/%d/%Y)" "$(date +%H:%M:%S)" >Log.txt
cp in.txt out.txt
status=$(head -n 1 status.txt)
if [ "$(wc -l <status.txt)" -gt 1 ]; then tail -n +2 status.txt >rest.txt; mv rest.txt status.txt; fi
exit "$status"
PROG
chmod +x "$root/bin/fakeprog"

make_case() {  # a case that matches the fake program
  local c=$root/cases/$1
  mkdir -p "$c/input" "$c/expected/files/sub"
  echo "fakeprog answer.txt" >"$c/run"
  echo "hello" >"$c/answer.txt"
  echo "data 1" >"$c/input/in.txt"
  echo "1" >"$c/input/status.txt"
  printf ' typed hello\n' >"$c/expected/stdout"
  printf ' stop\n' >"$c/expected/stderr"
  echo "1" >"$c/expected/status"
  printf ' Date 01/02/2000\n Time 11:22:33\n' >"$c/expected/files/Log.txt"
  echo "data 1" >"$c/expected/files/out.txt"
  rmdir "$c/expected/files/sub"
  echo "never.txt" >"$c/expected/absent"
  echo "$c"
}

expect() {  # expect <pass|fail> <case> <what the output must contain>
  local out rc=0
  out=$(bash "$runner" "$root/bin" "$2" 2>&1) || rc=$?
  if [ "$1" = pass ] && [ $rc -ne 0 ]; then echo "selftest: $2 should pass:"; echo "$out"; exit 1; fi
  if [ "$1" = fail ] && [ $rc -eq 0 ]; then echo "selftest: $2 should fail:"; echo "$out"; exit 1; fi
  if ! grep -qF -- "$3" <<<"$out"; then echo "selftest: $2: no '$3' in:"; echo "$out"; exit 1; fi
}

expect pass "$(make_case good)" "passed"
c=$(make_case stdout); echo " typed other" >"$c/expected/stdout"
expect fail "$c" "+ typed hello"
c=$(make_case status); echo "0" >"$c/expected/status"
expect fail "$c" "exit status 1, expected 0"
c=$(make_case file); echo "data 2" >"$c/expected/files/out.txt"
expect fail "$c" "-data 2"
c=$(make_case missing); echo "x" >"$c/expected/files/extra.txt"
expect fail "$c" "output file extra.txt was not written"
c=$(make_case absent); echo "out.txt" >"$c/expected/absent"
expect fail "$c" "out.txt exists but must not"
c=$(make_case eof); echo "fakeprog" >"$c/run"; echo " typed <eof>" >"$c/expected/stdout"
expect pass "$c" "passed"
c=$(make_case twice); printf 'fakeprog answer.txt\nfakeprog answer.txt\n' >"$c/run"
printf ' typed hello\n typed hello\n' >"$c/expected/stdout"; printf ' stop\n stop\n' >"$c/expected/stderr"
expect pass "$c" "passed"
c=$(make_case noprog); echo "nosuchprog" >"$c/run"
expect fail "$c" "is not built"
c=$(make_case extraword); echo "fakeprog answer.txt 1" >"$c/run"
expect fail "$c" 'run line 1: unknown word(s) "1"'

# Two runs: one status per run, or one that stands for both.
two_runs() {  # two_runs <case> <statuses of the runs> <expected/status>
  local c
  c=$(make_case "$1"); printf 'fakeprog answer.txt\nfakeprog\n' >"$c/run"
  printf "$2" >"$c/input/status.txt"; printf "$3" >"$c/expected/status"
  printf ' typed hello\n typed <eof>\n' >"$c/expected/stdout"; printf ' stop\n stop\n' >"$c/expected/stderr"
  echo "$c"
}
expect pass "$(two_runs each '1\n0\n' '1\n0\n')" "passed"
expect pass "$(two_runs both '1\n' '1\n')" "passed"
expect fail "$(two_runs first '1\n0\n' '0\n')" "run 1 (fakeprog answer.txt): exit status 1, expected 0"
expect fail "$(two_runs last '0\n1\n' '0 0\n')" "run 2 (fakeprog): exit status 1, expected 0"
expect fail "$(two_runs count '1\n' '1\n1\n1\n')" "expected/status lists 3 statuses for 2 runs"

# With the marker, every file the runs write or change must be expected.
c=$(make_case only); touch "$c/expected/no-other-files"
expect pass "$c" "passed"
c=$(make_case onlynew); touch "$c/expected/no-other-files"; rm "$c/expected/files/out.txt"
expect fail "$c" "out.txt was written but is not among the expected files"
c=$(two_runs onlychanged '1\n1\n' '1\n'); touch "$c/expected/no-other-files"
expect fail "$c" "status.txt was written but is not among the expected files"
echo "e2e runner selftest passed"
