#!/usr/bin/env bash
# usage: paths_vs_fs.sh BUILD [PATHS]
# Decomposition and recomposition of a million real paths (tools/make_paths.sh
# from /usr into PATHS, default /tmp/kivxal-paths.txt) by the path object
# against std::filesystem::path (floors/paths_fs.cpp). Checks first that both
# give the same four results for every path, then times the whole runs.
# BUILD is a release build folder of the library.
set -eu
BUILD=$1
list=${2:-/tmp/kivxal-paths.txt}
. "$(dirname "$0")/common.sh"
[ -s "$list" ] || "$tools/make_paths.sh" "$list" 1000000
if ! cmp -s <("$ours/paths_decompose" -p "$list") <("$peers/paths_fs" -p "$list"); then
    echo "paths_decompose and paths_fs give different results for $list" >&2
    exit 1
fi
echo "paths_decompose -p and paths_fs -p: the same results for every path of $list"
"$ours/paths_decompose" "$list" 3 >/dev/null
"$peers/paths_fs" "$list" 3 >/dev/null
"$tools/compare.sh" -n "${ROUNDS:-10}" "$ours/paths_decompose $list" "$peers/paths_fs $list"
