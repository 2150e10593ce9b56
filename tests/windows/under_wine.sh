#!/usr/bin/env bash
# The Windows build under wine, on a private Xvfb with openbox as its window manager, in a fresh
# wine prefix: the OS layer's test program; the game from the zip's folder shows the very title
# frame the Linux build shows, a tap of SPACE starts a game that ends by itself, the game-over
# screen shows, the best score is in the prefix's AppData as bare digits, a tap of Z goes back to
# the title and the window's close exits 0;
# then the installer run silently installs, the installed shortcut's target shows the same title
# frame and closes with status 0, and the silent uninstall takes away every file it put down and
# keeps the best score.
#
# usage: under_wine.sh WINDOWS_BUILD LINUX_GAME WM_CLOSE SHOTS_DIR
set -euo pipefail

windows_build=$(realpath "$1")
linux_game=$(realpath "$2")
wm_close=$(realpath "$3")
shots=$4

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
openbox >"$work/openbox.log" 2>&1 &
game_pids+=($!)

# A prefix of its own, that offers no downloads and makes no noise, nor menu entries of this
# machine's for the shortcuts it is given (winemenubuilder); and this machine's own per-user
# folders out of its reach all the same.
export WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
export WINEDEBUG=-all XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config"
"$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot could not make a wine prefix"
/usr/lib/wine/wineserver -w
# The processes the tests start run under a wineserver that ends with them.
user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
[ -d "$user_dir/AppData/Roaming" ] || fail "the wine prefix has no $user_dir/AppData/Roaming"

# --- the OS layer's own table, as the Windows build runs it.
"$wine" "$windows_build/tests/updraft-os-tests.exe" >"$work/os-tests.log" 2>&1 ||
    { cat "$work/os-tests.log" >&2; fail "the OS layer's tests failed under wine"; }
/usr/lib/wine/wineserver -w

# --- the Linux build's title frame, to compare with.
mkdir -p "$work/linux" "$work/xdg" "$work/game"
game=$linux_game
XDG_DATA_HOME="$work/xdg" start_game "$work/linux"
wait_for 10 "the Linux build's title screen" title_shown
cp "$work/title.png" "$work/linux_title.png"
close_game

# --- the game from the zip's folder.
best_file="$user_dir/AppData/Roaming/Updraft/best_score.txt"
mkdir -p "${best_file%/*}"
# Lower than any score, so that the game's score, 0 or more, is written at its end.
printf -- '-1' >"$best_file"
game="$stage/updraft.exe"
start_game "$work/game" "${wine_game[@]}"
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
xdotool key z
wait_for 10 "a tap of Z to go back to the title" title_shown
close_game
[ "$(cat "$best_file")" = "$best" ] || fail "best_score.txt changed after the game"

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

# --- what the shortcut starts is the game, with its data found beside it.
game=$target
start_game "$work/game" "${wine_game[@]}"
wait_for 20 "the installed game's title screen" title_shown
same_picture "$work/title.png" "$work/linux_title.png" || fail "the installed game's title screen differs"
close_game

# --- the uninstaller, silently: none of its files stay, the best score does.
"$wine" "$installed/uninstall.exe" /S || fail "the uninstaller failed"
# It runs on from a copy of itself in the temporary folder: wait for that too.
/usr/lib/wine/wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(listing "$installed" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu shortcut"
[ "$(cat "$best_file")" = "$best" ] || fail "the uninstaller took the best score"
echo "wine: ok; screenshots in $shots"
