#!/usr/bin/env bash
# The built game with SDL's Wayland video driver, on a Weston of its own that shows its output in
# a window on a private Xvfb: the game opens its window and plays on until SIGTERM, which ends it
# within a second with status 0.
#
# usage: wayland.sh GAME SHOTS_DIR
set -euo pipefail

game=$1
shots=$2
source "$(dirname "$0")/session.sh"
start_xvfb

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --socket=wayland-updraft --idle-time=0 --width=1100 \
    --height=700 >"$work/weston.log" 2>&1 &
game_pids+=($!)
weston_up() { [ -S "$XDG_RUNTIME_DIR/wayland-updraft" ]; }
wait_for 10 "Weston to start" weston_up

make_game_dir "$work/game"
(
    cd "$work/game"
    unset DISPLAY
    export WAYLAND_DISPLAY=wayland-updraft SDL_VIDEODRIVER=wayland XDG_DATA_HOME=$work/data
    # SDL's Wayland driver loads libraries (the decorations' plugins, EGL) and unloads them with
    # what they allocated still held: in a build with AddressSanitizer those leaks name no module
    # left to suppress, and they are not the game's, whose own every other test checks.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    exec "$game" 2>"$game_err"
) &
game_pid=$!
game_pids+=("$game_pid")
# Long enough to open the window and play the title screen's frames; a failure ends it sooner.
sleep 3
"$import" -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" "$shots/wayland.png"
kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid" || true; fail "the game ended by itself"; }
terminate_game
! grep -q '^updraft:' "$game_err" || fail "the game said: $(grep '^updraft:' "$game_err")"
echo "e2e: ok"
