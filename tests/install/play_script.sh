#!/usr/bin/env bash
# scripts/play on a stand-in tree whose build step does nothing and whose game only records where
# and how it was started: where the best score is to live, what it says when there is no such
# place, and the old copies of the art and font it clears away.
#
# usage: play_script.sh REPO
set -euo pipefail

repo=$1
check=play_script
source "$(dirname "$0")/checks.sh"

tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/build/bin"
cp "$repo/scripts/play" "$tree/scripts/play"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/build"
printf '#!/bin/sh\necho "$PWD" >"%s/ran"\n' "$work" >"$tree/build/bin/updraft"
chmod +x "$tree/scripts/build" "$tree/build/bin/updraft"

# Runs scripts/play from $work/caller with the environment given as NAME=VALUE words (and -u NAME).
play() {
    rm -f "$work/ran"
    mkdir -p "$work/caller"
    status=0
    (cd "$work/caller" && env -u HOME -u XDG_DATA_HOME "$@" bash "$tree/scripts/play") \
        >"$work/out" 2>"$work/err" || status=$?
}

# Cases with nowhere to keep the best score: one line naming the cause, a failure status, no game.
mkdir -p "$work/files"
: >"$work/files/plain"
mkdir -p "$work/files/home/.local/share"
: >"$work/files/home/.local/share/updraft"
while IFS='|' read -r name settings says; do
    # shellcheck disable=SC2086
    play $settings
    lines=$(wc -l <"$work/err")
    [ "$status" -ne 0 ] || fail "$name: exit status 0"
    [ "$lines" -eq 1 ] || fail "$name: $lines lines on stderr: $(cat "$work/err")"
    grep -q "^play: .*$says" "$work/err" || fail "$name: stderr does not say '$says': $(cat "$work/err")"
    [ ! -e "$work/ran" ] || fail "$name: the game was started"
done <<EOF_CASES
no_home||nowhere to keep the best score
relative_home|HOME=home|nowhere to keep the best score
relative_home_and_data_home|HOME=home XDG_DATA_HOME=data|nowhere to keep the best score
data_home_is_a_file|XDG_DATA_HOME=$work/files/plain|$work/files/plain is not a directory
data_directory_is_a_file|HOME=$work/files/home|$work/files/home/.local/share/updraft is not a directory
EOF_CASES

# A player's directory as the old script left it: copies of the art and font beside the score.
home="$work/home"
data="$home/.local/share/updraft"
mkdir -p "$data/assets"
echo 42 >"$data/best_score.txt"
echo bmp >"$data/assets/rocket.bmp"
echo ttf >"$data/font.ttf"
echo licence >"$data/font.LICENSE"
play HOME="$home" XDG_DATA_HOME=relative
[ "$status" -eq 0 ] || fail "a usable home: status $status: $(cat "$work/err")"
[ "$(cat "$work/ran" 2>/dev/null)" = "$work/caller" ] || fail "the game did not start in the caller's directory"
left=$(cd "$home" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "./.local ./.local/share ./.local/share/updraft ./.local/share/updraft/best_score.txt " ] ||
    fail "the player's directory holds: $left"
[ "$(cat "$data/best_score.txt")" = 42 ] || fail "the best score changed"

# A data directory not made yet is left for the game to make.
play XDG_DATA_HOME="$work/fresh/data"
[ "$status" -eq 0 ] || fail "a fresh data home: status $status: $(cat "$work/err")"
[ ! -e "$work/fresh" ] || fail "scripts/play made the data directory itself"

finish
