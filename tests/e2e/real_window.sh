#!/usr/bin/env bash
# One session of the built game in a real X11 window on a private Xvfb: title screen, a game
# started with SPACE that ends by itself, the game-over screen and its best score file, Z back
# to the title screen, and the window's close button.
#
# usage: real_window.sh GAME GAME_DIR WM_CLOSE SHOTS_DIR
set -euo pipefail

game=$1
game_dir=$2
wm_close=$3
shots=$4

source "$(dirname "$0")/session.sh"

# --- the title screen.
# Until the first frame is presented the window may be all black: text everywhere.
title_shown() {
    shoot "$work/title.png" && has_text "$work/title.png" "$title_line_1" &&
        has_text "$work/title.png" "$title_line_2" && no_text "$work/title.png" "$restart_line" &&
        no_text "$work/title.png" "$score_digits"
}
wait_for 10 "the title screen" title_shown
cp "$work/title.png" "$shots/title.png"

# --- SPACE held starts a game; then, with no key held, the character sinks and is soon hit.
timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard focus"
xdotool keydown space
game_shown() {
    shoot "$work/play.png" && ! same_picture "$work/play.png" "$work/title.png" &&
        has_text "$work/play.png" "$score_digits"
}
wait_for 10 "a game to start" game_shown
xdotool keyup space
cp "$work/play.png" "$shots/play.png"
no_text "$work/play.png" "$title_line_1" || fail "the title's text is still shown in play"

best_written() { [ "$(cat "$work/game/best_score.txt")" != "-1" ]; }
wait_for 30 "the game to end by itself" best_written
best=$(cat "$work/game/best_score.txt")
[[ $best =~ ^(0|[1-9][0-9]*)$ ]] || fail "best_score.txt holds '$best', not the bare digits of a score"

game_over_shown() {
    shoot "$work/game_over.png" && has_text "$work/game_over.png" "$best_line" &&
        has_text "$work/game_over.png" "$restart_line" && no_text "$work/game_over.png" "$title_line_1"
}
wait_for 10 "the game-over screen" game_over_shown
cp "$work/game_over.png" "$shots/game_over.png"
echo "e2e: the game ended with a score of $best"

# SPACE means nothing here.
xdotool keydown space
sleep 0.3
xdotool keyup space
shoot "$work/still_over.png"
same_picture "$work/still_over.png" "$work/game_over.png" || fail "SPACE changed the game-over screen"

# --- Z goes back to the very same title screen, which waits there.
xdotool keydown z
back_to_title() { shoot "$work/again.png" && same_picture "$work/again.png" "$work/title.png"; }
wait_for 10 "the title screen after Z" back_to_title
xdotool keyup z
sleep 0.3
shoot "$work/again.png"
same_picture "$work/again.png" "$work/title.png" || fail "the title screen did not wait for SPACE"

# --- the window's close button ends the program, with status 0.
close_window
[ "$(cat "$work/game/best_score.txt")" = "$best" ] || fail "best_score.txt changed after the game"
echo "e2e: ok; screenshots in $shots"
