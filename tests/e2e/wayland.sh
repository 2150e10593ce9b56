#!/usr/bin/env bash
# The built game with SDL's Wayland video driver and its default decorations, on a Weston of its
# own that shows its output in a window on a private Xvfb: the title screen, as FRAME_TOOL draws
# it, must be on the screen within seconds, every pixel of it a SCALE × SCALE block (weston
# --scale), not a smaller picture the compositor blurred larger; and SIGTERM ends the game within
# a second with status 0. Run in the game's data directory, where FRAME_TOOL finds the art.
#
# usage: wayland.sh GAME FRAME_TOOL SHOTS_DIR [SCALE]
set -euo pipefail

game=$1
frame=$(realpath "$2")
shots=$3
scale=${4:-1}
xvfb_screen=$((1200 * scale))x$((800 * scale))
source "$(dirname "$0")/session.sh"
start_xvfb

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No panel, nothing but the window; the picture is found by what it shows, so a background of any
# colour would do.
cat >"$work/weston.ini" <<'INI'
[shell]
background-color=0xff000000
panel-position=none
INI
weston --backend=x11-backend.so --socket=wayland-updraft --idle-time=0 --width=1100 \
    --height=700 --scale="$scale" --config="$work/weston.ini" >"$work/weston.log" 2>&1 &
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
# The title, as the game draws it, must be on the screen within seconds, sharp at the output's
# scale, wherever the compositor put the window and whatever it drew around it.
"$frame" title "$work/title.ppm" >/dev/null || fail "cannot draw the title frame to look for"
title_on_screen() {
    "$import" -window root "$work/screen.png" 2>/dev/null &&
        "$convert" "$work/screen.png" -depth 8 "ppm:$work/screen.ppm" &&
        said=$(python3 "$(dirname "$0")/find_picture.py" "$work/screen.ppm" "$work/title.ppm" \
            "$scale" 2>&1)
}
said=
for _ in $(seq 10); do
    sleep 0.5
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid" || true; fail "the game ended by itself"; }
    ! title_on_screen || break
done
cp "$work/screen.png" "$shots/wayland.png"
title_on_screen || fail "at scale $scale, after 5 s: $said"
echo "e2e: $said"
# A test of the window players see, with a title bar: the decorations' plugin is a package of
# its own.
! grep -q 'No plugins found' "$game_err" ||
    fail "the decorations' plugin is missing (scripts/setup --test installs it)"
terminate_game
! grep -q '^updraft:' "$game_err" || fail "the game said: $(grep '^updraft:' "$game_err")"
echo "e2e: ok"
