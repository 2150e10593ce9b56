#!/usr/bin/env bash
# scripts/web asks scripts/setup for what it is about to use: with --test, the host tests' build
# takes the test preset, whose packages a fresh machine lacks. A stand-in setup notes what it is
# asked for and stops the script there.
#
# usage: web_script.sh REPO
set -euo pipefail

repo=$1
check=web_script
source "$(dirname "$0")/checks.sh"

mkdir -p "$work/tree/scripts"
cp "$repo/scripts/web" "$work/tree/scripts/"
printf '#!/bin/sh\necho "$@" >"%s"\nexit 3\n' "$work/asked" >"$work/tree/scripts/setup"
chmod +x "$work/tree/scripts/setup"
while IFS='|' read -r option wanted; do
    rm -f "$work/asked"
    bash "$work/tree/scripts/web" $option >/dev/null 2>&1 && fail "'$option': went on past a failed setup"
    for flag in $wanted; do
        [[ " $(cat "$work/asked" 2>/dev/null) " == *" $flag "* ]] ||
            fail "'$option': setup was asked for '$(cat "$work/asked" 2>/dev/null)', without $flag"
    done
done <<'TABLE'
|--web
--test|--web --test
TABLE
finish
