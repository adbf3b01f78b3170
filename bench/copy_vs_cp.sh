#!/usr/bin/env bash
# usage: copy_vs_cp.sh BUILD [DIR]
# CopyTo of a 256 MiB file against cp, both replacing an existing target in
# DIR (default /tmp). CopyTo replaces the target only with a complete copy
# (a new file renamed over it) where cp truncates and rewrites it in place,
# so it is also timed against cp into a new file and mv over the target, and
# both copying to a target that does not exist yet. BUILD is a release build
# folder of the library.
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
"$shared/compare.sh" -n "${ROUNDS:-10}" "$ours/copy_file $source $dir/kivxal-copy-ours" \
    "cp $source $dir/kivxal-copy-cp.new && mv -f $dir/kivxal-copy-cp.new $dir/kivxal-copy-cp"
"$shared/compare.sh" -n "${ROUNDS:-10}" "rm -f $dir/kivxal-copy-ours && $ours/copy_file $source $dir/kivxal-copy-ours" \
    "rm -f $dir/kivxal-copy-cp && cp $source $dir/kivxal-copy-cp"
# What the atomic replace costs the peer itself.
"$shared/compare.sh" -n "${ROUNDS:-10}" \
    "cp $source $dir/kivxal-copy-cp.new && mv -f $dir/kivxal-copy-cp.new $dir/kivxal-copy-cp" \
    "cp $source $dir/kivxal-copy-ours"
rm -f "$dir/kivxal-copy-ours" "$dir/kivxal-copy-cp"
