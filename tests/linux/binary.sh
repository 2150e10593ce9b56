#!/usr/bin/env bash
# The tarball's game needs nothing but the C library: it is an executable for PROCESSOR (x86_64
# unless given, or aarch64), every library it names (NEEDED) is one of glibc's, it names no search
# path of its own, and no glibc symbol it takes is newer than OLDEST_GLIBC (2.29 unless given), so
# that it runs on every system of that processor with that glibc or a newer one. readelf reads
# every processor's files, as this machine's objdump does not.
#
# usage: binary.sh GAME [PROCESSOR [OLDEST_GLIBC]]
set -euo pipefail
game=$1
processor=${2:-x86_64}
oldest=${3:-2.29}
fail() {
    echo "linux: $game: $*" >&2
    exit 1
}
case "$processor" in
    x86_64) machine="Advanced Micro Devices X86-64" loader=ld-linux-x86-64.so.2 ;;
    aarch64) machine=AArch64 loader=ld-linux-aarch64.so.1 ;;
    *) fail "no such processor here: $processor" ;;
esac
header=$(readelf --file-header "$game" 2>/dev/null) || fail "not an ELF file"
grep -qE "^ *Machine: +$machine\$" <<<"$header" ||
    fail "is not for $processor: $(sed -n 's/^ *Machine: *//p' <<<"$header")"
glibc=" libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 $loader "
dynamic=$(readelf --dynamic --wide "$game") || fail "not an ELF executable"
needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' <<<"$dynamic")
[ -n "$needed" ] || fail "names no library at all: not the dynamically linked game"
for library in $needed; do
    [[ $glibc == *" $library "* ]] || fail "needs $library, which is not the C library's"
done
! grep -qE '\((RPATH|RUNPATH)\)' <<<"$dynamic" || fail "names a library search path of its own"
symbols=$(readelf --dyn-syms --wide "$game")
newest=$(grep -oE '@GLIBC_[0-9]+(\.[0-9]+)+\b' <<<"$symbols" | sed 's/^@GLIBC_//' |
    sort -uV | tail -n 1)
[ -n "$newest" ] || fail "takes no versioned glibc symbol"
[ "$(printf '%s\n%s\n' "$newest" "$oldest" | sort -V | tail -n 1)" = "$oldest" ] ||
    fail "takes symbols of glibc $newest, newer than $oldest: $(grep -F "@GLIBC_$newest" <<<"$symbols" |
        awk '{print $8}' | sed 's/@.*//' | tr '\n' ' ')"
echo "linux: $game, for $processor, needs only $(echo $needed), glibc $newest at most"
