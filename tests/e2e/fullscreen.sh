#!/usr/bin/env bash
# F11 in the built game on an Xvfb of SCREEN (WxH), with openbox as the window manager or with
# none. With one: the window goes fullscreen, the picture scaled and centred with black bars, and
# the game plays on there; F11 again brings back the 1000 × 600 window; the choice, and the
# window's size once resized, hold after a restart, and a resize mid-game scales the picture on.
# With none, nothing can make the window fullscreen: it stays as it was, its picture right, and the
# game says why once. PRESENT (sdl) asks for SDL's presenting.
#
# usage: fullscreen.sh GAME WM_CLOSE SHOTS_DIR SCREEN openbox|none [PRESENT]
set -euo pipefail

game=$1
wm_close=$2
shots=$3
xvfb_screen=$4
manager=$5
[ -z "${6:-}" ] || export UPDRAFT_PRESENT=$6
e2e_seconds=240

source "$(dirname "$0")/session.sh"
start_xvfb
if [ "$manager" = openbox ]; then
    XDG_CONFIG_HOME="$work/config" openbox >"$work/openbox.log" 2>&1 &
    game_pids+=($!)
    managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for 10 "openbox to manage the screen" managed
fi
make_game_dir "$work/game"
export XDG_DATA_HOME="$work/data"
settings=$XDG_DATA_HOME/updraft/settings.txt
best_file=$XDG_DATA_HOME/updraft/best_score.txt
mkdir -p "$XDG_DATA_HOME/updraft"
echo -1 >"$best_file"

setting_is() { grep -qx "$1" "$settings" 2>/dev/null; }
# The shot's picture, brought back to 1000 × 600, and the bars around it black.
scaled_shot() { shoot "$1" && bars_black "$1" && picture_in "$1" "$2"; }

start_game "$work/game"
wait_for 10 "the title screen" title_shown
cp "$work/title.png" "$work/title-own.png"

if [ "$manager" = none ]; then
    press F11
    sleep 1
    size_is 1000x600 || fail "with no window manager the window is no longer 1000x600"
    still_title() { shoot "$work/after.png" && same_picture "$work/after.png" "$work/title-own.png"; }
    wait_for 5 "the title screen as it was" still_title
    cp "$work/after.png" "$shots/no-manager-f11.png"
    start_a_game
    close_game
    [ "$(cat "$game_err")" = "updraft: cannot go fullscreen: no window manager here makes windows fullscreen" ] ||
        fail "the game did not say once why it cannot go fullscreen: $(cat "$game_err")"
    echo "e2e: ok; screenshots in $shots"
    exit 0
fi

# --- F11: fullscreen, the title scaled, and a game in it that ends by itself.
press F11
wait_for 5 "the window to fill the $xvfb_screen screen" size_is "$xvfb_screen"
fullscreen_title() {
    scaled_shot "$work/fs-title.png" "$work/fs-title-1000.png" &&
        scaled_from "$work/fs-title.png" "$work/title-own.png"
}
wait_for 10 "the title scaled, centred, with black bars" fullscreen_title
cp "$work/fs-title.png" "$shots/fullscreen-title.png"

xdotool keydown space
# Looked for in uncompressed shots, and the bars checked after: a game held up only by the
# character at the top soon ends, and a 4K PNG takes seconds to write and read on a busy machine.
fullscreen_game() {
    shoot "$work/fs-play.miff" && picture_in "$work/fs-play.miff" "$work/fs-play-1000.miff" &&
        has_text "$work/fs-play-1000.miff" "$score_digits" &&
        no_text "$work/fs-play-1000.miff" "$title_line_1"
}
wait_for 10 "a game in fullscreen" fullscreen_game
xdotool keyup space
# Kept as the title screen ended, not inside the frame of the key.
wait_for 5 "fullscreen=on in the settings" setting_is fullscreen=on
bars_black "$work/fs-play.miff" || fail "the bars around the game in fullscreen are not all black"
"$convert" "$work/fs-play.miff" "$shots/fullscreen-play.png"
best_written() { [ "$(cat "$best_file")" != "-1" ]; }
wait_for 30 "the game to end by itself in fullscreen" best_written
fullscreen_game_over() {
    scaled_shot "$work/fs-over.png" "$work/fs-over-1000.png" &&
        has_text "$work/fs-over-1000.png" "$game_over_line" &&
        has_text "$work/fs-over-1000.png" "$best_line"
}
wait_for 10 "the game-over screen in fullscreen" fullscreen_game_over
cp "$work/fs-over.png" "$shots/fullscreen-game-over.png"

# --- F11 again: the window as it was, the game-over screen at its own size.
press F11
wait_for 5 "the window to be 1000x600 again" size_is 1000x600
wait_for 10 "the game-over screen at 1000x600" game_over_shown

# --- Alt+Enter, and closed in fullscreen: the next start opens fullscreen.
press alt+Return
wait_for 5 "Alt+Enter to fill the screen" size_is "$xvfb_screen"
close_game
setting_is fullscreen=on || fail "closed in fullscreen, the settings say: $(cat "$settings")"
start_game "$work/game"
wait_for 5 "the game to start fullscreen" size_is "$xvfb_screen"
wait_for 10 "the title scaled at start" fullscreen_title
press F11
wait_for 5 "the window to be 1000x600 after a fullscreen start" size_is 1000x600

# --- Resized by the window manager mid-game: the picture follows, and the game goes on.
echo -1 >"$best_file"
wait_for 10 "the title screen" title_shown
press space
xdotool keydown space
wait_for 10 "a game to start" game_shown
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1400 700
wait_for 5 "the window to become 1400x700" size_is 1400x700
resized_game() {
    scaled_shot "$work/resized.png" "$work/resized-1000.png" &&
        has_text "$work/resized-1000.png" "$score_digits"
}
wait_for 10 "the game scaled to the resized window" resized_game
xdotool keyup space
cp "$work/resized.png" "$shots/resized-mid-game.png"
wait_for 30 "the game to end by itself after the resize" best_written
resized_game_over() {
    scaled_shot "$work/resized-over.png" "$work/resized-over-1000.png" &&
        has_text "$work/resized-over-1000.png" "$game_over_line" &&
        has_text "$work/resized-over-1000.png" "$best_line"
}
wait_for 10 "the game-over screen in the resized window" resized_game_over
close_game
setting_is window=1400x700 || fail "the settings do not keep the window's size: $(cat "$settings")"
setting_is fullscreen=off || fail "the settings do not say fullscreen=off: $(cat "$settings")"
start_game "$work/game"
wait_for 5 "the window to open at 1400x700" size_is 1400x700
close_game

[ ! -s "$game_err" ] || fail "the game wrote to stderr: $(cat "$game_err")"
echo "e2e: ok; screenshots in $shots"
