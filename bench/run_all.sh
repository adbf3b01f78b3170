#!/usr/bin/env bash
# usage: bench/run_all.sh [-n ROUNDS] [-s SECTION]... [WORK]
#
# Builds the release preset (our programs and the floors of bench/floors),
# a RelWithDebInfo build of the table benchmark, and the inputs (in WORK,
# default /tmp/kivxal-bench-work), then runs every comparison of the report
# in bench/README.md, each side by side in this one run, and prints the
# ratios "ours / peer". ROUNDS (default 10) rounds per comparison; medians.
# -s runs only the named sections (search, tool, latency, paths, copy,
# parser, table). Peer tools missing from the machine are installed with
# apt-get when run as root (find, fd-find, hyperfine, python3, column, CLI11,
# Google Benchmark, FUSE 3 and its library).
set -eu
rounds=10
sections=
while [ $# -gt 0 ]; do
    case $1 in
        -n) rounds=$2; shift 2 ;;
        -s) sections="$sections $2"; shift 2 ;;
        *) break ;;
    esac
done
work=${1:-/tmp/kivxal-bench-work}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build/release
bench=$repo/bench
export ROUNDS=$rounds LC_ALL=C
mkdir -p "$work"

# Debian packages of the peers, installed when one is missing.
install_peers() {
    local missing=
    command -v find >/dev/null || missing="$missing findutils"
    command -v fdfind >/dev/null || missing="$missing fd-find"
    command -v hyperfine >/dev/null || missing="$missing hyperfine"
    command -v python3 >/dev/null || missing="$missing python3"
    command -v column >/dev/null || missing="$missing bsdextrautils"
    [ -e /usr/include/CLI/CLI.hpp ] || missing="$missing libcli11-dev"
    [ -e /usr/include/benchmark/benchmark.h ] || missing="$missing libbenchmark-dev"
    command -v fusermount3 >/dev/null || missing="$missing fuse3"
    [ -e /usr/include/fuse3/fuse.h ] || missing="$missing libfuse3-dev"
    [ -n "$missing" ] || return 0
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        apt-get install -y $missing >/dev/null
    else
        echo "missing peer tools; install them with: apt-get install -y$missing" >&2
    fi
}
install_peers

wanted() { [ -z "$sections" ] || [[ " $sections " == *" $1 "* ]]; }

cd "$repo"
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
BUILD=$build
. "$bench/common.sh"   # sets tools, peers, ours
command -v hyperfine >/dev/null || echo "(hyperfine not installed: compare.sh times with its shell loop)"

section() { printf '\n==== %s\n' "$*"; }

# Median of the "N ns per path" figures that FILE's lines end with.
median_ns() {
    sed -n 's/.*, \([0-9.]*\) ns per path$/\1/p' "$1" | sort -g |
        awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# Loop times of the decomposition, ours and std::filesystem alternately.
paths_loops() { # list
    : > "$work/loop-ours" && : > "$work/loop-fs"
    for ((i = 0; i < rounds; i++)); do
        "$ours/paths_decompose" "$1" 1 2>> "$work/loop-ours" >/dev/null
        "$peers/paths_fs" "$1" 1 2>> "$work/loop-fs" >/dev/null
    done
    local a b
    a=$(median_ns "$work/loop-ours") b=$(median_ns "$work/loop-fs")
    echo "loop medians over $rounds rounds: ours $a ns per path, std::filesystem $b ns per path"
    awk -v a="$a" -v b="$b" 'BEGIN { printf "loop ratio ours / std::filesystem: %.3f\n", a / b }'
}

# Median real time, in ms, of a benchmark's repetitions in Google Benchmark's CSV.
gbench_median() { # csv name
    awk -F, -v n="\"$2_median\"" '$1 == n { print $3 }' "$1"
}

parser_rows() {
    local csv=$work/parser.csv ours_ms extras_ms declared_ms
    "$ours/bench_MainArgsVsCli11" --benchmark_filter='KivXal|declareAll:0' \
        --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_format=csv > "$csv" 2>/dev/null
    ours_ms=$(gbench_median "$csv" BM_KivXalMainArgs)
    extras_ms=$(gbench_median "$csv" BM_Cli11/declareAll:0)
    # CLI11 with every name declared takes tens of seconds: one run is enough.
    declared_ms=$("$ours/bench_MainArgsVsCli11" --benchmark_filter='declareAll:1' --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 == "\"BM_Cli11/declareAll:1\"" { print $3 }')
    echo "medians: ours $ours_ms ms, CLI11 allow_extras $extras_ms ms, CLI11 all names declared $declared_ms ms (one run)"
    awk -v a="$ours_ms" -v b="$extras_ms" -v c="$declared_ms" 'BEGIN {
        printf "ratio ours / CLI11 (allow_extras): %.3f\nratio ours / CLI11 (all names declared): %.4f\n", a / b, a / c }'
}

# Our parse at 10^4, 10^5, 10^6 tokens, with the reference that only keeps
# every token as a string.
parser_scaling() {
    "$ours/bench_MainArgsBench" --benchmark_filter='^BM_(Parse|KeepTokensAsStrings)/' \
        --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /_median"$/ { gsub(/"/, "", $1); split($1, p, "/"); sub(/_median$/, "", p[2])
                t[p[1], p[2]] = $3; printf "median %s %s tokens: %s ms\n", p[1], p[2], $3 }
            END { split("BM_Parse BM_KeepTokensAsStrings", n, " ")
                for (i = 1; i <= 2; i++) printf "%s  10^5 / 10^4: %.2f   10^6 / 10^5: %.2f\n", n[i],
                    t[n[i], 100000] / t[n[i], 10000], t[n[i], 1000000] / t[n[i], 100000] }'
}

# The table against the two-pass renderer in one process (Google Benchmark,
# interleaved repetitions): medians at 100,000 rows in the build of $1.
table_in_process() { # build-folder label
    local csv=$work/table-$2.csv table floor
    "$1/bench/bench_TableDumpBench" --benchmark_filter='^BM_(TableBuildAndDump|TwoPassRenderer)/100000$' \
        --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_format=csv > "$csv" 2>/dev/null
    table=$(gbench_median "$csv" BM_TableBuildAndDump/100000)
    floor=$(gbench_median "$csv" BM_TwoPassRenderer/100000)
    echo "$2 medians over $rounds repetitions: table $table ms, two-pass renderer $floor ms"
    awk -v a="$table" -v b="$floor" -v l="$2" 'BEGIN { printf "%s ratio table / two-pass renderer: %.3f\n", l, a / b }'
}

if wanted search; then
    section "directory search against find -L and walk_floor"
    "$bench/search_vs_find.sh" "$build" "$work/tree"
fi

if wanted tool; then
    section "the kivxal tool against find -L, fd and walk_floor"
    "$bench/tool_vs_find.sh" "$build" "$work/tree" /usr
fi

if wanted latency; then
    section "the walk, the tool, find -L and fd against walk_floor on storage that waits 0.5 ms a call"
    "$bench/walk_latency.sh" "$build" "$work/latency-tree"
fi

if wanted paths; then
    section "path decomposition + Get(1, 2, 4, 7) against std::filesystem::path"
    [ -s "$work/paths.txt" ] || "$tools/make_paths.sh" "$work/paths.txt" 1000000
    "$bench/paths_vs_fs.sh" "$build" "$work/paths.txt"
    paths_loops "$work/paths.txt"
fi

if wanted copy; then
    section "CopyTo of 256 MiB against cp"
    "$bench/copy_vs_cp.sh" "$build" "$work"
fi

if wanted parser; then
    section "argument parsing, 10^6 tokens, against CLI11"
    if [ -x "$ours/bench_MainArgsVsCli11" ]; then
        parser_rows
    else
        echo "not built: CLI11 was not found (apt-get install -y libcli11-dev, then run again)"
    fi
    parser_scaling
fi

if wanted table; then
    section "table dump of 100,000 x 8 against a two-pass renderer in the same process"
    rwdi=$repo/build/relwithdebinfo
    cmake -S "$repo" -B "$rwdi" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVXAL_BUILD_TESTS=OFF >/dev/null
    cmake --build "$rwdi" --target bench_TableDumpBench >/dev/null
    table_in_process "$build" Release
    table_in_process "$rwdi" RelWithDebInfo
    section "table dump of 100,000 x 8 against table_floor -e and column -t"
    "$bench/table_vs_peers.sh" "$build" 100000 8
fi
