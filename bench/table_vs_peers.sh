#!/usr/bin/env bash
# usage: bench/table_vs_peers.sh [-n ROUNDS] BUILD_DIR [ROWS] [COLS]
#
# Renders ROWS x COLS cells of the shared gen_cells.py (default 100000 x 8)
# with table_dump_tsv (KivXalTableDump, from BUILD_DIR, a release build),
# checks that its output equals `table_floor -e` byte for byte, then times it
# against table_floor -e and against column -t with the shared compare.sh.
# The shared tools are looked for in ../shared/bench beside the repository
# (or its worktree folder); SHARED_BENCH overrides that.
set -eu
rounds=10
if [ "${1:-}" = -n ]; then rounds=$2; shift 2; fi
[ $# -ge 1 ] || { echo "usage: table_vs_peers.sh [-n ROUNDS] BUILD_DIR [ROWS] [COLS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
rows=${2:-100000}
cols=${3:-8}
repo=$(cd "$(dirname "$0")/.." && pwd)
shared=${SHARED_BENCH:-}
if [ -z "$shared" ]; then
    for candidate in "$repo/../shared/bench" "$repo/../../shared/bench"; do
        if [ -x "$candidate/compare.sh" ]; then shared=$(cd "$candidate" && pwd); break; fi
    done
fi
[ -n "$shared" ] || { echo "table_vs_peers: shared bench tools not found; set SHARED_BENCH" >&2; exit 2; }
ours=$build/bench/table_dump_tsv
[ -x "$ours" ] || { echo "table_vs_peers: $ours not built" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
floor=$(BENCH_BUILD="$work/tools" "$shared/build.sh")/table_floor
cells=$work/cells.tsv
python3 "$shared/gen_cells.py" "$rows" "$cols" > "$cells"

"$ours" "$cells" > "$work/ours.txt"
"$floor" -e "$cells" > "$work/floor.txt"
cmp -s "$work/ours.txt" "$work/floor.txt" || { echo "table_vs_peers: output differs from table_floor -e" >&2; exit 1; }
echo "$rows x $cols cells, $(wc -c < "$cells") bytes in, $(wc -c < "$work/ours.txt") bytes out; output equals table_floor -e"

echo "== ours / table_floor -e"
"$shared/compare.sh" -n "$rounds" "$ours $cells" "$floor -e $cells"
echo "== ours / column -t"
"$shared/compare.sh" -n "$rounds" "$ours $cells" "$shared/table_column.sh $cells"
