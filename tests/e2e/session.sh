# Sourced by the end-to-end scripts: a private Xvfb, bounded waits, the built game started in a
# real X11 window, screenshots, and the boxes where each screen's text lies. Set `shots` (where
# screenshots go) before sourcing; `work` is a scratch directory removed at exit.

# ImageMagick by its full path: the tools must be Debian's.
import=/usr/bin/import
convert=/usr/bin/convert
compare=/usr/bin/compare

# The game's sound goes nowhere unless a test asks for a driver: the machine may have no sound
# device, which the game would name on stderr, or one that nobody listens to.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

work=$(mktemp -d "${TMPDIR:-/tmp}/updraft-e2e.XXXXXX")
xvfb_pid=
# The game being watched, its window and where its stderr goes.
game_pid=
window=
game_err=$work/game/stderr
# Every game started, so that none outlives the script.
game_pids=()

cleanup() {
    local pid
    for pid in "${game_pids[@]}" $xvfb_pid; do
        if kill -0 "$pid" 2>/dev/null; then
            kill -CONT "$pid" 2>/dev/null || true
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
# Every wait is bounded, and all of them together by this, well within CTest's timeout.
deadline=$((SECONDS + ${e2e_seconds:-60}))

fail() {
    echo "e2e: $*" >&2
    if [ -n "$game_err" ] && [ -s "$game_err" ]; then
        echo "e2e: the game's stderr:" >&2
        cat "$game_err" >&2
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
# Set xvfb_depth for another depth, xvfb_screen for another size (WxH), xvfb_options for more
# options and xvfb_run for a command that runs Xvfb (given Xvfb's command line).
start_xvfb() {
    : >"$work/display"
    ${xvfb_run:-} Xvfb -displayfd 9 -screen 0 "${xvfb_screen:-1024x768}x${xvfb_depth:-24}" -nolisten tcp -noreset \
        ${xvfb_options:-} 9>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    display_known() { [ -s "$work/display" ] && grep -q '^[0-9][0-9]*$' "$work/display"; }
    wait_for 10 "Xvfb to start" display_known
    export DISPLAY=":$(cat "$work/display")"
    # Ask the server directly, so that a server that does not answer fails here and not in the game.
    server_answers() { xdpyinfo >/dev/null 2>&1; }
    wait_for 10 "Xvfb to take connections" server_answers
}

# A command in an IPC namespace of its own: `unshare --ipc` needs root, so an ordinary user's
# command gets a user namespace of its own too, where the kernel allows one. None where neither
# works; skip_without_own_ipc then ends the test as skipped (77), with one line saying why.
own_ipc=()
if unshare --ipc true 2>/dev/null; then
    own_ipc=(unshare --ipc)
elif unshare --user --map-root-user --ipc true 2>/dev/null; then
    own_ipc=(unshare --user --map-root-user --ipc)
fi
skip_without_own_ipc() {
    if [ ${#own_ipc[@]} -eq 0 ]; then
        echo "e2e: skipped: this user cannot make an IPC namespace (unshare --ipc needs root, and" \
            "the kernel lets no user namespace be made)"
        exit 77
    fi
}

# Xvfb in an IPC namespace of its own (xvfb_run="${own_ipc[*]}"), holding COUNT shared memory
# segments of SIZE bytes there: the numbers a program in another fresh namespace gets for its own.
hold_foreign_segments() {
    local size=$1 count=$2
    local enter=(--ipc)
    [ "${own_ipc[1]}" != --user ] || enter=(--user --preserve-credentials --ipc)
    for _ in $(seq "$count"); do
        nsenter --target "$xvfb_pid" "${enter[@]}" ipcmk -M "$size" >/dev/null ||
            fail "cannot make a segment in the X server's IPC namespace"
    done
}

# A working directory for the game at DIR; the game finds its data beside its binary.
make_game_dir() {
    mkdir -p "$1"
}

# start_game DIR [COMMAND...]: the game in DIR, in a real X11 window, its stderr in $game_err
# (closed when that is empty); COMMAND, if given, runs the game (it is given the game's path as
# its last word). Sets game_pid and, once it shows, window.
start_game() {
    local dir=$1
    shift
    (
        cd "$dir"
        export SDL_VIDEODRIVER=x11
        if [ -n "$game_err" ]; then
            exec "$@" "$game" 2>"$game_err"
        fi
        exec "$@" "$game" 2>&-
    ) &
    game_pid=$!
    game_pids+=("$game_pid")
    wait_for_window
}

wait_for_window() {
    window=
    window_shown() {
        window=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Updraft$' 2>/dev/null | head -n 1)
        [ -n "$window" ]
    }
    wait_for 10 "a window named Updraft" window_shown
}

# The game's box of an error, wherever a window manager puts it: a shown dialog titled Updraft.
# Sets box to its window. (xdotool finds no window by a title of type UTF8_STRING, as SDL's box
# has.)
box_shown() {
    local id
    box=
    for id in $(xwininfo -root -tree | awk '$2 == "\"Updraft\":" { print $1 }'); do
        if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG$' &&
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            box=$id
            return 0
        fi
    done
    return 1
}

# The window is WxH, as the X server has it.
size_is() { [ "$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = "$1" ]; }
# F11, Alt+Return or another key, given to the window.
press() {
    timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard focus"
    xdotool key "$1"
}

rm -f "$shots"/*.png
mkdir -p "$shots"
shoot() { timeout 5 "$import" -window "$window" "$1"; }

# Darkest grey level, 0 to 1, in a W×H+X+Y box of a screenshot: the text is black.
darkest() { "$convert" "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:minima]' info:; }
has_text() { awk -v v="$(darkest "$1" "$2")" 'BEGIN { exit !(v < 0.1) }'; }
no_text() { ! has_text "$1" "$2"; }
same_picture() { [ "$("$compare" -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

# Where the game shows its 1000 × 600 picture in a screenshot of its window, by the game's own
# rule: as large as fits with its shape kept, centred, at a whole factor when one fills at least
# 80 % of the width. As WxH+X+Y.
picture_box() {
    "$convert" "$1" -format '%w %h' info: | awk '{
        W = $1; H = $2; w = W; h = int(W * 600 / 1000)
        if (h > H) { h = H; w = int(H * 1000 / 600) }
        k = int(w / 1000)
        if (k >= 1 && k * 1000 >= 0.8 * w) { w = k * 1000; h = k * 600 }
        printf "%dx%d+%d+%d\n", w, h, int((W - w) / 2), int((H - h) / 2)
    }'
}
# picture_in SHOT OUT: that picture, brought back to 1000 × 600, for the boxes below.
picture_in() {
    "$convert" "$1" -crop "$(picture_box "$1")" +repage -filter point -resize '1000x600!' "$2"
}
# Everything of SHOT around the picture is black.
bars_black() {
    local box x y w h
    box=$(picture_box "$1")
    IFS='x+' read -r w h x y <<<"$box"
    [ "$("$convert" "$1" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" \
        -format '%[fx:maxima]' info:)" = 0 ]
}
# The picture is as in the 1000 × 600 SHOT at its own size, but for the seams scaling leaves:
# fewer than 3 % of the pixels differ by more than a tenth.
scaled_from() {
    picture_in "$1" "$work/unscaled.png"
    local differ
    differ=$("$compare" -metric AE -fuzz 10% "$work/unscaled.png" "$2" null: 2>&1) || true
    awk -v d="$differ" 'BEGIN { exit !(d + 0 < 18000) }'
}

# Boxes inside the glyphs of one screen's lines that no other screen's text reaches: the title's
# lines start at x = 3.9, the game-over screen's at x = 125. A game may draw a rocket or the
# character over some of them, so each screen is told by several.
title_line_1=110x55+5+165   # "To" of "Touch space to" at (3.9, 150)
title_line_2=110x50+5+315   # "co" of "continue" at (3.9, 300)
score_digits=40x55+500+80   # the score at (500, 70) during a game
game_over_line=110x45+130+140 # "Ga" of "Game Over" at (125, 120)
best_line=500x40+125+380    # "Best score: N" at (125, 360)
restart_line=400x50+125+495 # "Z to restart " at (125, 480)

best_on_title=150x20+14+408 # "Best score: N" at (12, 404), once a game has ended
# Two title screens alike but for the best score and the keys under the prompt (y 400 to 480),
# which the end of a game may change.
same_title() {
    local part
    for part in 1000x400+0+0 1000x120+0+480; do
        [ "$("$compare" -metric AE "$1[$part]" "$2[$part]" null: 2>&1)" = "0" ] || return 1
    done
}

title_shown() {
    shoot "$work/title.png" && has_text "$work/title.png" "$title_line_1" &&
        has_text "$work/title.png" "$title_line_2" && no_text "$work/title.png" "$restart_line" &&
        no_text "$work/title.png" "$score_digits"
}
game_shown() {
    shoot "$work/play.png" && ! same_picture "$work/play.png" "$work/title.png" &&
        has_text "$work/play.png" "$score_digits"
}
game_over_shown() {
    shoot "$work/game_over.png" && has_text "$work/game_over.png" "$game_over_line" &&
        has_text "$work/game_over.png" "$best_line" &&
        has_text "$work/game_over.png" "$restart_line" &&
        no_text "$work/game_over.png" "$title_line_1" && no_text "$work/game_over.png" "$score_digits"
}

# From the title screen: SPACE held until a game starts, then no key, so that the character
# sinks and is soon hit.
start_a_game() {
    wait_for 10 "the title screen" title_shown
    timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard focus"
    xdotool keydown space
    wait_for 10 "a game to start" game_shown
    xdotool keyup space
}

# With no key held the character sinks and is soon hit: the game ends by itself, its score saved
# as the bare digits of a score in $best_file (which held -1), and the game-over screen shows.
# Sets best to that score.
game_ends_by_itself() {
    best_written() { [ "$(cat "$best_file")" != "-1" ]; }
    wait_for 30 "the game to end by itself" best_written
    best=$(cat "$best_file")
    [[ $best =~ ^(0|[1-9][0-9]*)$ ]] ||
        fail "best_score.txt holds '$best', not the bare digits of a score"
    wait_for 10 "the game-over screen" game_over_shown
    cp "$work/game_over.png" "$shots/game_over.png"
}

# The game ends within $1 seconds of $2, with status $3 (0 when not given).
game_ends() {
    local seconds=$1 after=$2 wanted=${3:-0}
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game still runs $seconds s after $after"
    local status=0
    wait "$game_pid" || status=$?
    game_pid=
    [ "$status" -eq "$wanted" ] ||
        fail "the game exited with status $status, not $wanted, after $after"
}

# The window's close button ends the game, with status 0.
close_game() {
    "$wm_close" "$window" || fail "could not send the close request"
    game_ends 10 "the close request"
}

# SIGTERM ends the game within a second, with status 0.
terminate_game() {
    kill -TERM "$game_pid"
    game_ends 1 "SIGTERM"
}
