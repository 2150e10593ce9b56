#!/usr/bin/env bash
# The format check in a tree without git, as a release tarball is: it checks the tree's own
# sources, fails on one that is not formatted, and fails when it finds none to check rather than
# pass on nothing.
#
# usage: format_script.sh REPO CLANG_FORMAT
set -euo pipefail

repo=$1
clang_format=$2
check=format_script
source "$(dirname "$0")/checks.sh"

tree="$work/updraft-1.0.0"
mkdir -p "$tree/src" "$tree/build/src"
cp "$repo/.clang-format" "$tree/"
printf 'int main() {\n    return 0;\n}\n' >"$tree/src/good.cpp"
# A build tree's files are not the project's sources.
printf 'int  f( ) {return 1;}\n' >"$tree/build/src/generated.cpp"
while IFS='|' read -r name file content expected; do
    rm -f "$tree/src/bad.cpp"
    [ -z "$file" ] || printf '%b' "$content" >"$tree/src/$file"
    [ "$name" != no_sources ] || rm -f "$tree/src/good.cpp"
    status=0
    bash "$repo/tests/format.sh" "$clang_format" "$tree" </dev/null >"$work/out" 2>&1 || status=$?
    if [ "$expected" = pass ]; then
        [ "$status" -eq 0 ] || fail "$name: failed: $(cat "$work/out")"
    else
        [ "$status" -ne 0 ] || fail "$name: passed"
        grep -q "$expected" "$work/out" || fail "$name: said: $(cat "$work/out")"
    fi
done <<'TABLE'
formatted|||pass
not_formatted|bad.cpp|int  f( ) {return 1;}\n|bad.cpp
no_sources|||no C++ sources
TABLE
finish
