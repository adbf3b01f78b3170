#!/bin/sh
# usage: make_paths.sh OUT [COUNT] [ROOT...]
# Writes COUNT paths of regular files (default 1000000), one per line, from
# `find ROOT... -type f` (default root /usr) to OUT. Names with a newline, a
# tab or a backslash are left out: the path object takes a backslash for a
# separator where std::filesystem does not. When the roots hold fewer files,
# the list is repeated up to COUNT lines.
set -eu
[ $# -ge 1 ] || { echo "usage: make_paths.sh OUT [COUNT] [ROOT...]" >&2; exit 2; }
out=$1
count=${2:-1000000}
shift
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- /usr
export LC_ALL=C
nl='
'
find "$@" -type f ! -name "*$nl*" 2>/dev/null | grep -v '[\\	]' | head -n "$count" > "$out" || true
found=$(wc -l < "$out")
[ "$found" -gt 0 ] || { echo "make_paths: no files under $*" >&2; exit 1; }
if [ "$found" -lt "$count" ]; then
    awk -v n="$count" '{ line[NR] = $0 } END { for (i = 0; i < n; i++) print line[i % NR + 1] }' \
        "$out" > "$out.tmp" && mv "$out.tmp" "$out"
fi
echo "make_paths: $count paths ($found distinct) from $* in $out" >&2
