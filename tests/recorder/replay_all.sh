#!/usr/bin/env bash
# Plays every run of a corpus (CORPUS/*.txt, tests/runs/ for the test command) again with one
# build's game, side by side: COMMAND --replay SEEN/FILE for each, where SEEN is CORPUS as COMMAND
# sees it.
# Each must end with status 0, having gone through the run's checkpoints, and say the run's own
# score. A failure names the build, the run's file and what the game said.
#
# usage: replay_all.sh BUILD CORPUS SEEN -- COMMAND [ARGUMENT...]
set -euo pipefail
build=$1
corpus=$(realpath "$2")
seen=$3
[ "${4:-}" = -- ] || { echo "replay_all: no command after --" >&2; exit 2; }
shift 4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

runs=("$corpus"/*.txt)
[ -e "${runs[0]}" ] || { echo "runs: no runs in $corpus" >&2; exit 1; }
pids=()
for run in "${runs[@]}"; do
    name=$(basename "$run")
    # A game that fails under wine waits on its message box: the timeout ends it.
    (
        status=0
        timeout 60 "$@" --replay "$seen/$name" >"$out/$name.out" 2>"$out/$name.err" </dev/null ||
            status=$?
        echo "$status" >"$out/$name.status"
    ) &
    pids+=($!)
done
wait "${pids[@]}"

failed=0
for run in "${runs[@]}"; do
    name=$(basename "$run")
    score=$(sed -n 's/^score //p' "$run")
    status=$(cat "$out/$name.status")
    said=$(tr -d '\r' <"$out/$name.out")
    if [ "$status" -ne 0 ] || [ "$said" != "replay: score $score" ]; then
        echo "runs: $build: $name: status $status, the run's score $score; the game said:" \
            "$said $(tr -d '\r' <"$out/$name.err")" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1
echo "runs: $build: ${#runs[@]} runs played again to their scores, through their checkpoints"
