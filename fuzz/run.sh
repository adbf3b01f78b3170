#!/usr/bin/env bash
# usage: fuzz/run.sh BUILD_DIR [SECONDS]
# Runs every fuzz_<name> in BUILD_DIR/fuzz for SECONDS (default 30) on a copy
# of its seed corpus fuzz/corpus/<name>; stops at the first failure.
set -euo pipefail
build=$1 seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "$build"/fuzz/fuzz_*; do
    name=${target##*/fuzz_}
    mkdir -p "$work/$name"
    [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$work/$name/"
    echo "fuzz: $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=0 -artifact_prefix="$work/$name-" "$work/$name" 2>"$work/$name.log" || {
        tail -n 40 "$work/$name.log"
        ls "$work/$name-"* 2>/dev/null && cp "$work/$name-"* "$here/" 2>/dev/null
        echo "fuzz: $name failed" >&2
        exit 1
    }
done
echo "fuzz: all targets ran clean"
