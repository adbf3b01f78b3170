#!/usr/bin/env bash
# usage: search_vs_find.sh BUILD [TREE]
# Makes TREE (default /tmp/kivxal-tree) with make_tree.py 5000 40 4 unless it
# exists, checks that the list forms and the streaming form of the directory
# search, and the walk (walk_print), list exactly the files `find -L TREE
# -type f` lists, then times them against find -L and the walk floor (ROUNDS
# alternating rounds, default 15).
# BUILD is a release build folder of the library.
set -eu
BUILD=$1
tree=${2:-/tmp/kivxal-tree}
. "$(dirname "$0")/common.sh"
[ -d "$tree" ] || python3 "$shared/make_tree.py" "$tree" 5000 40 4

export LC_ALL=C
check() { # label command...
    if cmp -s <("${@:2}" | sort) <(find -L "$tree" -type f | sort); then
        echo "$1: same files as find -L"
    else
        echo "$1: DIFFERS from find -L" >&2
        exit 1
    fi
}
check "filter form" "$ours/search_print" filter "$tree"
check "text form" "$ours/search_print" text "$tree"
check "streaming form" "$ours/search_print" stream "$tree"
check "walk" "$ours/walk_print" files "$tree"

"$shared/compare.sh" -n "${ROUNDS:-15}" "$ours/search_print filter $tree" "find -L $tree -type f"
"$shared/compare.sh" -n "${ROUNDS:-15}" "$ours/search_print text $tree" "find -L $tree -type f"
for form in filter text stream; do
    "$shared/compare.sh" -n "${ROUNDS:-15}" "$ours/search_print $form $tree" "$peers/walk_floor $tree"
done
"$shared/compare.sh" -n "${ROUNDS:-15}" "$ours/walk_print files $tree" "$peers/walk_floor $tree"
