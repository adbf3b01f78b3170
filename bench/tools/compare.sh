#!/usr/bin/env bash
# usage: compare.sh [-n ROUNDS] [-w WARMUPS] 'COMMAND A' 'COMMAND B'
#
# Times two shell commands side by side: after WARMUPS untimed runs of each
# (default 1), ROUNDS rounds (default 10) run A once, then B once, so that
# drifts of a busy machine hit both. The commands read /dev/null and their
# output is discarded; one that fails stops the comparison. Prints each
# one's median, minimum and maximum wall time and the ratio of the medians,
# A/B. Each run is timed by hyperfine (one run, the shell's start-up taken
# off) when it is installed, else with bash's EPOCHREALTIME around a
# subshell, which adds about a millisecond.
set -eu
rounds=10 warmups=1
while getopts n:w: opt; do
    case $opt in
        n) rounds=$OPTARG ;;
        w) warmups=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || { echo "usage: compare.sh [-n ROUNDS] [-w WARMUPS] 'COMMAND A' 'COMMAND B'" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Seconds of one run of $1.
time_once() {
    if command -v hyperfine >/dev/null; then
        hyperfine --runs 1 --style none --export-csv "$tmp/run.csv" -- "$1" >/dev/null
        awk -F, 'NR == 2 { print $(NF - 4) }' "$tmp/run.csv"  # the median, counted from the right: commands may hold commas
    else
        local start=${EPOCHREALTIME/[.,]/}
        (eval "$1") </dev/null >/dev/null 2>&1 || { echo "compare: failed: $1" >&2; exit 1; }
        local end=${EPOCHREALTIME/[.,]/}
        awk -v t=$((end - start)) 'BEGIN { printf "%.6f\n", t / 1e6 }'
    fi
}

for ((i = 0; i < warmups; i++)); do
    for command in "$1" "$2"; do
        (eval "$command") </dev/null >/dev/null 2>&1 || { echo "compare: failed: $command" >&2; exit 1; }
    done
done
for ((i = 0; i < rounds; i++)); do
    time_once "$1" >> "$tmp/a"
    time_once "$2" >> "$tmp/b"
done

stats() { # file -> median min max
    sort -g "$1" | awk '{ t[NR] = $1 } END {
        printf "%.6f %.6f %.6f\n", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2, t[1], t[NR] }'
}
read -r a_med a_min a_max < <(stats "$tmp/a")
read -r b_med b_min b_max < <(stats "$tmp/b")
echo "A: $1"
echo "B: $2"
echo "$rounds rounds of A then B after $warmups warm-up run(s) of each"
printf '%-3s %12s %12s %12s  (seconds)\n' "" median min max
printf '%-3s %12s %12s %12s\n' A "$a_med" "$a_min" "$a_max" B "$b_med" "$b_min" "$b_max"
awk -v a="$a_med" -v b="$b_med" 'BEGIN { if (b > 0) printf "A/B median ratio: %.3f\n", a / b }'
