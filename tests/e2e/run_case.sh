#!/usr/bin/env bash
# Runs one end-to-end case (see README.md in this folder):
#   run_case.sh <bin-folder> <case-folder>
# Exit status 0 when everything matches, 1 otherwise (with a diff of each mismatch).
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: run_case.sh <bin-folder> <case-folder>" >&2
  exit 2
fi
bin=$(cd "$1" && pwd) || exit 2
case_dir=$(cd "$2" && pwd) || exit 2
name=$(basename "$case_dir")

work=$(mktemp -d "${TMPDIR:-/tmp}/e2e.${name}.XXXXXX")
cmp_dir=$(mktemp -d "${TMPDIR:-/tmp}/e2e-cmp.${name}.XXXXXX")
cleanup() {
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work" "$cmp_dir"
}
trap cleanup EXIT

# Clock readings differ from run to run.
mask() {
  sed -E -e 's#(Date:? )[0-9]{2}/[0-9]{2}/[0-9]{4}#\1<date>#g' \
         -e 's#(Time:? )[0-9]{2}:[0-9]{2}:[0-9]{2}#\1<time>#g' "$1"
}

failures=0
fail() {
  echo "FAIL [$name]: $*"
  failures=$((failures + 1))
}

# Compares expected file $1 with actual file $2 (both masked), labelled $3.
compare() {
  mask "$1" >"$cmp_dir/expected" || return
  mask "$2" >"$cmp_dir/actual" || return
  if ! cmp -s "$cmp_dir/expected" "$cmp_dir/actual"; then
    fail "$3 differs (--- expected, +++ actual)"
    diff -u --label "expected/$3" --label "actual/$3" "$cmp_dir/expected" "$cmp_dir/actual" | head -200
  fi
}

[ -f "$case_dir/run" ] || { echo "FAIL [$name]: no run file"; exit 1; }
[ -d "$case_dir/input" ] && cp -R "$case_dir/input/." "$work/"
if [ -f "$case_dir/setup" ]; then
  (cd "$work" && bash "$case_dir/setup") || fail "setup script failed"
fi

: >"$cmp_dir/stdout"
: >"$cmp_dir/stderr"
status=0
runs=0
while read -r program stdin_file rest || [ -n "${program:-}" ]; do
  [ -z "${program:-}" ] && continue
  case "$program" in \#*) continue ;; esac
  if [ ! -x "$bin/$program" ]; then
    fail "program $bin/$program is not built"
    break
  fi
  input=/dev/null
  if [ -n "${stdin_file:-}" ]; then
    input="$case_dir/$stdin_file"
    [ -f "$input" ] || { fail "stdin file $stdin_file missing"; break; }
  fi
  (cd "$work" && "$bin/$program" <"$input" >>"$cmp_dir/stdout" 2>>"$cmp_dir/stderr")
  status=$?
  runs=$((runs + 1))
done <"$case_dir/run"
[ "$runs" -gt 0 ] || fail "no program was run"

exp="$case_dir/expected"
[ -f "$exp/stdout" ] && compare "$exp/stdout" "$cmp_dir/stdout" stdout
[ -f "$exp/stderr" ] && compare "$exp/stderr" "$cmp_dir/stderr" stderr
want_status=0
[ -f "$exp/status" ] && want_status=$(tr -d ' \n\r' <"$exp/status")
if [ "$status" != "$want_status" ]; then
  fail "exit status $status, expected $want_status"
  echo "---- stderr of the runs:"
  head -20 "$cmp_dir/stderr"
fi
if [ -d "$exp/files" ]; then
  while IFS= read -r -d '' f; do
    rel=${f#"$exp/files/"}
    if [ ! -f "$work/$rel" ]; then
      fail "output file $rel was not written"
    else
      compare "$f" "$work/$rel" "files/$rel"
    fi
  done < <(find "$exp/files" -type f -print0 | sort -z)
fi
if [ -f "$exp/absent" ]; then
  while IFS= read -r f || [ -n "$f" ]; do
    [ -z "$f" ] && continue
    [ -e "$work/$f" ] && fail "$f exists but must not"
  done <"$exp/absent"
fi

if [ "$failures" -gt 0 ]; then
  echo "[$name]: $failures mismatch(es); work folder contents:"
  (cd "$work" && ls -la)
  exit 1
fi
echo "[$name]: passed"
exit 0
