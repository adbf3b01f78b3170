#!/bin/sh
# Ends a ctest run with what its gtest cases did: test-report.sh RESULTS
# reads the XML reports that the test programs wrote in RESULTS (one per case
# on Linux, one per program under Wine) and the reasons of the other skipped
# tests (RESULTS/*.skip), and prints the counts and each skipped case with
# its reason, which ctest alone shows only with -V. A program that crashes
# writes no report: ctest lists it as failed. It never fails the run.
results=$1
[ -d "$results" ] || exit 0
set -- "$results"/*.xml
[ -e "$1" ] || set --
awk '
function attr(line, key,   m) {
    if (!match(line, " " key "=\"[^\"]*\"")) return ""
    m = substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4)
    return m
}
function decoded(text) {
    gsub(/&#x0A;/, " ", text); gsub(/&quot;/, "\"", text); gsub(/&apos;/, "\047", text)
    gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&amp;/, "\\&", text)
    return text
}
/<testcase / {
    name = attr($0, "classname") "." attr($0, "name")
    if (attr($0, "status") != "run") next
    if (attr($0, "result") == "skipped") { skipped++; pending = name; next }
    if ($0 ~ /\/>[[:space:]]*$/) passed++; else { open = name; failed_here = 0 }
    next
}
/<failure / && open != "" { if (!failed_here) { failed++; failed_here = 1 } next }
/<\/testcase>/ && open != "" { if (!failed_here) passed++; open = ""; next }
/<skipped / && pending != "" {
    # The message is "FILE:LINE" and the reason given to GTEST_SKIP.
    reason = decoded(attr($0, "message"))
    sub(/^[^ ]*:[0-9]+ ?/, "", reason)
    reasons[++nreasons] = pending ": " (reason == "" ? "(no reason given)" : reason)
    pending = ""
}
END {
    if (passed + failed + skipped == 0) exit
    printf "\ngtest cases reported: %d passed, %d failed, %d skipped\n", passed, failed, skipped
    if (nreasons) print "Skipped cases and their reasons:"
    for (i = 1; i <= nreasons; i++) print "  " reasons[i]
}' "$@"
for skip in "$results"/*.skip; do
    [ -e "$skip" ] || continue
    printf 'Skipped test %s: %s\n' "$(basename "$skip" .skip)" "$(cat "$skip")"
done
exit 0
