# Sourced by the packaging tests: runs the completion of kivxal on a command line.

# complete_line SCRIPT WORD...: the replies, one a line, sorted, for the
# command line WORD... with the cursor at the end of the last WORD (give "" to
# complete a new word). Runs in a fresh bash that has sourced SCRIPT only.
complete_line() {
    local script=$1
    shift
    bash --norc --noprofile -c '
        source "$1" || exit 1
        shift
        function=$(complete -p kivxal | sed -n "s/.*-F \([^ ]*\).*/\1/p")
        [ -n "$function" ] || { echo "kivxal has no completion function" >&2; exit 1; }
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        "$function" kivxal "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        for reply in "${COMPREPLY[@]}"; do printf "%s\n" "$reply"; done | LC_ALL=C sort
    ' complete_line "$script" "$@"
}
