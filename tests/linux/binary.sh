#!/usr/bin/env bash
# The tarball's game needs nothing but the C library: every library it names (NEEDED) is one of
# glibc's, it names no search path of its own, and no glibc symbol it takes is newer than
# OLDEST_GLIBC (2.29 unless given), so that it runs on every system with that glibc or a newer one.
#
# usage: binary.sh GAME [OLDEST_GLIBC]
set -euo pipefail
game=$1
oldest=${2:-2.29}
fail() {
    echo "linux: $game: $*" >&2
    exit 1
}
glibc=" libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 ld-linux-x86-64.so.2 "
dynamic=$(readelf --dynamic --wide "$game") || fail "not an ELF executable"
needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' <<<"$dynamic")
[ -n "$needed" ] || fail "names no library at all: not the dynamically linked game"
for library in $needed; do
    [[ $glibc == *" $library "* ]] || fail "needs $library, which is not the C library's"
done
! grep -qE '\((RPATH|RUNPATH)\)' <<<"$dynamic" || fail "names a library search path of its own"
newest=$(objdump --dynamic-syms "$game" | grep -oE '\bGLIBC_[0-9]+(\.[0-9]+)+\b' |
    sed 's/^GLIBC_//' | sort -uV | tail -n 1)
[ -n "$newest" ] || fail "takes no versioned glibc symbol"
[ "$(printf '%s\n%s\n' "$newest" "$oldest" | sort -V | tail -n 1)" = "$oldest" ] ||
    fail "takes symbols of glibc $newest, newer than $oldest: $(objdump --dynamic-syms "$game" |
        grep -F "GLIBC_$newest" | awk '{print $NF}' | tr '\n' ' ')"
echo "linux: $game needs only $(echo $needed), glibc $newest at most"
