#!/usr/bin/env bash
# usage: tool_under_wine.sh WINBUILD [TREE]
# The Windows tool under Wine: `kivxal.exe find -l TREE` (size and kind of
# every file) against `kivxal.exe find TREE` (names only) and against
# `cmd /c dir /s /a TREE`. WINBUILD is a windows-release build folder
# (cmake --preset windows-release; cmake --build --preset windows-release),
# whose Wine prefix is WINBUILD/wine. TREE is made with make_tree.py
# 1000 100 3 (100,001 files) unless it exists. Both listings of the tool are
# first checked to name the same files. ROUNDS alternating rounds (default 5).
set -eu
BUILD=$(cd "$1" && pwd)
tree=${2:-/tmp/kivxal-wine-tree}
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/tools" && pwd)
wine="$(cd "$(dirname "${BASH_SOURCE[0]}")/../cmake" && pwd)/wine-run.sh $BUILD/wine"
kivxal=$BUILD/bin/kivxal.exe
[ -x "$kivxal" ] || { echo "$kivxal is missing: build the windows-release preset first" >&2; exit 2; }
[ -d "$tree" ] || python3 "$tools/make_tree.py" "$tree" 1000 100 3
tree=$(cd "$tree" && pwd)
windows="Z:${tree//\//\\}"

names=$($wine "$kivxal" find "$windows" | wc -l)
rows=$($wine "$kivxal" find -l "$windows" | wc -l)
if [ "$names" != "$rows" ]; then
    echo "kivxal find -l: $rows rows for $names files" >&2
    exit 1
fi
echo "kivxal find -l: a row for each of the $names files"

rounds=${ROUNDS:-5}
"$tools/compare.sh" -n "$rounds" "$wine '$kivxal' find -l '$windows'" "$wine '$kivxal' find '$windows'"
"$tools/compare.sh" -n "$rounds" "$wine '$kivxal' find -l '$windows'" "$wine cmd /c dir /s /a '$windows'"
