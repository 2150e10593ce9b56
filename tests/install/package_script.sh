#!/usr/bin/env bash
# scripts/package in a source tree without git, as a release tarball unpacks: the tree handed to
# dpkg-buildpackage holds the sources and packaging/debian as debian/, but no build directory and
# no dist/. Stand-ins for scripts/setup, dpkg-buildpackage and lintian.
#
# usage: package_script.sh REPO
set -euo pipefail

repo=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/updraft-package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package_script: $*" >&2
    exit 1
}

tree="$work/updraft-1.0.0"
mkdir -p "$tree/scripts" "$tree/src/app" "$tree/packaging/debian" "$tree/build/bin" \
    "$tree/build-asan" "$tree/dist"
cp "$repo/scripts/package" "$tree/scripts/package"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/setup"
echo 'project(updraft)' >"$tree/CMakeLists.txt"
echo 'int main() {}' >"$tree/src/app/main.cpp"
echo 'Source: updraft' >"$tree/packaging/debian/control"
echo 'a build' >"$tree/build/bin/updraft"
echo 'a build' >"$tree/build-asan/junk"
echo 'an old package' >"$tree/dist/updraft_0.9_amd64.deb"

bin="$work/bin"
mkdir -p "$bin"
# Lists the tree it was given, and leaves a package beside it as the real one does.
cat >"$bin/dpkg-buildpackage" <<EOF
#!/bin/sh
find . ! -type d | LC_ALL=C sort >"$work/given"
echo deb >../updraft_1.0.0_amd64.deb
EOF
printf '#!/bin/sh\nexit 0\n' >"$bin/lintian"
chmod +x "$bin"/* "$tree/scripts/setup"

status=0
PATH="$bin:$PATH" bash "$tree/scripts/package" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/err")"
[ -s "$work/err" ] && fail "said on stderr: $(cat "$work/err")"
expected="./CMakeLists.txt
./debian/control
./packaging/debian/control
./scripts/package
./scripts/setup
./src/app/main.cpp"
[ "$(cat "$work/given")" = "$expected" ] ||
    fail "dpkg-buildpackage was given other files: $(diff <(echo "$expected") "$work/given")"
[ -e "$tree/dist/updraft_1.0.0_amd64.deb" ] || fail "no package in dist/: $(cat "$work/out")"
echo "package_script: ok"
