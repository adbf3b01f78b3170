#!/usr/bin/env bash
# usage: table_vs_peers.sh BUILD [ROWS] [COLS]
# Renders ROWS x COLS cells of tools/gen_cells.py (default 100000 x 8) with
# the table (table_dump_tsv: AddToColumn and NextRow per cell, then Dump),
# checks that the text equals `table_floor -e` byte for byte, then times it
# against table_floor -e and against column -t. BUILD is a release build
# folder of the library; ROUNDS (default 10) sets the rounds of each comparison.
set -eu
BUILD=$1
rows=${2:-100000}
cols=${3:-8}
. "$(dirname "$0")/common.sh"
cells=$(mktemp /tmp/kivxal-cells.XXXXXX)
out=$(mktemp -d /tmp/kivxal-table.XXXXXX)
trap 'rm -rf "$cells" "$out"' EXIT
python3 "$tools/gen_cells.py" "$rows" "$cols" > "$cells"
"$ours/table_dump_tsv" "$cells" > "$out/ours.txt"
"$peers/table_floor" -e "$cells" > "$out/floor.txt"
cmp "$out/ours.txt" "$out/floor.txt"
echo "$rows x $cols cells: $(wc -c < "$cells") bytes in, $(wc -c < "$out/ours.txt") bytes out, same text as table_floor -e"
"$tools/compare.sh" -n "${ROUNDS:-10}" "$ours/table_dump_tsv $cells" "$peers/table_floor -e $cells"
tab=$(printf '\t')
"$tools/compare.sh" -n "${ROUNDS:-10}" "$ours/table_dump_tsv $cells" "column -t -s '$tab' -o ' ' $cells"
