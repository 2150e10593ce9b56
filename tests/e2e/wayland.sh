#!/usr/bin/env bash
# The built game with SDL's Wayland video driver, on a Weston of its own that shows its output in
# a window on a private Xvfb: the game opens its window and plays on until SIGTERM, which ends it
# within a second with status 0. With SCALE, Weston's output is scaled so (weston --scale): the
# window must then be 1000 × 600 times SCALE of the screen's pixels, and sharp, every pixel of the
# picture a SCALE × SCALE block, not a smaller picture the compositor blurred larger.
#
# usage: wayland.sh GAME SHOTS_DIR [SCALE]
set -euo pipefail

game=$1
shots=$2
scale=${3:-1}
xvfb_screen=$((1200 * scale))x$((800 * scale))
source "$(dirname "$0")/session.sh"
start_xvfb

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A black desktop with no panel, so that the game's window is all that is not black.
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
# Long enough to open the window and play the title screen's frames; a failure ends it sooner.
sleep 3
"$import" -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" "$shots/wayland.png"
kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid" || true; fail "the game ended by itself"; }
if [ "$scale" != 1 ]; then
    "$convert" "$work/screen.png" -depth 8 "rgb:$work/screen.rgb"
    size=$("$convert" "$work/screen.png" -format '%w %h' info:)
    width=${size% *}
    height=${size#* }
    said=$(python3 - "$work/screen.rgb" "$width" "$height" "$scale" 2>&1 <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
W, H, k = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
at = lambda x, y: data[(y * W + x) * 3:(y * W + x) * 3 + 3]
lit = [(x, y) for y in range(0, H, 4) for x in range(0, W, 4) if sum(at(x, y)) > 30]
if not lit:
    sys.exit("nothing but black on the screen")
left = min(x for x, _ in lit)
top = min(y for _, y in lit)
while left > 0 and sum(at(left - 1, top + 40)) > 30:
    left -= 1
while top > 0 and sum(at(left + 40, top - 1)) > 30:
    top -= 1
right = left
while right < W and sum(at(right, top + 40)) > 30:
    right += 1
# Down the right, where the title screen has no text.
bottom = top
while bottom < H and sum(at(right - 40, bottom)) > 30:
    bottom += 1
if (right - left, bottom - top) != (1000 * k, 600 * k):
    sys.exit(f"the window is {right - left} x {bottom - top}, not {1000 * k} x {600 * k}")
# The compositor's pointer lies over some two hundred blocks; a picture blurred larger would have
# tens of thousands uneven, along every line of the background's grid.
uneven = sum(1 for y in range(top, bottom, k) for x in range(left, right, k)
             if len({at(x + i, y + j) for i in range(k) for j in range(k)}) > 1)
if uneven > 1000:
    sys.exit(f"{uneven} blocks of {k} x {k} pixels are not one colour: the window is blurred")
print(f"a sharp {right - left} x {bottom - top} window")
PY
    ) || fail "at scale $scale: $said"
    echo "e2e: $said"
fi
terminate_game
! grep -q '^updraft:' "$game_err" || fail "the game said: $(grep '^updraft:' "$game_err")"
echo "e2e: ok"
