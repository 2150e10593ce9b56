#!/usr/bin/env bash
# Runs a command on a private Xvfb of its own, with DISPLAY set to it.
#
# usage: in_xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail
# Where a failure leaves the last screenshots, if any.
shots=${TMPDIR:-/tmp}/updraft-in-xvfb-shots
source "$(dirname "$0")/session.sh"
start_xvfb
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || fail "$1 failed with status $status"
