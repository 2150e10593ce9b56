#!/usr/bin/env bash
# Configuring with UPDRAFT_SDL_PACKAGES=cmake, as the cross builds do, takes SDL2 and SDL2_ttf
# from their CMake packages alone: here stand-ins of them, which find nothing else, on a machine
# without Xlib's development files (whose CMake module would look for pkg-config), and with the
# font named (else fontconfig's would).
#
# usage: cmake_packages.sh REPO FONT
set -euo pipefail

repo=$1
font=$2
check=cmake_packages
source "$(dirname "$0")/checks.sh"

for package in SDL2 SDL2_ttf; do
    mkdir -p "$work/prefix/lib/cmake/$package"
done
cat >"$work/prefix/lib/cmake/SDL2/SDL2Config.cmake" <<'END'
add_library(SDL2::SDL2 INTERFACE IMPORTED)
END
cat >"$work/prefix/lib/cmake/SDL2_ttf/SDL2_ttfConfig.cmake" <<'END'
add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)
END
if ! cmake -S "$repo" -B "$work/build" -DUPDRAFT_SDL_PACKAGES=cmake \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DUPDRAFT_FONT="$font" -DUPDRAFT_TESTS=OFF \
    -DUPDRAFT_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON >"$work/out" 2>&1; then
    fail "configuring failed: $(grep -A 3 'Error' "$work/out" | head -n 8)"
fi
finish
