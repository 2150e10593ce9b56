#!/usr/bin/env bash
# The built game in a real X11 window that the player leaves mid-game: the keyboard focus goes to
# another window for 5 s, then the game's window is hidden for a while. Meanwhile the game stands
# still, paused, score and character's height as they were; back, it stays so until SPACE goes
# on, and then ends by itself. It prints the game's CPU use
# while the focus was away.
#
# usage: left_window.sh GAME WM_CLOSE SHOTS_DIR
set -euo pipefail

game=$1
wm_close=$2
shots=$3

source "$(dirname "$0")/session.sh"
start_xvfb

# The window the focus goes to, there before the game starts.
xmessage -geometry 200x100+0+0 "elsewhere" &
game_pids+=($!)
other=
other_shown() {
    other=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n 1)
    [ -n "$other" ]
}
wait_for 10 "another window" other_shown

mkdir -p "$work/game" "$work/data/updraft"
best_file="$work/data/updraft/best_score.txt"
printf -- '-1' >"$best_file"
export XDG_DATA_HOME="$work/data"
start_game "$work/game"
start_a_game

# Processor time the game has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
# Two screenshots 0.3 s apart that are the same picture: the game stands still.
standing_still() {
    shoot "$work/still_a.png" && sleep 0.3 && shoot "$work/still_b.png" &&
        same_picture "$work/still_a.png" "$work/still_b.png"
}
game_over() { [ "$(cat "$best_file")" != "-1" ]; }

# --- the focus to the other window: the game stops within the window system's own delay.
timeout 5 xdotool windowfocus --sync "$other" || fail "cannot give the other window the focus"
wait_for 5 "the game to stand still without the focus" standing_still
! game_over || fail "the game ended with the focus away, or before it went"
cp "$work/still_b.png" "$work/away.png"
ticks_before=$(cpu_ticks)
sleep 5
ticks_after=$(cpu_ticks)
shoot "$work/after_away.png"
cp "$work/after_away.png" "$shots/focus_away.png"
same_picture "$work/away.png" "$work/after_away.png" ||
    fail "the picture changed while the window had no focus (score or character moved)"
! game_over || fail "the game ended while the window had no focus"
echo "e2e: CPU while the focus was away for 5 s: $(awk -v t=$((ticks_after - ticks_before)) \
    -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f %%", 100 * t / hz / 5 }')"

# --- the focus back: still paused, until SPACE goes on.
timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the focus back"
sleep 1
shoot "$work/back.png"
same_picture "$work/back.png" "$work/away.png" || fail "the game went on by itself with the focus back"
xdotool key space
moving() { shoot "$work/moving.png" && ! same_picture "$work/moving.png" "$work/away.png"; }
wait_for 5 "the game to play on at SPACE" moving

# --- hidden (as a minimised window is) for a second, then shown and focused again.
xdotool windowunmap --sync "$window"
sleep 1
xdotool windowmap --sync "$window"
timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the shown window the focus"
sleep 0.5
# SPACE, which goes on where the game paused and only rises a moment where it did not.
xdotool key space
wait_for 30 "the game to end by itself" game_over
wait_for 10 "the game-over screen" game_over_shown
echo "e2e: the game ended by itself with a score of $(cat "$best_file")"
close_game
echo "e2e: ok; screenshots in $shots"
