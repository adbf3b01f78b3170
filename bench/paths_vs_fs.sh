#!/usr/bin/env bash
# usage: paths_vs_fs.sh BUILD [PATHS]
# Decomposition and recomposition of a million real paths (make_paths.sh
# from /usr into PATHS, default /tmp/kivxal-paths.txt) by the path object
# against std::filesystem::path. Prints each loop's time per path and the
# ratio of the whole runs. BUILD is a release build folder of the library.
set -eu
BUILD=$1
list=${2:-/tmp/kivxal-paths.txt}
. "$(dirname "$0")/common.sh"
[ -s "$list" ] || "$shared/make_paths.sh" "$list" 1000000
"$ours/paths_decompose" "$list" 3 >/dev/null
"$peers/paths_fs" "$list" 3 >/dev/null
"$shared/compare.sh" -n "${ROUNDS:-10}" "$ours/paths_decompose $list" "$peers/paths_fs $list"
