#!/usr/bin/env bash
# The tarball for any Linux, as a player gets it (scripts/linux --test first). Unpacked, it holds
# the game, its link, its data, its desktop files and every library's licence; the game needs only
# the C library, of glibc 2.29 at most (binary.sh). On a private Xvfb, in the Debian 11 root that
# scripts/deps makes, which has no SDL, FreeType or HarfBuzz, only the X client libraries, the game
# started through its link from another directory shows the very title frame the desktop build
# shows, presenting it itself (libxcb-shm loaded, nothing said), a game played by SPACE ends by
# itself on the game-over screen, the best score is kept by the XDG rule under the root's HOME, and
# the window's close ends it with status 0. With the presenter's library missing, it says so in one
# line and SDL shows the same title frame; with no X library at all, it stops with one line and
# status 1. The run the game kept of its game plays again on the desktop build to the same
# score, and every run of the corpus (tests/runs/) on the tarball's game to its score, through its
# checkpoints. Then the same game on Weston, with SDL's Wayland driver and libdecor's decorations
# (tests/e2e/wayland.sh), and install-desktop-entry (desktop_entry.sh).
#
# Given PROCESSOR aarch64, the tarball for 64-bit ARM: its game runs under qemu-user (qemu-aarch64
# -L, the root's loader and libraries for the game's own), not in the root itself, and so only the
# session with the presenter is played, and the Weston session is not tried (the player's root
# has no Wayland), as on x86-64 those are the same code. The run that game kept is played by the
# desktop build, on this machine's processor, through the same checkpoints to the same score.
#
# usage: tarball.sh LINUX_BUILD DESKTOP_BUILD SHOTS_DIR [PROCESSOR]
# (LINUX_BUILD holds dist/*.tar.xz and deps/player-root; DESKTOP_BUILD is a build with the tests;
# PROCESSOR is x86_64, the default, or aarch64)
set -euo pipefail
linux_build=$(realpath "$1")
desktop_build=$(realpath "$2")
shots=$3
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../e2e
processor=${4:-x86_64}
e2e_seconds=150
tarball=$(echo "$linux_build"/dist/updraft-*-linux-"$processor".tar.xz)
root=$linux_build/deps/player-root
wm_close=$desktop_build/tests/e2e/updraft-wm-close
source "$e2e/session.sh"
mkdir -p "$work/game"
echo "linux: $tarball, $(stat -c %s "$tarball") bytes"

# --- the folder as unpacked.
tar -C "$work" -xJf "$tarball"
name=$(basename "$tarball" .tar.xz)
folder=$work/$name
[ "$(readlink "$folder/updraft")" = bin/updraft ] || fail "$name/updraft is not a link to bin/updraft"
app=invalid.updraft.updraft
for file in bin/updraft README.txt install-desktop-entry share/updraft/font.ttf \
    share/updraft/font.LICENSE share/updraft/icon.bmp share/updraft/assets/rocket.bmp \
    share/applications/$app.desktop share/metainfo/$app.metainfo.xml share/man/man6/updraft.6 \
    share/icons/hicolor/64x64/apps/$app.png share/doc/updraft/LICENSE \
    share/licenses/SDL2/LICENSE.txt share/licenses/SDL2_ttf/LICENSE.txt \
    share/licenses/freetype/FTL.TXT share/licenses/harfbuzz/COPYING \
    share/licenses/libstdc++/copyright; do
    [ -s "$folder/$file" ] || fail "$name holds no $file"
done
bash "$here/binary.sh" "$folder/bin/updraft" "$processor"

# --- what the player's system has: no SDL, FreeType or HarfBuzz.
libraries=/usr/lib/$processor-linux-gnu
[ -f "$root$libraries/libX11.so.6" ] || fail "$root has no libX11"
for library in libSDL2 libfreetype libharfbuzz; do
    [ -z "$(find "$root" -name "$library*")" ] || fail "$root holds $library"
done
foreign=
[ "$processor" = "$(uname -m)" ] || foreign=yes
if [ -n "$foreign" ]; then
    command -v "qemu-$processor" >/dev/null || fail "no qemu-$processor to run the game (scripts/setup --linux)"
elif ! unshare --user --map-root-user true 2>/dev/null; then
    echo "linux: the game in the Debian 11 root: not tried, as this user cannot make a user namespace"
    skip_root=yes
fi

# --- the desktop build's title frame, to compare with, and a game of its own, whose run the
# tarball's game plays again below.
start_xvfb
export XDG_DATA_HOME=$work/desktop-data
best_file=$XDG_DATA_HOME/updraft/best_score.txt
mkdir -p "$work/desktop" "$(dirname "$best_file")"
printf -- '-1' >"$best_file"
game=$desktop_build/bin/updraft start_game "$work/desktop"
wait_for 10 "the desktop build's title screen" title_shown
cp "$work/title.png" "$work/desktop-title.png"
start_a_game
game_ends_by_itself
desktop_best=$best
close_game

# in_root [--hide FILE]... -- COMMAND...: inside the root, $work seen as /tmp/work. Under qemu,
# the game's paths are this machine's, each looked for in the root first.
in_root=(bash "$here/in_root.sh" "$root" "$work")
seen_work=/tmp/work
[ -z "$foreign" ] || seen_work=$work
inside=$seen_work/$name/updraft
# A clean environment: what the game keeps follows the XDG rule from HOME alone.
player=(env -i DISPLAY="$DISPLAY" HOME="$seen_work/home" SDL_AUDIODRIVER=dummy)
# The command that runs the player's game, given --hide FILE... for the root.
player_command() {
    if [ -z "$foreign" ]; then
        run_player=("${in_root[@]}" "$@" -- "${player[@]}")
    else
        run_player=("${player[@]}" "qemu-$processor" -L "$root")
    fi
}
# Picture A is picture B, or, from a game of another processor, B but for the text's anti-aliased
# edges, by at most 2 in a channel: SDL blends them with its MMX blitter on x86-64 and its portable
# C one elsewhere, whose rounding differs (as on the web page). Every other pixel, the art and the
# glyphs' places among them, must be equal, and text edges are a few per cent of a frame.
as_desktop() {
    [ -n "$foreign" ] || { same_picture "$1" "$2"; return; }
    python3 - <("$convert" "$1" -depth 8 rgb:-) <("$convert" "$2" -depth 8 rgb:-) <<'PY'
import sys
a, b = (open(name, "rb").read() for name in sys.argv[1:3])
most = [max(abs(a[i + c] - b[i + c]) for c in range(3)) for i in range(0, len(b), 3)]
sys.exit(not (len(a) == len(b) and max(most) <= 2 and sum(m > 0 for m in most) <= len(most) * 0.03))
PY
}
title_as_desktop() {
    title_shown && as_desktop "$work/title.png" "$work/desktop-title.png"
}

# The desktop build's game-over frame of a game that scored $1 as the new best.
game_over_as_desktop() {
    (cd "$desktop_build/share/updraft" &&
        "$desktop_build/tests/updraft-desktop-frame" game-over "$1" "$1" "$work/desktop-over.ppm" \
            >/dev/null) || fail "cannot draw the desktop build's game-over frame"
    as_desktop "$work/game_over.png" "$work/desktop-over.ppm"
}

# A session in the root: the title frame, a game played to its end and the game-over frame, each
# the desktop build's pixel for pixel, the best kept under the root's HOME, the close ending the
# game. Given --hide FILE..., those are missing in the root. Screenshots are named after $1.
root_session() {
    local label=$1
    shift
    best_file=$work/home/.local/share/updraft/best_score.txt
    rm -rf "$work/home"
    mkdir -p "$(dirname "$best_file")" "$work/elsewhere"
    printf -- '-1' >"$best_file"
    player_command "$@"
    game=$inside start_game "$work/elsewhere" "${run_player[@]}"
    wait_for 10 "the title frame of the desktop build" title_as_desktop
    cp "$work/title.png" "$shots/$label-title.png"
    start_a_game
    cp "$work/play.png" "$shots/$label-play.png"
    # What the game has loaded, in the middle of a game.
    presenter_maps=$(cat "/proc/$game_pid/maps")
    game_ends_by_itself
    cp "$work/game_over.png" "$shots/$label-game-over.png"
    game_over_as_desktop "$best" || fail "the game-over frame of a score of $best is not the desktop build's"
    close_game
}

if [ -z "${skip_root:-}" ]; then
    # --- presented by the game itself, which says nothing.
    root_session root
    grep -q '/libxcb-shm\.so' <<<"$presenter_maps" ||
        fail "the game in the root did not present itself: libxcb-shm was not loaded"
    [ ! -s "$game_err" ] || fail "the game in the root said: $(cat "$game_err")"
    echo "linux: in the Debian 11 root${foreign:+ under qemu-$processor}, a game to its end, its best ($best) in ~/.local/share/updraft"

    # --- that game's run, kept beside the best score, is the same game on the desktop build.
    status=0
    said=$(SDL_VIDEODRIVER=dummy XDG_DATA_HOME=$work/desktop-data "$desktop_build/bin/updraft" \
        --replay "$work/home/.local/share/updraft/best_run.txt" 2>&1) || status=$?
    [ "$status" -eq 0 ] && [ "$said" = "replay: score $best" ] ||
        fail "the desktop build played the run of the game's $best another way: status $status, $said"
    echo "linux: its run played again by the desktop build: $said"

    # --- and the desktop build's run is the same game on the tarball's.
    player+=(SDL_VIDEODRIVER=dummy)
    player_command
    status=0
    said=$(cd "$work" && "${run_player[@]}" "$inside" --replay \
        "$seen_work/desktop-data/updraft/best_run.txt" 2>&1) || status=$?
    unset 'player[-1]'
    [ "$status" -eq 0 ] && [ "$said" = "replay: score $desktop_best" ] ||
        fail "the tarball's game played the desktop build's run of $desktop_best another way: status $status, $said"
    echo "linux: the desktop build's run played again by the tarball's game: $said"
fi

if [ -z "${skip_root:-}" ] && [ -z "$foreign" ]; then
    # --- the presenter's library missing: SDL presents, after one line.
    root_session root-sdl --hide "$libraries/libxcb-shm.so.0"
    said="updraft: presenting through SDL: cannot load libxcb-shm.so.0 ($libraries/libxcb-shm.so.0: file too short)"
    [ "$(cat "$game_err")" = "$said" ] ||
        fail "without libxcb-shm the game said '$(cat "$game_err")', not '$said'"
    ! grep -q '/libxcb-shm\.so' <<<"$presenter_maps" || fail "libxcb-shm was loaded all the same"
    echo "linux: without libxcb-shm, SDL presented the same frames, after one line"

    # --- no display library at all: one line, status 1, before any window.
    hide=()
    while IFS= read -r library; do
        hide+=(--hide "/${library#"$root"/}")
    done < <(find "$root" -name 'libX*.so.*' -o -name 'libxcb*.so.*' -o -name 'libwayland*.so.*')
    status=0
    "${in_root[@]}" "${hide[@]}" -- "${player[@]}" "$inside" 2>"$work/no-x.err" || status=$?
    [ "$status" -eq 1 ] && [ "$(wc -l <"$work/no-x.err")" -eq 1 ] &&
        grep -q '^updraft: ' "$work/no-x.err" ||
        fail "with no display library, status $status and: $(cat "$work/no-x.err")"
    echo "linux: with no display library: $(cat "$work/no-x.err")"
fi

# --- every run of the corpus, each recorded by one of the game's builds, played again by the
# tarball's game without a window: in the root, with its Debian 11 C and maths libraries, where it
# can be made (under qemu-user for another processor); else here, saying so.
cp -r "$here/../runs" "$work/runs"
replay_all=(bash "$here/../recorder/replay_all.sh" "linux${foreign:+-$processor}" "$work/runs")
if [ -n "$foreign" ]; then
    "${replay_all[@]}" "$work/runs" -- env -i HOME="$work/home" SDL_VIDEODRIVER=dummy \
        SDL_AUDIODRIVER=dummy "qemu-$processor" -L "$root" "$inside" ||
        fail "the tarball's game under qemu-$processor played runs of the corpus another way"
elif [ -z "${skip_root:-}" ]; then
    "${replay_all[@]}" /tmp/work/runs -- "${in_root[@]}" -- env -i HOME=/tmp/work/home \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$inside" ||
        fail "the tarball's game in the root played runs of the corpus another way"
else
    echo "linux: the corpus of runs played by the tarball's game on this system, not in the root"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "${replay_all[@]}" "$work/runs" -- "$folder/updraft" ||
        fail "the tarball's game played runs of the corpus another way"
fi

# --- the same game with SDL's Wayland driver and libdecor's decorations, on this machine.
if [ -z "$foreign" ]; then
    (cd "$desktop_build/share/updraft" && bash "$e2e/wayland.sh" "$folder/updraft" \
        "$desktop_build/tests/updraft-desktop-frame" "$shots/wayland") ||
        fail "the tarball's game under Weston failed"
fi

bash "$here/desktop_entry.sh" "$tarball"
echo "linux: ok; screenshots in $shots"
