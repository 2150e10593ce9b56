#!/usr/bin/env bash
# One session of the built game in a real X11 window on a private Xvfb: title screen, a game
# started with SPACE that ends by itself, the game-over screen and its best score file, Z back
# to the title screen, and the window's close button. The game starts in a directory of its own
# that holds an unrelated assets/ folder, which it must not read, and keeps its best score in a
# private XDG_DATA_HOME. Given the desktop entry, the window's class must be its StartupWMClass,
# so that a dock matches the two; the window's icon is the 64 x 64 application icon.
#
# usage: real_window.sh GAME WM_CLOSE SHOTS_DIR [DESKTOP_ENTRY]
set -euo pipefail

game=$1
wm_close=$2
shots=$3
desktop=${4:-}

source "$(dirname "$0")/session.sh"
start_xvfb

# --- the game in a fresh working directory, in a real X11 window.
mkdir -p "$work/game/assets" "$work/data/updraft"
printf 'not an image\n' >"$work/game/assets/rocket.bmp"
best_file="$work/data/updraft/best_score.txt"
# Lower than any score, so that the game's score, 0 or more, is written at its end.
printf -- '-1' >"$best_file"
export XDG_DATA_HOME="$work/data"
start_game "$work/game"
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "1000x600" ] || fail "the window is $geometry, not 1000x600"
if [ -n "$desktop" ]; then
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
    [ -n "$wm_class" ] || fail "$desktop has no StartupWMClass"
    class=$(xprop -id "$window" -notype WM_CLASS)
    [ "$class" = "WM_CLASS = \"$wm_class\", \"$wm_class\"" ] ||
        fail "the window's class ($class) is not the desktop entry's StartupWMClass $wm_class"
fi
# The icon is set once the images are loaded, just after the window shows.
icon_set() { [[ $(xprop -id "$window" -notype 32c _NET_WM_ICON) == "_NET_WM_ICON = "[0-9]* ]]; }
wait_for 10 "the window's icon" icon_set
icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON | cut -c1-30)
[[ $icon == "_NET_WM_ICON = 64, 64, "* ]] || fail "the window's icon is not 64 x 64: $icon"

# --- the title screen.
# Until the first frame is presented the window may be all black: text everywhere.
wait_for 10 "the title screen" title_shown
cp "$work/title.png" "$shots/title.png"

# --- SPACE held starts a game; then, with no key held, the character sinks and is soon hit.
start_a_game
cp "$work/play.png" "$shots/play.png"
no_text "$work/play.png" "$title_line_1" || fail "the title's text is still shown in play"

game_ends_by_itself
echo "e2e: the game ended with a score of $best"

# SPACE means nothing here.
xdotool keydown space
sleep 0.3
xdotool keyup space
shoot "$work/still_over.png"
same_picture "$work/still_over.png" "$work/game_over.png" || fail "SPACE changed the game-over screen"

# --- Z goes back to the title screen, which now shows the best score, and waits there.
xdotool keydown z
back_to_title() {
    shoot "$work/again.png" && same_title "$work/again.png" "$work/title.png" &&
        has_text "$work/again.png" "$best_on_title"
}
wait_for 10 "the title screen after Z" back_to_title
xdotool keyup z
cp "$work/again.png" "$shots/title-after-a-game.png"
sleep 0.3
shoot "$work/again.png"
same_picture "$work/again.png" "$shots/title-after-a-game.png" ||
    fail "the title screen did not wait for SPACE"

# --- the window's close button ends the program, with status 0.
close_game
[ ! -s "$work/game/stderr" ] || fail "the game wrote to stderr: $(cat "$work/game/stderr")"
[ "$(cat "$best_file")" = "$best" ] || fail "best_score.txt changed after the game"
left=$(cd "$work" && find game data -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "data/updraft data/updraft/best_run.txt data/updraft/best_score.txt game/assets game/assets/rocket.bmp game/stderr " ] ||
    fail "the game left other files than its best score and its run: $left"
# The run that set it, kept beside it.
run_file=$work/data/updraft/best_run.txt
[ "$(head -n 1 "$run_file")" = "updraft run 2" ] && grep -qx "score $best" "$run_file" ||
    fail "best_run.txt is not the run that scored $best: $(head -n 4 "$run_file")"
echo "e2e: ok; screenshots in $shots"
