#!/usr/bin/env bash
# The manual page renders without a warning and documents every command and
# option that the completion offers.
set -u
page=$1
completion=$2
here=$(dirname "$0")
# shellcheck source=completion_lib.sh
source "$here/completion_lib.sh"

if ! command -v man >/dev/null; then
    reason="man is not installed (Debian packages man-db and groff-base)"
    echo "SKIP: $reason"
    if [ -n "${KIVXAL_SKIP_REASON_FILE:-}" ]; then
        mkdir -p "$(dirname "$KIVXAL_SKIP_REASON_FILE")"
        echo "$reason" >"$KIVXAL_SKIP_REASON_FILE"
    fi
    exit 77
fi

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    printf 'FAIL: man reports on %s:\n%s\n' "$page" "$warnings"
    exit 1
fi

# The rendered text (man leaves out bold and underline when writing to a pipe).
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
commands=$(complete_line "$completion" kivxal "")
if [ -z "$commands" ]; then
    echo "FAIL: the completion offers no command"
    exit 1
fi
failures=0
documents() {
    if ! grep -qF -e "$1" <<<"$text"; then
        echo "FAIL: the manual page does not mention $1 ($2)"
        failures=$((failures + 1))
    fi
}
for word in $(complete_line "$completion" kivxal -); do documents "$word" "kivxal $word"; done
for command in $commands; do
    documents "kivxal $command" "command $command"
    for option in $(complete_line "$completion" kivxal "$command" -); do
        documents "$option" "kivxal $command $option"
    done
done
[ "$failures" -eq 0 ] || exit 1
echo "manual page: renders cleanly and documents every completed word"
