#!/usr/bin/env bash
# The built game on an X server in another IPC namespace that holds shared memory segments under
# the numbers the game's own namespace hands out, small ones and then large ones: the game shows
# its own picture, plays a game to its end and ends with its window's close button, and then,
# started again, with SIGTERM, each time within a second and with status 0. Then the game
# without libxcb-shm.so.0: SDL presents on a server that sees the game's memory, and on one in
# another IPC namespace the game stops, rather than let SDL show the server the segments there.
#
# usage: foreign_memory.sh GAME WM_CLOSE SHOTS_DIR
set -euo pipefail

game=$1
wm_close=$2
shots=$3
e2e_seconds=120

source "$(dirname "$0")/session.sh"
skip_without_own_ipc
xvfb_run="${own_ipc[*]}"

for size in 4096 16777216; do
    start_xvfb
    hold_foreign_segments "$size" 4
    make_game_dir "$work/game-$size"
    export XDG_DATA_HOME=$work/data-$size
    game_err=$work/game-$size.err
    # A fresh namespace of its own: its segments are numbered from 0 as the server's were.
    start_game "$work/game-$size" "${own_ipc[@]}"
    start_a_game
    wait_for 30 "the game to end" game_over_shown
    cp "$work/game_over.png" "$shots/game_over-$size.png"
    close_game
    start_game "$work/game-$size" "${own_ipc[@]}"
    wait_for 10 "the title screen" title_shown
    terminate_game
    [ ! -s "$game_err" ] || fail "the game wrote to stderr: $(cat "$game_err")"
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
# --- libxcb-shm.so.0 missing, which SDL presents without: on a server that sees the game's memory,
# SDL presents after one line; on one in another IPC namespace, SDL would show it the segments
# held there, and the game stops with one line, in a box too, whose close ends it with status 1.
# The library is an empty file in a mount namespace of the game's own.
# awk reads to the end, as ldconfig would die of a closed pipe, which fails the pipeline.
shm_library=$(/sbin/ldconfig -p | awk '$1 == "libxcb-shm.so.0" && /x86-64/ && !found { print $NF; found = 1 }')
[ -n "$shm_library" ] || fail "ldconfig knows no libxcb-shm.so.0"
: >"$work/empty"
without_shm=(unshare --mount)
[ "${own_ipc[1]}" != --user ] || without_shm=(unshare --user --map-root-user --mount)
"${without_shm[@]}" true 2>/dev/null || {
    echo "e2e: skipped: this user cannot make a mount namespace to hide libxcb-shm.so.0 in"
    exit 77
}
hide_shm=(bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' hide "$work/empty" "$shm_library")
export XDG_DATA_HOME=$work/data-without-shm
make_game_dir "$work/without-shm"
game_err=$work/without-shm.err
xvfb_run=
start_xvfb
start_game "$work/without-shm" "${without_shm[@]}" "${hide_shm[@]}"
wait_for 10 "the title screen presented by SDL" title_shown
close_game
said="updraft: presenting through SDL: cannot load libxcb-shm.so.0 ($shm_library: file too short)"
[ "$(cat "$game_err")" = "$said" ] || fail "without libxcb-shm the game said '$(cat "$game_err")', not '$said'"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true

xvfb_run="${own_ipc[*]}"
start_xvfb
hold_foreign_segments 16777216 4
"${without_shm[@]}" --ipc "${hide_shm[@]}" env SDL_VIDEODRIVER=x11 "$game" 2>"$game_err" &
game_pid=$!
game_pids+=("$game_pid")
wait_for 10 "the game to stop, in a box, rather than let SDL present" box_shown
timeout 5 "$import" -window "$box" "$shots/foreign-without-shm-box.png" || fail "cannot take a screenshot of the box"
"$wm_close" "$box" || fail "could not ask the box to close"
game_ends 5 "its box closed" 1
said="updraft: cannot present to the X server (cannot load libxcb-shm.so.0 ($shm_library: file too short)), and SDL's presenting would show it memory that is not this program's (another IPC namespace?)"
[ "$(cat "$game_err")" = "$said" ] || fail "without libxcb-shm the game said '$(cat "$game_err")', not '$said'"
echo "e2e: without libxcb-shm: SDL presents where the server sees the game's memory; elsewhere: $said"
echo "e2e: ok"
