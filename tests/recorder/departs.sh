#!/usr/bin/env bash
# A run of the corpus whose checkpoint at frame 959 was kept with another score: the game's
# --replay and the recorder's replay each stop there, with status 1 and a line saying so, and
# replay_all.sh, which the test command's parts run over the corpus, fails naming the build, the
# file and that line; the run as recorded passes.
#
# usage: departs.sh GAME RECORDER DATA_DIR CORPUS
set -euo pipefail
game=$1
recorder=$2
data=$3
corpus=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "departs: $*" >&2
    exit 1
}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$work/data
mkdir -p "$work/good" "$work/bad"
cp "$corpus/desktop-2.txt" "$work/good/"
grep -q '^959 3 26 ' "$work/good/desktop-2.txt" || fail "desktop-2.txt has no checkpoint 959 3 26"
sed 's/^959 3 26 /959 3 27 /' "$work/good/desktop-2.txt" >"$work/bad/desktop-2.txt"
said="the replay goes another way at frame 959, the score is 26, not 27"

status=0
"$game" --replay "$work/bad/desktop-2.txt" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -qF "$work/bad/desktop-2.txt: $said" "$work/err" ||
    fail "the game's replay ended with $status and said: $(cat "$work/out" "$work/err")"
status=0
"$recorder" "$data" replay "$work/bad/desktop-2.txt" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -qF "$work/bad/desktop-2.txt: $said" "$work/out" ||
    fail "the recorder's replay ended with $status and said: $(cat "$work/out")"

bash "$here/replay_all.sh" desktop "$work/good" "$work/good" -- "$game" >/dev/null ||
    fail "the run as recorded did not pass"
status=0
bash "$here/replay_all.sh" desktop "$work/bad" "$work/bad" -- "$game" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -q "^runs: desktop: desktop-2.txt: .*$said" "$work/err" ||
    fail "replay_all.sh ended with $status and said: $(cat "$work/err")"
