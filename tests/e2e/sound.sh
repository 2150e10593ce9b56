#!/usr/bin/env bash
# The game's sound in a real session, through SDL's disk audio driver: a game started with SPACE
# and lost, whose effects must be found in the file the driver writes, in order and spaced as the
# game spaces them; then M, and a second game that must be silent. Started again, the game keeps
# the sound off until M. Then a game with no device. The driver's clock runs a few
# per cent slow, so only order and spacing are checked, not times.
#
# usage: sound.sh GAME WM_CLOSE FIND_SOUNDS SHOTS_DIR
set -euo pipefail

game=$1
wm_close=$2
find_sounds=$3
shots=$4

source "$(dirname "$0")/session.sh"
start_xvfb

mkdir -p "$work/game" "$work/data/updraft"
best_file="$work/data/updraft/best_score.txt"
# Lower than any score, so that the game's end is a new best.
printf -- '-1' >"$best_file"
export XDG_DATA_HOME="$work/data"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
# Z back to the title from the game-over screen, and another game to its end, again a new best.
another_game() {
    xdotool keydown z
    wait_for 10 "the title screen after Z" title_shown
    xdotool keyup z
    printf -- '-1' >"$best_file"
    start_a_game
    game_ends_by_itself
}

start_game "$work/game"
start_a_game
game_ends_by_itself

# Once the new best's tune is over (muting cuts what plays); an instant tap is enough, as M
# counts as a press.
sleep 1.5
xdotool key m
sleep 0.3
another_game
close_game
[ ! -s "$game_err" ] || fail "the game wrote to stderr: $(cat "$game_err")"
settings="$work/data/updraft/settings.txt"
[ "$(cat "$settings" 2>/dev/null)" = "sound=off" ] ||
    fail "settings.txt does not keep the sound off: $(cat "$settings" 2>&1)"

# --- started again, the sound stays off until M: of two games, only the second is heard.
export SDL_DISKAUDIOFILE="$work/restarted.raw"
printf -- '-1' >"$best_file"
start_game "$work/game"
start_a_game
game_ends_by_itself
xdotool key m
another_game
sleep 1.5
close_game
[ "$(cat "$settings")" = "sound=on" ] || fail "settings.txt does not keep the sound on: $(cat "$settings")"
"$find_sounds" "$work/restarted.raw" >"$work/restarted" || fail "cannot read the second sound file"
heard=$(awk '{printf "%s ", $1}' "$work/restarted")
[[ $heard =~ ^start\ ((point|warning|launch)\ )+hit\ ((point|warning|launch)\ )*game_over\ new_best\ $ ]] ||
    fail "after the restart, not one game's effects: $heard"

# --- no device: ALSA asked for a card that is not there. One line of the game's own says so,
# none of the library's, and the game plays on to its end.
game_err="$work/no_device.err"
printf -- '-1' >"$best_file"
SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 start_game "$work/game"
start_a_game
game_ends_by_itself
close_game
said=$(cat "$game_err")
[[ $said =~ ^updraft:\ playing\ without\ sound:\ [^$'\n']+$ ]] ||
    fail "without a device the game did not say so in one line: $said"

"$find_sounds" "$work/sound.raw" >"$work/found" || fail "cannot read the sound file"
cp "$work/found" "$shots/found.txt"
names=$(awk '{printf "%s ", $1}' "$work/found")
[[ $names =~ ^start\ ((point|warning|launch)\ )+hit\ ((point|warning|launch)\ )*game_over\ new_best\ $ ]] ||
    fail "the effects found are not those of one game, then silence: $names"
awk '
    function fail(why) { print "e2e: " why > "/dev/stderr"; bad = 1; exit 1 }
    function near(a, b, within) { return a - b <= within && b - a <= within }
    $1 == "start" { start = $2 }
    $1 == "launch" { launch[++launches] = $2 }
    $1 == "warning" { warning[++warnings] = $2 }
    $1 == "hit" { hit = $2 }
    $1 == "game_over" { over = $2 }
    $1 == "new_best" { best = $2 }
    END {
        if (bad) exit 1
        if (launches < 1 || launch[1] - start > 0.25) fail("the first rocket did not follow the start")
        # Each warning after the first sounds as the rocket before it enters, one interval apart;
        # frames move the world by their own time alone, so on a busy machine less than they
        # last, while the driver writes the sound by the clock: with every test command part
        # running beside it, an interval came out a third longer than the one before.
        if (warnings < 3) fail("only " warnings " warnings")
        gap = warning[3] - warning[2]
        for (i = 2; i <= warnings; i++) {
            if (i > 2 && !near(warning[i] - warning[i - 1], gap, gap * 0.5))
                fail("warning " i " came " warning[i] - warning[i - 1] " s after the one before, not " gap)
            entered = 0
            for (j = 1; j <= launches; j++) if (near(launch[j], warning[i], 0.03)) entered = 1
            if (!entered) fail("no rocket entered as warning " i " sounded, at " warning[i])
        }
        if (over < hit) fail("the game was over before the character was hit")
        if (!near(best, over, 0.02)) fail("the new best did not sound with the game over")
    }' "$work/found" || fail "the effects are not spaced as the game spaces them: $names"
echo "e2e: ok: $names"
