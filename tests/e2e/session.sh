# Shared by the end-to-end tests: a private Xvfb, the built game started in a fresh working
# directory in a real X11 window, and the screenshot checks. Sourced by a test script after it
# has set game, game_dir, wm_close and shots.

# ImageMagick by its full path: the tools must be Debian's.
import=/usr/bin/import
convert=/usr/bin/convert
compare=/usr/bin/compare

work=$(mktemp -d "${TMPDIR:-/tmp}/updraft-e2e.XXXXXX")
xvfb_pid=
game_pid=

cleanup() {
    local pid
    for pid in $game_pid $xvfb_pid; do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
# Every wait below is bounded, and all of them together by this, well within CTest's timeout.
deadline=$((SECONDS + 60))

fail() {
    echo "e2e: $*" >&2
    if [ -s "$work/game/stderr" ]; then
        echo "e2e: the game's stderr:" >&2
        cat "$work/game/stderr" >&2
    fi
    if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "e2e: Xvfb ended:" >&2
    fi
    if [ -s "$work/xvfb.log" ]; then
        echo "e2e: Xvfb said (display ${DISPLAY:-unknown}):" >&2
        tail -n 20 "$work/xvfb.log" >&2
    fi
    # The last screenshots, to see what was on the screen instead.
    local shot
    for shot in "$work"/*.png; do
        [ -e "$shot" ] && mkdir -p "$shots" && cp "$shot" "$shots/failed-${shot##*/}"
    done
    exit 1
}

# Polls CONDITION every 0.1 s for at most SECONDS.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local tries=$((seconds * 10))
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "gave up after ${seconds}s waiting for $what"
        [ "$SECONDS" -lt "$deadline" ] || fail "out of time waiting for $what"
        [ -z "$game_pid" ] || kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        sleep 0.1
    done
}

# --- a display of our own: Xvfb picks a free number and writes it once it takes connections.
# Without -noreset the server resets each time its last client leaves, as every probe below
# does, and drops a client still connecting then: on a busy machine that was the game, which
# then failed to start with "x11 not available".
: >"$work/display"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset 9>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_known() { [ -s "$work/display" ] && grep -q '^[0-9][0-9]*$' "$work/display"; }
wait_for 10 "Xvfb to start" display_known
export DISPLAY=":$(cat "$work/display")"
# Ask the server directly, so that a server that does not answer fails here and not in the game.
server_answers() { xdpyinfo >/dev/null 2>&1; }
wait_for 10 "Xvfb to take connections" server_answers

# --- the game in a fresh working directory, in a real X11 window.
mkdir "$work/game"
cp -r "$game_dir/assets" "$game_dir/font.ttf" "$work/game/"
# Lower than any score, so that the game's score, 0 or more, is written at its end.
printf -- '-1' >"$work/game/best_score.txt"
(
    cd "$work/game"
    export SDL_VIDEODRIVER=x11
    exec "$game" 2>stderr
) &
game_pid=$!

window=
window_shown() {
    window=$(xdotool search --onlyvisible --name '^Updraft$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
wait_for 10 "a window named Updraft" window_shown
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "1000x600" ] || fail "the window is $geometry, not 1000x600"

rm -f "$shots"/*.png
mkdir -p "$shots"
shoot() { timeout 5 "$import" -window "$window" "$1"; }

# Darkest grey level, 0 to 1, in a W×H+X+Y box of a screenshot: the text is black.
darkest() { "$convert" "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:minima]' info:; }
has_text() { awk -v v="$(darkest "$1" "$2")" 'BEGIN { exit !(v < 0.1) }'; }
no_text() { ! has_text "$1" "$2"; }
same_picture() { [ "$("$compare" -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

# Boxes inside the glyphs of one screen's lines that no other screen's text reaches: the title's
# lines start at x = 3.9, the game-over screen's at x = 125.
title_line_1=110x55+5+165   # "To" of "Touch space to" at (3.9, 150)
title_line_2=110x50+5+315   # "co" of "continue" at (3.9, 300)
score_digits=40x55+500+80   # the score at (500, 70) during a game
best_line=500x40+125+380    # "Best score: N" at (125, 360)
restart_line=400x50+125+495 # "Z to restart " at (125, 480)

# The window's close button ends the program, with status 0 and nothing on stderr.
close_window() {
    "$wm_close" "$window" || fail "could not send the close request"
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 10 s after the close request"
    status=0
    wait "$game_pid" || status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game exited with status $status"
    [ ! -s "$work/game/stderr" ] || fail "the game wrote to stderr: $(cat "$work/game/stderr")"
}
