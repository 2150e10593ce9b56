#!/usr/bin/env bash
# The built game in a real X11 window, started the way a player's machine might start it: the
# best score file a link into another directory, linked to a device, a FIFO, a file the player
# cannot read; the game stopped and continued in the middle of a game; stderr closed. Each
# plays one game to its game-over screen, which must come, and leaves the file as it should.
#
# usage: faults.sh GAME WM_CLOSE SHOTS_DIR
set -euo pipefail

game=$1
wm_close=$2
shots=$3
e2e_seconds=200

source "$(dirname "$0")/session.sh"
start_xvfb

# play NAME [COMMAND...]: one game in $work/NAME, from the title screen to the game-over screen,
# and the window closed. Its stderr is left in $work/NAME.err.
play() {
    local name=$1
    shift
    game_err=$work/$name.err
    start_game "$work/$name" "$@"
    start_a_game
    wait_for 30 "the game to end" game_over_shown
    cp "$work/game_over.png" "$shots/$name.png"
    close_game
}

# case_dir NAME: the game's working directory for one case, $work/NAME, which is also where
# $XDG_DATA_HOME/updraft leads, so that the best score file set up there is the game's whichever
# of the two it keeps it in.
case_dir() {
    make_game_dir "$work/$1"
    mkdir "$work/$1.data"
    ln -s "../$1" "$work/$1.data/updraft"
    export XDG_DATA_HOME=$work/$1.data
}

is_score() { [[ $1 =~ ^(0|[1-9][0-9]*)$ ]]; }
lines_of() { wc -l <"$1"; }

# --- a link into a synced folder: the link stays, the file it leads to gets the new best and
# keeps its mode.
case_dir link
mkdir "$work/synced"
printf -- '-1' >"$work/synced/best.txt"
chmod 600 "$work/synced/best.txt"
ln -s ../synced/best.txt "$work/link/best_score.txt"
play link
[ -L "$work/link/best_score.txt" ] || fail "the link was replaced"
[ "$(readlink "$work/link/best_score.txt")" = ../synced/best.txt ] || fail "the link changed"
is_score "$(cat "$work/synced/best.txt")" || fail "the linked file holds '$(cat "$work/synced/best.txt")'"
[ "$(stat -c %a "$work/synced/best.txt")" = 600 ] || fail "the linked file lost its mode 600"
[ "$(ls "$work/synced")" = best.txt ] || fail "files left beside the linked one: $(ls "$work/synced")"
[ ! -s "$work/link.err" ] || fail "the game wrote to stderr: $(cat "$work/link.err")"
echo "e2e: a link into another directory: kept, its file holds $(cat "$work/synced/best.txt")"

# --- links to devices and a FIFO: the game-over screen comes at once, nothing is replaced or
# written in /dev, and the player is told at the read and at the save.
ls -a /dev >"$work/dev.before"
for name in zero urandom fifo; do
    case_dir "$name"
    if [ "$name" = fifo ]; then
        mkfifo "$work/$name/best_score.txt"
    else
        ln -s "/dev/$name" "$work/$name/best_score.txt"
    fi
    play "$name"
    if [ "$name" = fifo ]; then
        [ -p "$work/$name/best_score.txt" ] || fail "the FIFO was replaced"
    else
        [ "$(readlink "$work/$name/best_score.txt")" = "/dev/$name" ] || fail "the link to /dev/$name changed"
    fi
    [ "$(lines_of "$work/$name.err")" = 2 ] || fail "$name: not one line at the read and one at the save"
    grep -q 'not a regular file' "$work/$name.err" || fail "$name: no line saying why"
    grep -q 'will be saved there' "$work/$name.err" || fail "$name: no line saying the best is not saved"
    echo "e2e: $name: left alone; the game said: $(tr '\n' ' ' <"$work/$name.err")"
done
ls -a /dev >"$work/dev.after"
cmp -s "$work/dev.before" "$work/dev.after" || fail "/dev changed: $(diff "$work/dev.before" "$work/dev.after")"

# --- a best of 500 the player cannot read (left by another user): never overwritten. Root
# reads any file, so as root the game runs as nobody.
case_dir unreadable
printf '500' >"$work/unreadable/best_score.txt"
chmod 000 "$work/unreadable/best_score.txt"
as_player=()
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$work"
    chmod 777 "$work/unreadable"
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
inode=$(stat -c %i "$work/unreadable/best_score.txt")
play unreadable "${as_player[@]}"
# The same file, still of mode 000, read back once its owner may (the player, unless root).
[ "$(stat -c %i:%a "$work/unreadable/best_score.txt")" = "$inode:0" ] ||
    fail "the unreadable best of 500 was replaced or its mode changed"
chmod 600 "$work/unreadable/best_score.txt"
[ "$(cat "$work/unreadable/best_score.txt")" = 500 ] || fail "the unreadable best of 500 was replaced"
[ "$(ls "$work/unreadable" | grep -c best_score)" = 1 ] || fail "files left beside it: $(ls "$work/unreadable")"
[ "$(lines_of "$work/unreadable.err")" = 1 ] || fail "not one line about the unreadable file"
grep -q 'will not be overwritten' "$work/unreadable.err" || fail "no line saying it is kept"
echo "e2e: unreadable: kept 500; the game said: $(cat "$work/unreadable.err")"

# --- stopped and continued (Ctrl+Z and fg) again and again until the game ends: each stall
# moves the world by one short step only, so no rocket passes the character unseen and the game
# ends as one without stalls does, with 2 or 3 points on a busy machine. When a stall moved the
# world by all of it, rockets jumped past the character (9 to 13 points) or the first one, which
# always passes, hit it where it hung in the air (0).
case_dir stopped
printf -- '-1' >"$work/stopped/best_score.txt"
game_err=$work/stopped.err
start_game "$work/stopped"
start_a_game
stalls=0
while [ "$(cat "$work/stopped/best_score.txt")" = -1 ] && [ "$stalls" -lt 60 ]; do
    kill -STOP "$game_pid"
    sleep 0.5
    kill -CONT "$game_pid"
    sleep 0.1
    stalls=$((stalls + 1))
done
wait_for 30 "the stopped game to end" game_over_shown
close_game
best=$(cat "$work/stopped/best_score.txt")
is_score "$best" || fail "best_score.txt holds '$best'"
[ "$best" -ge 1 ] && [ "$best" -le 4 ] || fail "the stalls changed the score to $best"
echo "e2e: stopped for 0.5 s $stalls times in one game: a score of $best"

# --- stderr closed, as some launchers start a game: the warning about a bad file must not
# reach the X connection, which would take its number; the game goes on past its game-over
# screen and saves.
case_dir closed
printf 'abc' >"$work/closed/best_score.txt"
game_err=
start_game "$work/closed"
start_a_game
wait_for 30 "the game to end with stderr closed" game_over_shown
xdotool keydown z
wait_for 10 "the title screen after Z, with stderr closed" title_shown
xdotool keyup z
close_game
is_score "$(cat "$work/closed/best_score.txt")" || fail "with stderr closed the file holds '$(cat "$work/closed/best_score.txt")'"
echo "e2e: stderr closed: played on, saved $(cat "$work/closed/best_score.txt")"
echo "e2e: ok; screenshots in $shots"
