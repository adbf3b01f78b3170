#!/bin/sh
# make-linux-tree.sh TREE: a tree of folders, files and links at TREE (made
# anew), and in TREE.find the paths that find -L lists as regular files in
# it, relative to TREE, each ended by a NUL byte. The Windows tool test reads
# both through Wine's Z: drive.
set -eu
tree=$1
rm -rf "$tree" "$tree.find"
mkdir -p "$tree/one/deep/deeper" "$tree/two" "$tree/caf$(printf '\303\251')" "$tree/$(printf '\346\225\260')"
for file in a.h one/b.h two/c.txt one/deep/e.txt one/deep/deeper/f.h "caf$(printf '\303\251')/g.h" \
    "$(printf '\346\225\260')/$(printf '\346\226\207').txt"; do
    printf x >"$tree/$file"
done
ln "$tree/a.h" "$tree/two/hard.h"
ln -s a.h "$tree/link.h"
ln -s missing "$tree/dangling.h"
ln -s ../two "$tree/one/sideways"
ln -s ../.. "$tree/one/deep/up"
# find reports the loop of one/deep/up and exits 1.
(cd "$tree" && find -L . -type f -print0 2>/dev/null || true) | sed -z 's|^\./||' >"$tree.find.part"
mv "$tree.find.part" "$tree.find"
