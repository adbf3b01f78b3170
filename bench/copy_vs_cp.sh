#!/usr/bin/env bash
# usage: copy_vs_cp.sh BUILD [DIR]
# CopyTo of a 256 MiB file against cp, both replacing an existing target in
# DIR (default /tmp). BUILD is a release build folder of the library.
set -eu
BUILD=$1
dir=${2:-/tmp}
. "$(dirname "$0")/common.sh"
source=$dir/kivxal-copy-source
[ -s "$source" ] || head -c 268435456 /dev/urandom > "$source"
"$ours/copy_file" "$source" "$dir/kivxal-copy-ours"
cmp "$source" "$dir/kivxal-copy-ours"
"$shared/compare.sh" -n "${ROUNDS:-10}" "$ours/copy_file $source $dir/kivxal-copy-ours" \
    "cp $source $dir/kivxal-copy-cp"
rm -f "$dir/kivxal-copy-ours" "$dir/kivxal-copy-cp"
