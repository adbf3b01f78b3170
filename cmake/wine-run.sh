#!/bin/sh
# Runs a Windows program under Wine: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# PREFIX is Wine's own folder for this build, made on first use (one maker at
# a time when tests start in parallel). Wine's debug output is quieted; the
# program's exit status is returned.
set -eu
case $1 in
/*) prefix=$1 ;;
*) prefix=$(pwd)/$1 ;;
esac
shift
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    flock "$prefix.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1; wineserver -w'
fi
exec wine "$@"
