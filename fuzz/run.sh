#!/usr/bin/env bash
# usage: fuzz/run.sh BUILD_DIR [SECONDS [NAME...]]
# Runs each fuzz_<NAME> of BUILD_DIR/fuzz (every one when no NAME is given)
# for SECONDS (default 30) on a copy of its seed corpus fuzz/corpus/<NAME>;
# stops at the first failure.
#   fuzz/run.sh build/fuzz 300 path    the target fuzz_path for five minutes
set -euo pipefail
[ $# -ge 1 ] || {
    echo "usage: fuzz/run.sh BUILD_DIR [SECONDS [NAME...]]" >&2
    exit 2
}
build=$1 seconds=${2:-30}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
targets=()
if [ $# -eq 0 ]; then
    targets=("$build"/fuzz/fuzz_*)
else
    for name in "$@"; do
        [ -x "$build/fuzz/fuzz_$name" ] || {
            echo "fuzz: no target $build/fuzz/fuzz_$name; the targets are: $(cd "$build/fuzz" && echo fuzz_* | sed 's/fuzz_//g')" >&2
            exit 2
        }
        targets+=("$build/fuzz/fuzz_$name")
    done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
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
echo "fuzz: ${#targets[@]} target(s) ran clean"
