#!/usr/bin/env bash
# The scripts that build take as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says, as CMake itself
# does, and as many as there are processors without it. Each runs in a stand-in tree whose setup
# and libraries do nothing and whose cmake notes how it was asked to build; the script may fail
# after building, for want of what a real build leaves.
#
# usage: build_jobs.sh REPO
set -euo pipefail

repo=$1
check=build_jobs
source "$(dirname "$0")/checks.sh"

tree="$work/tree"
mkdir -p "$tree/scripts" "$work/bin"
cp "$repo/scripts/build" "$repo/scripts/linux" "$repo/scripts/windows" \
    "$repo/scripts/web" "$repo/scripts/fuzz" "$tree/scripts/"
for stand_in in setup deps; do
    printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/$stand_in"
    chmod +x "$tree/scripts/$stand_in"
done
printf '#!/bin/sh\n[ "$1" != --build ] || echo "$*" >>"%s"\nexit 0\n' "$work/builds" >"$work/bin/cmake"
chmod +x "$work/bin/cmake"

while IFS='|' read -r script option; do
    for jobs in 3 ""; do
        rm -f "$work/builds"
        wanted=${jobs:-$(nproc)}
        (cd "$work" && env -u CMAKE_BUILD_PARALLEL_LEVEL ${jobs:+CMAKE_BUILD_PARALLEL_LEVEL=$jobs} \
            PATH="$work/bin:$PATH" HOME="$work" bash "$tree/scripts/$script" $option) \
            >/dev/null 2>&1 || true
        [ -s "$work/builds" ] || fail "$script $option: built nothing"
        while read -r line; do
            [[ " $line " == *" --parallel $wanted "* ]] ||
                fail "$script $option with '${jobs}': built with '$line', not --parallel $wanted"
        done <"$work/builds"
    done
done <<'TABLE'
build|
build|--test
linux|--test
windows|--test
web|--test
fuzz|
TABLE
finish
