#!/usr/bin/env bash
# Runs COMMAND inside ROOT, one of the Debian roots scripts/deps makes, as the root of a user
# namespace of its own, which any user may make: ROOT's /tmp is a fresh tmpfs, DIR is seen at
# /tmp/work in it, /proc is this system's, and each FILE given with --hide (a path inside ROOT)
# is an empty file, as if its package were not installed. The root itself is never changed.
# COMMAND starts in DIR (/tmp/work).
#
# usage: in_root.sh ROOT DIR [--hide FILE]... -- COMMAND [ARGUMENT...]
set -euo pipefail
root=$(realpath "$1")
dir=$(realpath "$2")
shift 2
hide=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    [ "$1" = --hide ] || { echo "in_root: unknown option $1" >&2; exit 2; }
    hide+=("$2")
    shift 2
done
[ "${1:-}" = -- ] || { echo "in_root: no command after --" >&2; exit 2; }
shift
# Every step executes the next in its place, so that COMMAND keeps this script's process id.
exec unshare --user --map-root-user --mount bash -c '
    set -e
    root=$1 dir=$2 count=$3
    shift 3
    mount -t tmpfs tmpfs "$root/tmp"
    mkdir "$root/tmp/work"
    mount --bind "$dir" "$root/tmp/work"
    mount --rbind /proc "$root/proc"
    : >"$root/tmp/empty"
    for ((i = 0; i < count; i++)); do
        mount --bind "$root/tmp/empty" "$root$1"
        shift
    done
    exec /usr/sbin/chroot "$root" /usr/bin/env --chdir=/tmp/work "$@"
' in_root "$root" "$dir" "${#hide[@]}" "${hide[@]}" "$@"
