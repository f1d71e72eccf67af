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

# The run lines, checked before anything runs: "<program> [<stdin-file>]".
programs=()
inputs=()
labels=()
line_no=0
while read -r program stdin_file rest || [ -n "${program:-}" ]; do
  line_no=$((line_no + 1))
  [ -z "${program:-}" ] && continue
  case "$program" in \#*) continue ;; esac
  if [ -n "${rest:-}" ]; then
    fail "run line $line_no: unknown word(s) \"$rest\" after \"$program $stdin_file\""
    continue
  fi
  [ -x "$bin/$program" ] || fail "run line $line_no: program $bin/$program is not built"
  input=/dev/null
  if [ -n "${stdin_file:-}" ]; then
    input="$case_dir/$stdin_file"
    [ -f "$input" ] || fail "run line $line_no: stdin file $stdin_file missing"
  fi
  programs+=("$program")
  inputs+=("$input")
  labels+=("$program${stdin_file:+ $stdin_file}")
done <"$case_dir/run"
runs=${#programs[@]}
[ "$runs" -gt 0 ] || fail "the run file names no program"
if [ "$failures" -gt 0 ]; then
  echo "[$name]: the run file is not valid; nothing was run"
  exit 1
fi

# Every file in the work folder with its checksum, one a line: "<crc> <size> <path>".
snapshot() {
  (cd "$work" && find . ! -type d -print0 |
    while IFS= read -r -d '' f; do
      printf '%s %s\n' "$(cksum <"$f" 2>/dev/null || echo "- -")" "${f#./}"
    done) | LC_ALL=C sort
}
exp="$case_dir/expected"
[ -f "$exp/no-other-files" ] && snapshot >"$cmp_dir/before"

: >"$cmp_dir/stdout"
: >"$cmp_dir/stderr"
statuses=()
for ((i = 0; i < runs; i++)); do
  (cd "$work" && "$bin/${programs[i]}" <"${inputs[i]}" >>"$cmp_dir/stdout" 2>>"$cmp_dir/stderr")
  statuses+=("$?")
done

[ -f "$exp/stdout" ] && compare "$exp/stdout" "$cmp_dir/stdout" stdout
[ -f "$exp/stderr" ] && compare "$exp/stderr" "$cmp_dir/stderr" stderr
# One expected status per run; a single one stands for every run.
want=(0)
[ -f "$exp/status" ] && read -r -d '' -a want <"$exp/status"
if [ "${#want[@]}" -ne 1 ] && [ "${#want[@]}" -ne "$runs" ]; then
  fail "expected/status lists ${#want[@]} statuses for $runs runs"
else
  status_bad=0
  for ((i = 0; i < runs; i++)); do
    w=${want[0]}
    [ "${#want[@]}" -eq "$runs" ] && w=${want[i]}
    if [ "${statuses[i]}" != "$w" ]; then
      fail "run $((i + 1)) (${labels[i]}): exit status ${statuses[i]}, expected $w"
      status_bad=1
    fi
  done
  if [ "$status_bad" -eq 1 ]; then
    echo "---- stderr of the runs:"
    head -20 "$cmp_dir/stderr"
  fi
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
if [ -f "$exp/no-other-files" ]; then
  snapshot >"$cmp_dir/after"
  while read -r _ _ f; do
    [ -f "$exp/files/$f" ] || fail "$f was written but is not among the expected files"
  done < <(LC_ALL=C comm -13 "$cmp_dir/before" "$cmp_dir/after")
fi

if [ "$failures" -gt 0 ]; then
  echo "[$name]: $failures mismatch(es); work folder contents:"
  (cd "$work" && ls -la)
  exit 1
fi
echo "[$name]: passed"
exit 0
