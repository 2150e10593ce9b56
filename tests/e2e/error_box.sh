#!/usr/bin/env bash
# A broken install started as from a desktop's menu, with a display and stderr going to a file:
# the line on stderr is also shown in a box titled Updraft, the very box SDL draws for that line
# (updraft-show-box), and closing the box, by the window manager's close or by Return, ends the
# game with status 1. No box comes, and the game ends at once with its status, for what the
# command line got wrong, with stderr a terminal, with the dummy video driver and with a display
# named that no server answers.
#
# usage: error_box.sh GAME WM_CLOSE SHOW_BOX SHOTS_DIR
set -euo pipefail

game=$1
wm_close=$2
show_box=$3
shots=$4
data=$(dirname "$game")/../share/updraft

source "$(dirname "$0")/session.sh"
start_xvfb
export SDL_VIDEODRIVER=x11 XDG_DATA_HOME=$work/data
# Away from the box's button, which lights up under the pointer.
xdotool mousemove 0 0

# broken_copy NAME: a copy of the game in $work/NAME, its install broken as NAME says.
broken_copy() {
    mkdir -p "$work/$1/bin" "$work/$1/share"
    cp "$game" "$work/$1/bin/updraft"
    case "$1" in
        no-font) cp -r "$data" "$work/$1/share/updraft" && rm "$work/$1/share/updraft/font.ttf" ;;
        no-data) ;;
    esac
}

# shoot_box PNG: the box as the server shows it.
shoot_box() { timeout 5 "$import" -window "$box" "$1"; }

# --- NAME and how its box is closed.
for case in "no-font close" "no-data Return"; do
    read -r name closing <<<"$case"
    broken_copy "$name"
    game_err=$work/$name.err
    "$work/$name/bin/updraft" 2>"$game_err" &
    game_pid=$!
    game_pids+=("$game_pid")
    wait_for 10 "a box saying why the game ($name) stops" box_shown
    shoot_box "$work/$name-box.png" || fail "cannot take a screenshot of the box"
    cp "$work/$name-box.png" "$shots/"
    [ "$(wc -l <"$game_err")" = 1 ] && grep -q '^updraft: ' "$game_err" ||
        fail "$name: not one line on stderr"
    if [ "$closing" = close ]; then
        "$wm_close" "$box" || fail "could not ask the box to close"
    else
        timeout 5 xdotool windowfocus --sync "$box" || fail "cannot give the box the keyboard focus"
        xdotool key "$closing"
    fi
    game_ends 5 "its box closed by $closing" 1
    ! box_shown || fail "$name: a box is still shown after the game ended"

    # What the box says, read by its pixels: SDL's box saying the line on stderr, drawn alike.
    "$show_box" "$(cat "$game_err")" &
    reference=$!
    wait_for 10 "the box of updraft-show-box" box_shown
    shoot_box "$work/$name-said.png" || fail "cannot take a screenshot of updraft-show-box's box"
    "$wm_close" "$box"
    wait "$reference" || fail "updraft-show-box failed"
    same_picture "$work/$name-box.png" "$work/$name-said.png" ||
        fail "$name: the box does not say '$(cat "$game_err")' (see $shots/$name-box.png)"
    echo "e2e: $name: a box said $(cat "$game_err"); closed by $closing, status 1"
done
! same_picture "$work/no-font-box.png" "$work/no-data-box.png" ||
    fail "two boxes of different lines look alike: their pixels do not tell what they say"

# --- no box: STATUS, what the game is given, and the command that runs it; each must end within
# 5 s, as a box no one closes would keep it waiting.
no_box() {
    local wanted=$1 what=$2 status=0
    shift 2
    timeout 5 "$@" >"$work/no-box.out" 2>"$work/no-box.err" || status=$?
    [ "$status" -eq "$wanted" ] ||
        fail "$what: status $status, not $wanted (124: it waited, on a box?): $(cat "$work/no-box.err")"
    ! box_shown || fail "$what: a box is shown"
    [ "$wanted" -eq 0 ] || grep -q '^updraft: ' "$work/no-box.out" "$work/no-box.err" ||
        fail "$what: the game did not say why it stops"
    echo "e2e: $what: no box, status $status: $(cat "$work/no-box.out" "$work/no-box.err" | tr -d '\r')"
}
no_box 2 "an unknown argument" "$game" --bogus
no_box 2 "--replay without its file" "$game" --replay
no_box 2 "--replay of no file" "$game" --replay "$work/no-such-run.txt"
no_box 0 "--version" "$game" --version
no_box 1 "stderr a terminal" script -qec "'$work/no-font/bin/updraft'" /dev/null
no_box 1 "the dummy video driver" env SDL_VIDEODRIVER=dummy "$work/no-font/bin/updraft"
no_box 1 "a display no server answers" env DISPLAY="$work/no-server:0" "$work/no-font/bin/updraft"
echo "e2e: ok; screenshots in $shots"
