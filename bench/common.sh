# Shared by the scripts of this folder: where the tools and the floors live
# and where our programs were built. Source it; BUILD is a release build
# folder of the library, where bench/ holds our programs and the floors.
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/tools" && pwd)
ours=$BUILD/bench
peers=$BUILD/bench
for program in walk_floor paths_fs table_floor; do
    [ -x "$peers/$program" ] || { echo "$peers/$program is missing: build the release preset first" >&2; exit 2; }
done
# The name the scripts of other row groups use for the tools.
shared=$tools
