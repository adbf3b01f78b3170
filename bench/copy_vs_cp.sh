#!/usr/bin/env bash
# usage: copy_vs_cp.sh BUILD [DIR [OTHER]]
# CopyTo of a 256 MiB file against cp, both replacing an existing target in
# DIR (default /tmp). CopyTo replaces the target only with a complete copy
# (a new file renamed over it) where cp truncates and rewrites it in place,
# so it is also timed against cp into a new file and mv over the target, and
# both copying to a target that does not exist yet. Then MoveTo from OTHER
# (default /dev/shm), another file system, into DIR against mv: the move
# writes its copy and DIR's entry through to the disk before the source goes,
# mv does not. BUILD is a release build folder of the library.
set -eu
BUILD=$1
dir=${2:-/tmp}
other=${3:-/dev/shm}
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
# What the syncs of a move across file systems cost, each round moving a
# fresh copy of the source (made the same way for both) over the last target.
if [ "$(stat -c %d "$dir")" != "$(stat -c %d "$other")" ]; then
    moving=$other/kivxal-move-source
    "$shared/compare.sh" -n "${ROUNDS:-10}" \
        "cp $source $moving && $ours/copy_file -m $moving $dir/kivxal-moved-ours" \
        "cp $source $moving && mv -f $moving $dir/kivxal-moved-mv"
    rm -f "$moving" "$dir/kivxal-moved-ours" "$dir/kivxal-moved-mv"
else
    echo "$dir and $other are one file system: no move across file systems to time" >&2
fi
