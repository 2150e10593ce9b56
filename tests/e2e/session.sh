# Shared by the end-to-end tests of the game binary: a private Xvfb, the built game started in a
# fresh working directory in a real X11 window, and the screenshot checks. Sourced by a test
# script after it has set game, game_dir, wm_close and shots.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# ImageMagick by its full path: the tools must be Debian's.
import=/usr/bin/import
convert=/usr/bin/convert
compare=/usr/bin/compare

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
