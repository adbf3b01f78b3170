#!/usr/bin/env bash
# usage: walk_latency.sh BUILD [TREE] [MICROSECONDS] [SECONDS]
# The walk floor, the walk (one thread, its default), `kivxal find` (-j 1,
# its default, -j 8), find -L and fd (-j1, -j8) on storage that waits in
# every directory open, directory read and status query: TREE (made with
# make_tree.py 500 40 4 unless it exists) seen through delay_fs, which waits
# MICROSECONDS (default 500) in each and lets the kernel keep the attributes
# a lookup returned for SECONDS (default 1). Every row is first run once on
# a fresh mount, which counts its calls to the file system and checks that
# it lists the files of find -L TREE; then each is timed against the floor,
# and kivxal find -j 8 against fd -j8 (ROUNDS alternating rounds, default
# 5). Rows whose program is missing or does not take -j are skipped with the
# reason, and so is the whole script where FUSE cannot be used.
set -eu
BUILD=$1
tree=${2:-/tmp/kivxal-latency-tree}
delay=${3:-500}
attributes=${4:-1}
. "$(dirname "$0")/common.sh"
rounds=${ROUNDS:-5}

skip() {
    echo "walk latency: skipped: $*"
    exit 0
}
[ -x "$ours/delay_fs" ] || skip "$ours/delay_fs is not built: libfuse3 was not found (apt-get install -y libfuse3-dev, then build again)"
[ -c /dev/fuse ] || skip "there is no /dev/fuse"
{ [ -r /dev/fuse ] && [ -w /dev/fuse ]; } || skip "/dev/fuse cannot be opened for reading and writing"
command -v fusermount3 >/dev/null || skip "fusermount3 is missing (apt-get install -y fuse3)"
[ -d "$tree" ] || python3 "$shared/make_tree.py" "$tree" 500 40 4 >/dev/null
tree=$(cd "$tree" && pwd)

export LC_ALL=C
work=$(mktemp -d)
mount=$work/mnt
mkdir "$mount" "$work/empty"
fs_pid=
unmount() {
    [ -n "$fs_pid" ] || return 0
    fusermount3 -u "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
    wait "$fs_pid" || true
    fs_pid=
}
trap 'unmount; rm -rf "$work"' EXIT

# Mounts TREE at $mount through delay_fs, which writes its counts to
# $work/counts when unmounted.
mount_tree() {
    "$ours/delay_fs" -d "$delay" -a "$attributes" -c "$work/counts" "$tree" "$mount" 2>"$work/fs.log" &
    fs_pid=$!
    for _ in $(seq 100); do
        mountpoint -q "$mount" && return 0
        kill -0 "$fs_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$fs_pid" 2>/dev/null || true
    wait "$fs_pid" || true
    fs_pid=
    skip "delay_fs could not mount through FUSE: $(head -c 300 "$work/fs.log")"
}

# Whether FUSE can be used here at all.
mount_tree
unmount

kivxal=$BUILD/tools/kivxal
fd=$(command -v fdfind || command -v fd || true)
labels=() commands=()
row() { # label command
    labels+=("$1")
    commands+=("$2")
}
skipped() { printf '%-26s skipped: %s\n' "$1" "$2"; }

row "walk_floor (floor)" "$peers/walk_floor $mount"
row "walk_print -j 1 files" "$ours/walk_print -j 1 files $mount"
row "walk_print files" "$ours/walk_print files $mount"
# An option the tool does not know is a usage error, status 2.
status=0 takes_j=0
"$kivxal" find -j 1 "$work/empty" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || takes_j=1
if [ "$takes_j" -eq 1 ]; then row "kivxal find -j 1" "$kivxal find -j 1 $mount"; fi
row "kivxal find" "$kivxal find $mount"
if [ "$takes_j" -eq 1 ]; then row "kivxal find -j 8" "$kivxal find -j 8 $mount"; fi
row "find -L -type f" "find -L $mount -type f"
if [ -n "$fd" ]; then
    row "fd -j1" "$fd -L -t f -u -j1 . $mount"
    row "fd -j8" "$fd -L -t f -u -j8 . $mount"
fi

echo "tree $tree through delay_fs, $delay microseconds a call, attributes kept $attributes s"
[ "$takes_j" -eq 1 ] || { skipped "kivxal find -j 1" "kivxal find does not take -j"; skipped "kivxal find -j 8" "the same"; }
[ -n "$fd" ] || skipped "fd -j1, fd -j8" "fd-find is not installed (apt-get install -y fd-find)"

# The files each row must list, as paths below the top folder.
find -L "$tree" -type f | cut -c "$((${#tree} + 2))-" | sort > "$work/expected"

# Runs row $1 once on a fresh mount: its calls, and whether it lists the
# expected files.
count_row() {
    mount_tree
    if ! eval "${commands[$1]}" > "$work/out" 2>"$work/err"; then
        echo "${labels[$1]}: failed: $(head -c 300 "$work/err")" >&2
        exit 1
    fi
    unmount
    local status opens reads listed="same files as find -L"
    read -r _ status _ opens _ reads < "$work/counts"
    cut -c "$((${#mount} + 2))-" "$work/out" | sort | cmp -s - "$work/expected" || listed="DIFFERS from find -L"
    printf '%-26s %10s %10s %10s  %s\n' "${labels[$1]}" "$status" "$opens" "$reads" "$listed"
    [ "$listed" != "DIFFERS from find -L" ] || differs=1
}

differs=0
printf '%-26s %10s %10s %10s\n' "calls, fresh mount" status opendir readdir
for i in "${!labels[@]}"; do
    count_row "$i"
done
[ "$differs" -eq 0 ] || { echo "a listing differs from find -L: not timed" >&2; exit 1; }

# Times A against B on the mounted tree; keeps the ratio in $work/ratios.
compare() { # label A B
    "$shared/compare.sh" -n "$rounds" "$2 >$work/out" "$3 >$work/out" | tee "$work/compared"
    printf '%-30s %s\n' "$1" "$(sed -n 's/^A\/B median ratio: //p' "$work/compared")" >> "$work/ratios"
}

mount_tree
: > "$work/ratios"
for i in "${!labels[@]}"; do
    [ "$i" -eq 0 ] || compare "${labels[$i]} / floor" "${commands[$i]}" "${commands[0]}"
done
if [ "$takes_j" -eq 1 ] && [ -n "$fd" ]; then
    compare "kivxal find -j 8 / fd -j8" "$kivxal find -j 8 $mount" "$fd -L -t f -u -j8 . $mount"
fi
[ -z "$fd" ] || compare "fd -j8 / fd -j1" "$fd -L -t f -u -j8 . $mount" "$fd -L -t f -u -j1 . $mount"
unmount
echo
echo "median ratios over $rounds rounds, $delay microseconds a call:"
cat "$work/ratios"
