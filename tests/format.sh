#!/usr/bin/env bash
# Every C++ source keeps to the committed .clang-format: in a git checkout its tracked sources,
# in a tree without git (a release tarball) every source in it but the build trees'.
#
# usage: format.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail

clang_format=$1
cd "$2"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
if [ -e .git ]; then
    git ls-files -z '*.cpp' '*.h' >"$list"
else
    find . \( -name 'build*' -o -name dist -o -name node_modules \) -prune -o \
        \( -name '*.cpp' -o -name '*.h' \) -print0 >"$list"
fi
if [ ! -s "$list" ]; then
    echo "format: no C++ sources found in $PWD" >&2
    exit 1
fi
xargs -0 "$clang_format" --dry-run -Werror <"$list"
