#!/usr/bin/env bash
# The built game in a real X11 window that is resized under it with no window manager: smaller on
# the title screen, larger during a game, and back to its own size on the game-over screen. After
# every resize the picture must go on following the game, scaled to the window and centred, with
# black bars.
#
# usage: resized_window.sh GAME WM_CLOSE SHOTS_DIR
set -euo pipefail

game=$1
wm_close=$2
shots=$3

xvfb_screen=1920x1080
source "$(dirname "$0")/session.sh"
start_xvfb
make_game_dir "$work/game"
export XDG_DATA_HOME="$work/data"
start_game "$work/game"

resize() {
    # Wholly on the screen, so that a screenshot holds all of it.
    xdotool windowmove "$window" 0 0
    xdotool windowsize "$window" "$1" "$2"
    local want="$1x$2"
    size_taken() {
        [ "$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = "$want" ]
    }
    wait_for 5 "the window to become $want" size_taken
}

wait_for 10 "the title screen" title_shown

# --- smaller: the game started with SPACE must show, scaled down.
resize 640 400
timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard focus"
xdotool keydown space
small_game_shown() {
    shoot "$work/small.png" && bars_black "$work/small.png" &&
        picture_in "$work/small.png" "$work/small-1000.png" &&
        has_text "$work/small-1000.png" "$score_digits" &&
        no_text "$work/small-1000.png" "$title_line_1"
}
wait_for 10 "the game in the window made 640x400" small_game_shown
xdotool keyup space
cp "$work/small.png" "$shots/small.png"

# --- larger: the game goes on and ends by itself, and its game-over screen shows.
resize 1700 1000
moving() {
    shoot "$work/large-a.png" && sleep 0.2 && shoot "$work/large-b.png" &&
        ! same_picture "$work/large-a.png" "$work/large-b.png"
}
wait_for 10 "the game to move in the window made 1700x1000" moving
large_game_over_shown() {
    shoot "$work/large.png" && bars_black "$work/large.png" &&
        picture_in "$work/large.png" "$work/large-1000.png" &&
        has_text "$work/large-1000.png" "$game_over_line" &&
        has_text "$work/large-1000.png" "$best_line"
}
wait_for 30 "the game-over screen in the window made 1700x1000" large_game_over_shown
cp "$work/large.png" "$shots/large.png"

# --- its own size again: Z brings back the title screen of the start, with the best score.
resize 1000 600
xdotool keydown z
back_to_title() { shoot "$work/again.png" && same_title "$work/again.png" "$work/title.png"; }
wait_for 10 "the first title screen again at 1000x600" back_to_title
xdotool keyup z

close_game
[ ! -s "$game_err" ] || fail "the game wrote to stderr: $(cat "$game_err")"
echo "e2e: ok; screenshots in $shots"
