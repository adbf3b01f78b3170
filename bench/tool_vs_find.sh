#!/usr/bin/env bash
# usage: tool_vs_find.sh BUILD [TREE] [LISTED]
# The kivxal tool against find -L, fd and the walk floor: `kivxal find TREE`
# (TREE made with make_tree.py 5000 40 4 unless it exists), and
# `kivxal find LISTED -l` (default /usr) against find -printf of size and
# path. Each output goes to a file; the files listed are checked to be
# find -L's before timing. ROUNDS alternating rounds (default 15).
set -eu
BUILD=$1
tree=${2:-/tmp/kivxal-tree}
listed=${3:-/usr}
. "$(dirname "$0")/common.sh"
[ -d "$tree" ] || python3 "$shared/make_tree.py" "$tree" 5000 40 4
kivxal=$BUILD/tools/kivxal
fd=$(command -v fdfind || command -v fd || true)
out=$(mktemp)
trap 'rm -f "$out"' EXIT

export LC_ALL=C
if ! cmp -s <("$kivxal" find "$tree" | sort) <(find -L "$tree" -type f | sort); then
    echo "kivxal find: DIFFERS from find -L" >&2
    exit 1
fi
echo "kivxal find: same files as find -L"

rounds=${ROUNDS:-15}
"$shared/compare.sh" -n "$rounds" "$kivxal find $tree >$out" "$peers/walk_floor $tree >$out"
"$shared/compare.sh" -n "$rounds" "$kivxal find $tree >$out" "find -L $tree -type f >$out"
[ -z "$fd" ] || "$shared/compare.sh" -n "$rounds" "$kivxal find $tree >$out" "$fd -L -t f -u -j1 . $tree >$out"
[ -z "$fd" ] || "$shared/compare.sh" -n "$rounds" "$kivxal find $tree >$out" "$fd -L -t f -u . $tree >$out"
# Unreadable corners of LISTED make both exit 1: the status is not compared.
"$shared/compare.sh" -n "$rounds" "$kivxal find $listed -l >$out 2>/dev/null || true" \
    "find -L $listed -type f -printf '%s %p\n' >$out 2>/dev/null || true"
