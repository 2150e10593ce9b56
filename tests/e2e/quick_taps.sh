#!/usr/bin/env bash
# The built game in a real X11 window, played with instant key presses only (`xdotool key`: the
# press and its release at once, both between two of the game's looks at the keys): a tap of
# SPACE starts a game from the title, and a tap of Z goes back from the game-over screen, round
# after round.
#
# usage: quick_taps.sh GAME WM_CLOSE SHOTS_DIR
set -euo pipefail

game=$1
wm_close=$2
shots=$3
e2e_seconds=80

source "$(dirname "$0")/session.sh"
start_xvfb

mkdir -p "$work/game" "$work/data"
export XDG_DATA_HOME="$work/data"
start_game "$work/game"
timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard focus"
for round in 1 2 3; do
    wait_for 10 "the title screen (round $round)" title_shown
    xdotool key space
    wait_for 5 "a tap of SPACE to start a game (round $round)" game_shown
    wait_for 30 "the game to end by itself (round $round)" game_over_shown
    xdotool key z
done
wait_for 10 "the title screen after the last tap of Z" title_shown
close_game
[ ! -s "$game_err" ] || fail "the game wrote to stderr: $(cat "$game_err")"
echo "e2e: ok, three rounds by taps alone"
