# Shared by the end-to-end tests: a private Xvfb with DISPLAY set to it, the bounded waits and
# the failure report. Sourced by a test script.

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
