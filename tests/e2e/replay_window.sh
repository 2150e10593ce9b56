#!/usr/bin/env bash
# `updraft --replay RUN` in a real X11 window, at the run's pace: a key stops the replay, and so
# does the window's close, each with status 3 and "replay: stopped at score N" on stdout.
#
# usage: replay_window.sh GAME WM_CLOSE SHOTS_DIR RUN
set -euo pipefail

real_game=$1
wm_close=$2
shots=$3
run=$(realpath "$4")
e2e_seconds=60

source "$(dirname "$0")/session.sh"
start_xvfb
mkdir -p "$work/game" "$work/data"
export XDG_DATA_HOME="$work/data"
# The replay's own window, its stdout kept.
game=$work/replay
printf '#!/bin/sh\nexec "%s" --replay "%s" >"%s"\n' "$real_game" "$run" "$work/out" >"$game"
chmod +x "$game"

for stop in key close; do
    start_game "$work/game"
    sleep 1
    kill -0 "$game_pid" 2>/dev/null || fail "the replay ended before the $stop"
    if [ "$stop" = key ]; then
        timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard focus"
        xdotool key x
    else
        "$wm_close" "$window" || fail "could not send the close request"
    fi
    game_ends 5 "the $stop" 3
    grep -qx "replay: stopped at score [0-9]*" "$work/out" ||
        fail "after the $stop, stdout says '$(cat "$work/out")'"
done

[ ! -s "$game_err" ] || fail "the game wrote to stderr: $(cat "$game_err")"
echo "e2e: ok, a replay stopped by a key and by the window's close"
