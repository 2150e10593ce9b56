#!/usr/bin/env bash
# The Windows build under wine, on a private Xvfb with openbox as its window manager, in a fresh
# wine prefix: the OS layer's test program; every run of the corpus (tests/runs/) played again to
# its score, through its checkpoints; the zip unpacked into a folder named 'Spiele ÄÖÜ':
# without its data the game says why in a box, with no standard output --version comes in a box,
# and --help is printed; the game from there shows the very title frame the Linux build shows, a
# tap of SPACE starts a game that ends by itself, the game-over screen shows, the best score is in
# the prefix's AppData as bare digits and its run beside it, its effects are heard in the file
# SDL's disk audio driver writes, F11 makes it fullscreen and back, a tap of Z goes back to the
# title, where R plays the run again until a key, and the window's close exits 0; then the installer run
# silently installs, the installed shortcut's target shows the same title frame with no sound
# device at all, saying so in one line, and closes with status 0, and the silent uninstall takes
# away every file it put down and keeps the best score; last, the same install into a folder named
# 'Spiele ÄÖÜ' (/D=) and its uninstall.
#
# usage: under_wine.sh WINDOWS_BUILD LINUX_GAME WM_CLOSE SHOTS_DIR
set -euo pipefail

windows_build=$(realpath "$1")
linux_game=$(realpath "$2")
wm_close=$(realpath "$3")
shots=$4
# Beside the Linux game, in the same build: what finds the effects in a sound file.
find_sounds="$(dirname "$linux_game")/../tests/e2e/updraft-find-sounds"

e2e_seconds=200
source "$(dirname "$0")/../e2e/session.sh"

wine=/usr/lib/wine/wine64
# start_game asks SDL for its x11 driver, which SDL has on Linux alone.
wine_game=(env SDL_VIDEODRIVER=windows "$wine")
[ -x "$wine" ] || fail "no $wine: scripts/setup --windows installs wine64"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")
stage="$windows_build/stage/updraft-$version-windows-x64"
setup="$windows_build/dist/updraft-$version-windows-x64-setup.exe"
[ -f "$stage/updraft.exe" ] && [ -f "$setup" ] || fail "no Windows build in $windows_build: run scripts/windows"

start_xvfb
# With its own defaults, not the contributor's openbox configuration.
XDG_CONFIG_HOME="$work/openbox-config" openbox >"$work/openbox.log" 2>&1 &
game_pids+=($!)

# A prefix of its own, that offers no downloads and makes no noise, nor menu entries of this
# machine's for the shortcuts it is given (winemenubuilder); and this machine's own per-user
# folders out of its reach all the same.
# Wine's ALSA driver is off: with no sound card it writes lines of its own at every open.
export WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d;winealsa.drv=d"
export WINEDEBUG=-all XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config"
# Wine reads the file names it is given in the locale's encoding: UTF-8, as the folders below.
export LC_ALL=C.UTF-8
"$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot could not make a wine prefix"
/usr/lib/wine/wineserver -w
# The processes the tests start run under a wineserver that ends with them.
user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
[ -d "$user_dir/AppData/Roaming" ] || fail "the wine prefix has no $user_dir/AppData/Roaming"

# --- the OS layer's own table, as the Windows build runs it.
"$wine" "$windows_build/tests/updraft-os-tests.exe" >"$work/os-tests.log" 2>&1 ||
    { cat "$work/os-tests.log" >&2; fail "the OS layer's tests failed under wine"; }
/usr/lib/wine/wineserver -w

# --- every run of the corpus, each recorded by one of the game's builds, played again by the
# Windows game without a window, as SDL's dummy drivers give it.
(cd "$(dirname "$0")/../runs" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    bash ../recorder/replay_all.sh windows . . -- "$wine" "$stage/updraft.exe") ||
    fail "the Windows game played runs of the corpus another way"
/usr/lib/wine/wineserver -w

# --- the Linux build's title frame, to compare with.
mkdir -p "$work/linux" "$work/xdg/updraft" "$work/game"
game=$linux_game
XDG_DATA_HOME="$work/xdg" start_game "$work/linux"
wait_for 10 "the Linux build's title screen" title_shown
cp "$work/title.png" "$work/linux_title.png"
close_game

# --- the game from the zip, unpacked into a folder whose name Windows' narrow calls cannot take.
unpacked="$user_dir/Spiele ÄÖÜ"
mkdir -p "$unpacked"
unzip -q "$windows_build/dist/updraft-$version-windows-x64.zip" -d "$unpacked"
unpacked="$unpacked/updraft-$version-windows-x64"

# What the player would not see otherwise comes in a box of its own, while the game waits: with
# no data, the line saying why, and the version asked for with no stream to print it on. The
# box's close ends the game with STATUS.
box_shown() {
    local id width
    for id in $(xdotool search --onlyvisible --pid "$game_pid" --name '^Updraft$' 2>/dev/null); do
        # Wine may take a window away as it is asked about it.
        width=$(xdotool getwindowgeometry "$id" 2>/dev/null |
            sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p') || continue
        if [ -n "$width" ] && [ "$width" -lt 400 ]; then
            window=$id
            return 0
        fi
    done
    return 1
}
box_closes() {
    local status=$1 what=$2
    wait_for 20 "$what: a box narrower than the game's window" box_shown
    sleep 1
    kill -0 "$game_pid" 2>/dev/null || fail "$what: the game did not wait for its box"
    "$wm_close" "$window" || fail "$what: could not close the box"
    game_ends 10 "$what: its box closed" "$status"
}
start_with() {
    (cd "$work/game" && exec "${wine_game[@]}" "$unpacked/updraft.exe" "$@") &
    game_pid=$!
    game_pids+=("$game_pid")
}
mv "$unpacked/data" "$unpacked/data.away"
start_with 2>"$game_err"
box_closes 1 "the game without its data"
grep -qF 'data\assets/edge_pavement.bmp: cannot open' "$game_err" ||
    fail "the game without its data said: $(cat "$game_err")"
mv "$unpacked/data.away" "$unpacked/data"
start_with --version >&- 2>"$game_err"
box_closes 0 "--version with no standard output"
# Where there is a stream, the text goes there, and no box waits for anyone.
timeout 20 "$wine" "$unpacked/updraft.exe" --help >"$work/help" 2>"$game_err" ||
    fail "--help failed or waited (status $?)"
grep -q '^Usage: updraft' "$work/help" || fail "--help printed: $(cat "$work/help")"
grep -qF 'Roaming\Updraft\best_score.txt' "$work/help" || fail "--help names no best score file"

best_file="$user_dir/AppData/Roaming/Updraft/best_score.txt"
mkdir -p "${best_file%/*}"
# Lower than any score, so that the game's score, 0 or more, is written at its end.
printf -- '-1' >"$best_file"
game="$unpacked/updraft.exe"
# The game's sound into a file, by SDL's disk driver; Z: is the Linux root under wine.
sound_file="$work/wine-sound.raw"
start_game "$work/game" env SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=Z:${sound_file//\//\\}" \
    "${wine_game[@]}"
wait_for 20 "the title screen" title_shown
cp "$work/title.png" "$shots/title.png"
same_picture "$work/title.png" "$work/linux_title.png" ||
    fail "the title screen differs from the Linux build's ($("$compare" -metric AE "$work/title.png" "$work/linux_title.png" null: 2>&1) pixels)"

# Instant taps: each press and its release come between two of the game's looks at the keys.
timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard focus"
xdotool key space
wait_for 10 "a tap of SPACE to start a game" game_shown
cp "$work/play.png" "$shots/play.png"
game_ends_by_itself
echo "wine: the game ended with a score of $best"
run_file="${best_file%/*}/best_run.txt"
[ "$(head -n 1 "$run_file" 2>/dev/null)" = "updraft run 2" ] && grep -qx "score $best" "$run_file" ||
    fail "the AppData folder holds no run that scored $best: $(head -c 200 "$run_file" 2>&1)"
# Until the new best's tune has been written.
sleep 1.5
# F11 there and back, the game-over screen shown again at its own size; the manifest says the
# game scales its own picture, so that Windows does not stretch the window on a scaled display.
grep -q PerMonitorV2 "$stage/updraft.exe" || fail "the executable's manifest does not declare PerMonitorV2"
screen_size=$(xdpyinfo | awk '/dimensions:/ && !found {print $2; found = 1}')
# Going fullscreen takes a few hundredths of a second here, even on a busy machine; once in some
# runs the press never reached the game at all, so it is pressed once more, and said so.
press F11
for _ in $(seq 50); do
    size_is "$screen_size" && break
    sleep 0.1
done
if ! size_is "$screen_size"; then
    echo "wine: F11 not answered within 5 s; pressed again"
    press F11
fi
wait_for 20 "F11 to make the window fill the $screen_size screen under wine" size_is "$screen_size"
shoot "$work/fullscreen.png" && cp "$work/fullscreen.png" "$shots/fullscreen.png"
press F11
wait_for 10 "F11 again to give back the 1000x600 window under wine" size_is 1000x600
wait_for 10 "the game-over screen at 1000x600 again" game_over_shown
xdotool key z
wait_for 10 "a tap of Z to go back to the title" title_shown
# R plays the game just played again, from the run kept in AppData; a key ends it.
xdotool key r
wait_for 10 "R to play the best run again" game_shown
xdotool key x
wait_for 10 "a key to end the replay" title_shown
close_game
grep -qx fullscreen=off "${best_file%/*}/settings.txt" ||
    fail "the settings do not say fullscreen=off: $(cat "${best_file%/*}/settings.txt" 2>&1)"
[ "$(cat "$best_file")" = "$best" ] || fail "best_score.txt changed after the game"
[ -x "$find_sounds" ] || fail "no $find_sounds: build the Linux tests (scripts/build --test)"
heard=$("$find_sounds" "$sound_file" | awk '{printf "%s ", $1}') || fail "cannot read $sound_file"
# The game's, then the replay's, which sounds what the game sounded until the key ends it.
[[ $heard =~ ^start\ .*hit\ .*game_over\ new_best\ ((point|warning|launch|hit)\ )*$ ]] ||
    fail "the game's effects are not in the sound file: $heard"
echo "wine: heard $heard"

# --- the installer, silently, for this user alone.
"$wine" "$setup" /S || fail "the installer failed"
/usr/lib/wine/wineserver -w
installed="$user_dir/AppData/Local/Programs/Updraft"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Updraft.lnk"
listing() { (cd "$1" && find . -mindepth 1 | sort); }
[ "$(listing "$installed")" = "$( (listing "$stage"; echo ./uninstall.exe) | sort)" ] ||
    fail "the installer put down other files than the zip's: $(diff <(listing "$installed") <(listing "$stage"))"
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
target=$(strings "$shortcut" | grep -m 1 -i '^[A-Z]:\\.*\.exe$') || fail "the shortcut names no program"
[ "$target" = "C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Updraft\\updraft.exe" ] ||
    fail "the shortcut leads to $target, not the installed game"

# --- the Linux build's title again, with the best score and the run the game kept, which the
# title names as the installed game's will.
cp "$best_file" "${best_file%/*}/best_run.txt" "$work/xdg/updraft/" ||
    fail "the game kept no best score and run to show"
game=$linux_game
XDG_DATA_HOME="$work/xdg" start_game "$work/linux"
wait_for 10 "the Linux build's title screen with a best score" title_shown
cp "$work/title.png" "$work/linux_title.png"
close_game

# --- what the shortcut starts is the game, with its data found beside it.
game=$target
start_game "$work/game" env -u SDL_AUDIODRIVER "${wine_game[@]}"
wait_for 20 "the installed game's title screen" title_shown
# With no sound device the title says so in its top-right corner for three seconds; below that
# band, and then all of it, it is the Linux build's title.
below_the_mark() { "$convert" "$1" -crop 1000x540+0+60 +repage "$2"; }
below_the_mark "$work/title.png" "$work/installed-below.png"
below_the_mark "$work/linux_title.png" "$work/linux-below.png"
cp "$work/title.png" "$shots/no-sound-title.png"
same_picture "$work/installed-below.png" "$work/linux-below.png" ||
    fail "the installed game's title screen differs below its top band"
as_on_linux() { shoot "$work/title.png" && same_picture "$work/title.png" "$work/linux_title.png"; }
wait_for 10 "the installed game's title screen as the Linux build's" as_on_linux
close_game
said=$(cat "$game_err")
[[ $said =~ ^updraft:\ playing\ without\ sound:\ [^$'\n']+$ ]] ||
    fail "with no sound device the game did not say so in one line: $said"

# --- the uninstaller, silently: none of its files stay, the best score does. Once every program
# of the prefix has ended, so that none holds an installed file open.
/usr/lib/wine/wineserver -w
"$wine" "$installed/uninstall.exe" /S || fail "the uninstaller failed (status $?)"
# It runs on from a copy of itself in the temporary folder: wait for that too.
/usr/lib/wine/wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(listing "$installed" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu shortcut"
[ "$(cat "$best_file")" = "$best" ] || fail "the uninstaller took the best score"

# --- installed where the player chooses (/D=), into a folder named as a player may name it.
installed="$user_dir/Spiele ÄÖÜ/Updraft"
# /D= is taken only unquoted, as the last word of the command line: through cmd, which passes
# the line on as it stands, where wine would quote a word with spaces.
"$wine" cmd /c "$("$wine" winepath -w "$setup") /S /D=C:\\users\\$(id -un)\\Spiele ÄÖÜ\\Updraft" ||
    fail "the installer with /D= failed"
/usr/lib/wine/wineserver -w
[ "$(listing "$installed")" = "$( (listing "$stage"; echo ./uninstall.exe) | sort)" ] ||
    fail "the installer with /D= put down other files than the zip's"
game="$installed/updraft.exe"
start_game "$work/game" "${wine_game[@]}"
wait_for 20 "the game's title screen, installed with /D=" title_shown
close_game
"$wine" "$installed/uninstall.exe" /S || fail "the uninstaller of the game installed with /D= failed"
/usr/lib/wine/wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(listing "$installed" | tr '\n' ' ')"
echo "wine: ok; screenshots in $shots"
