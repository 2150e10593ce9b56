#!/usr/bin/env bash
# The built game on an X server in another IPC namespace that holds shared memory segments under
# the numbers the game's own namespace hands out, small ones and then large ones: the game shows
# its own picture, plays a game to its end and ends with its window's close button, and then,
# started again, with SIGTERM, each time within a second and with status 0.
#
# usage: foreign_memory.sh GAME WM_CLOSE SHOTS_DIR
set -euo pipefail

game=$1
wm_close=$2
shots=$3
e2e_seconds=120

source "$(dirname "$0")/session.sh"
skip_without_own_ipc
xvfb_run="${own_ipc[*]}"

for size in 4096 16777216; do
    start_xvfb
    hold_foreign_segments "$size" 4
    make_game_dir "$work/game-$size"
    export XDG_DATA_HOME=$work/data-$size
    game_err=$work/game-$size.err
    # A fresh namespace of its own: its segments are numbered from 0 as the server's were.
    start_game "$work/game-$size" "${own_ipc[@]}"
    start_a_game
    wait_for 30 "the game to end" game_over_shown
    cp "$work/game_over.png" "$shots/game_over-$size.png"
    close_game
    start_game "$work/game-$size" "${own_ipc[@]}"
    wait_for 10 "the title screen" title_shown
    terminate_game
    [ ! -s "$game_err" ] || fail "the game wrote to stderr: $(cat "$game_err")"
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
echo "e2e: ok"
