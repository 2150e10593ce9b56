#!/usr/bin/env bash
# Runs a command on a private Xvfb of its own, with DISPLAY set to it.
#
# usage: in_xvfb.sh [--depth N] [--screen WxH] [--no-shm] [--foreign-segments SIZE]
#                   [--says LINE] COMMAND [ARGUMENT...]
#
# --no-shm starts the server without shared memory; --foreign-segments SIZE starts it in an IPC
# namespace of its own that holds segments of SIZE bytes under the numbers COMMAND's fresh
# namespace hands out for its own, and tells COMMAND so in UPDRAFT_TEST_FOREIGN_SEGMENTS. --says
# LINE checks that COMMAND wrote LINE on stderr once.
set -euo pipefail
# Where a failure leaves the last screenshots, if any.
shots=${TMPDIR:-/tmp}/updraft-in-xvfb-shots
run=()
foreign=
says=
while [ $# -gt 0 ]; do
    case "$1" in
        --depth) xvfb_depth=$2; shift 2 ;;
        --screen) xvfb_screen=$2; shift 2 ;;
        --no-shm) xvfb_options="-extension MIT-SHM"; shift ;;
        --foreign-segments)
            foreign=$2
            export UPDRAFT_TEST_FOREIGN_SEGMENTS=$foreign
            shift 2
            ;;
        --says) says=$2; shift 2 ;;
        *) break ;;
    esac
done
source "$(dirname "$0")/session.sh"
if [ -n "$foreign" ]; then
    skip_without_own_ipc
    xvfb_run="${own_ipc[*]}"
    run=("${own_ipc[@]}")
fi
start_xvfb
[ -z "$foreign" ] || hold_foreign_segments "$foreign" 4
status=0
"${run[@]}" "$@" 2>"$work/stderr" || status=$?
cat "$work/stderr" >&2
[ "$status" -eq 0 ] || fail "$1 failed with status $status"
if [ -n "$says" ]; then
    [ "$(grep -cxF -- "$says" "$work/stderr")" = 1 ] || fail "$1 did not say once: $says"
fi
