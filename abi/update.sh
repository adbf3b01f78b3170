#!/usr/bin/env bash
# The ABI baseline abi/libkivxal.abi: the exported interface of libkivxal.so
# as abidw (Debian package abigail-tools) reads it from the release build of
# preset package (optimised, with debug information), limited to the types of
# the installed headers.
#
#   abi/update.sh          rebuilds the library and rewrites the baseline
#   abi/update.sh --check  rebuilds the library and compares it with the
#                          baseline (what CI runs)
#
# The check fails on an incompatible change (a removed or changed function,
# variable or type) and on a baseline of another SONAME. An incompatible change
# comes with a new major version (project(KivXal VERSION ...) in CMakeLists.txt,
# which sets the SONAME) and, in the same commit, a baseline rewritten by this
# script. Additions are compatible: the check passes and reports them.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/package
baseline=abi/libkivxal.abi

build_library() {
    # A fresh configure: the flags come from the preset, not from an old cache.
    cmake --preset package --fresh >/dev/null
    cmake --build --preset package --target kivxal
}

# write_abi FILE: the build's ABI, limited to the types of the installed
# headers (not those of platform/internal/), without source locations or the
# checkout's path (the preset maps it away), so that the baseline is the same
# from any checkout and changes only when the interface does.
write_abi() {
    local header headers=()
    for header in include/*.h platform/*.h "$build"/include/*.h; do
        headers+=(--header-file "$header")
    done
    abidw "${headers[@]}" --drop-private-types --drop-undefined-syms --no-corpus-path \
        --no-comp-dir-path --no-show-locs --type-id-style hash --out-file "$1" "$build/libkivxal.so"
}

soname_of() {
    sed -n "s/^<abi-corpus [^>]*soname='\([^']*\)'.*/\1/p" "$1"
}

# foreign_symbols: the dynamic symbols that the library defines but that are
# not its own (abi/libkivxal.map keeps them local): those of namespace std or
# __gnu_cxx, and function-local statics (of the standard library's inline
# functions, bound STB_GNU_UNIQUE).
foreign_symbols() {
    nm -D --defined-only "$build/libkivxal.so" | awk '{ print $3 }' |
        grep -E '^_Z(T[ISV])?N?K?(St|9__gnu_cxx)|^_ZZ' || true
}

check() {
    local current="$build/libkivxal.abi" status=0 foreign
    foreign=$(foreign_symbols)
    if [ -n "$foreign" ]; then
        echo "ABI: the library exports symbols of the standard library (see abi/libkivxal.map):"
        echo "$foreign" | c++filt
        return 1
    fi
    write_abi "$current"
    if [ "$(soname_of "$baseline")" != "$(soname_of "$current")" ]; then
        echo "ABI: the baseline is of $(soname_of "$baseline"), the build makes $(soname_of "$current"): run abi/update.sh"
        return 1
    fi
    abidiff "$baseline" "$current" || status=$?
    # abidiff's status bits: 1 error, 2 usage error, 4 change, 8 incompatible change.
    if ((status & 3)); then
        echo "ABI: abidiff failed (status $status)"
        return 1
    fi
    if ((status & 8)); then
        echo "ABI: incompatible change to $(soname_of "$current"): keep the interface, or raise the major version in CMakeLists.txt and run abi/update.sh in the same commit"
        return 1
    fi
    if ((status & 4)); then
        echo "ABI: compatible additions; abi/update.sh records them in the baseline"
    else
        echo "ABI: same as the baseline"
    fi
}

build_library
case "${1:-}" in
    --check) check ;;
    "") write_abi "$baseline" && echo "ABI baseline written: $baseline ($(soname_of "$baseline"))" ;;
    *)
        echo "usage: abi/update.sh [--check]" >&2
        exit 2
        ;;
esac
