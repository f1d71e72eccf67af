# Start shared by the test scripts (sourced, with the script's arguments):
# $bin is the first argument made absolute, $work a fresh folder removed on
# exit, fail() reports and ends the test.
set -uo pipefail
bin=$(cd "$1" && pwd) || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/$(basename "$0" .sh).XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
