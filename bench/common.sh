# Shared by the scripts of this folder: where the peers live and where our
# programs were built. Source it; BUILD is the build folder (a release build).
shared=${SHARED_BENCH:-}
if [ -z "$shared" ]; then
    for candidate in "$(dirname "$0")/../../shared/bench" "$(dirname "$0")/../../../shared/bench"; do
        [ -x "$candidate/compare.sh" ] && shared=$(cd "$candidate" && pwd) && break
    done
fi
[ -n "$shared" ] || { echo "set SHARED_BENCH to the peers' folder" >&2; exit 2; }
peers=$("$shared/build.sh" | tail -n 1)
ours=$BUILD/bench
