#!/usr/bin/env bash
# The bash completion of kivxal: commands, each command's options, option
# values and operands, driven as bash-completion drives it.
set -u
script=$(realpath "$1")
here=$(dirname "$0")
# shellcheck source=completion_lib.sh
source "$here/completion_lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir dir1 "my dir" -- -odd
touch data.txt

failures=0
# expect REPLIES WORD...: the completion of the command line WORD... (the
# cursor at the end of the last one) is REPLIES, one per line, sorted.
expect() {
    local want=$1 got
    shift
    got=$(complete_line "$script" "$@")
    if [ "$got" != "$want" ]; then
        printf 'FAIL: completion of "%s"\n  expected: %s\n  got:      %s\n' "$*" "${want//$'\n'/ }" "${got//$'\n'/ }"
        failures=$((failures + 1))
    fi
}

expect 'find' kivxal f
expect $'devpath\nfind\nos\npath\nsize' kivxal ""
expect 'devpath' kivxal d
expect $'--help\n--version\n-h' kivxal -
expect $'--\n--help\n-0\n-P\n-d\n-e\n-g\n-i\n-j\n-l\n-n' kivxal find -
expect $'--\n--help\n-0\n-P\n-d\n-e\n-g\n-i\n-j\n-l\n-n' kivxal find dir1 -
expect $'--\n--help\n-e\n-p' kivxal devpath -
expect '--help' kivxal os -
expect $'--\n--help' kivxal size -
# Option values: -e of devpath has two, the others take free text.
expect $'parent\ntst' kivxal devpath -e ""
expect 'parent' kivxal devpath -e p
expect '' kivxal find -n ""
expect '' kivxal find -d ""
expect '' kivxal find -j ""
expect '' kivxal find -g ""
expect '' kivxal find -e ""
# Operands: find takes a directory, path any entry; names keep their spaces.
expect $'-odd\ndir1\nmy dir' kivxal find ""
expect 'my dir' kivxal find m
expect $'data.txt\ndir1' kivxal path d
expect '' kivxal size ""
# A value may begin with a dash: after an option that takes one, no option
# is offered.
expect '' kivxal find -n -
expect '' kivxal find -g -
# After "--" a word starting with a dash is an operand, not an option.
expect '-odd' kivxal find -- -
expect '-odd' kivxal path -l -- -

[ "$failures" -eq 0 ] || exit 1
echo "completion: all cases passed"
