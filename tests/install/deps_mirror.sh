#!/usr/bin/env bash
# scripts/deps linux makes its Debian 11 roots from the archive of the machine's own Debian
# sources, found as apt has them, with a stand-in debootstrap that notes where it was sent (and
# fails, so that nothing more is built): the first deb entry of the deb822 file, past deb-src
# ones, or of a one-line sources.list past its options; UPDRAFT_DEBIAN_MIRROR over either; with
# neither, one line naming the cause, and no debootstrap run.
#
# usage: deps_mirror.sh REPO
set -euo pipefail

repo=$1
check=deps_mirror
source "$(dirname "$0")/checks.sh"

bin="$work/bin"
mkdir -p "$bin" "$work/etc-apt/sources.list.d"
cat >"$bin/debootstrap" <<EOF
#!/bin/sh
for last; do :; done
echo "\$last" >>"$work/sent"
exit 1
EOF
chmod +x "$bin/debootstrap"
deb822="$work/etc-apt/sources.list.d/debian.sources"
one_line="$work/etc-apt/sources.list"

while IFS='|' read -r name deb822_text list_text mirror want; do
    rm -rf "$work/sent" "$work/cache" "$work/build" "$deb822" "$one_line"
    [ -z "$deb822_text" ] || printf '%b' "$deb822_text" >"$deb822"
    [ -z "$list_text" ] || printf '%b' "$list_text" >"$one_line"
    status=0
    PATH="$bin:$PATH" UPDRAFT_SETUP_APT_DIR="$work/etc-apt" UPDRAFT_DEPS_CACHE="$work/cache" \
        UPDRAFT_DEBIAN_MIRROR="$mirror" bash "$repo/scripts/deps" linux "$work/build" \
        >/dev/null 2>"$work/err" || status=$?
    [ "$status" -ne 0 ] || fail "$name: exit status 0 with a failing debootstrap"
    if [ -z "$want" ]; then
        [ ! -e "$work/sent" ] || fail "$name: debootstrap ran, sent to $(cat "$work/sent")"
        [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^deps: no Debian archive in ' "$work/err" ||
            fail "$name: said $(cat "$work/err")"
        continue
    fi
    # Once for each root.
    [ "$(sort -u "$work/sent" 2>/dev/null)" = "$want" ] && [ "$(wc -l <"$work/sent")" -eq 2 ] ||
        fail "$name: debootstrap was sent to $(cat "$work/sent" 2>/dev/null), not twice to $want"
done <<'TABLE'
deb822_after_sources|Types: deb-src\nURIs: http://src.invalid/debian\nSuites: bookworm\n\nTypes: deb\nURIs: http://archive.invalid/debian\nSuites: bookworm\n|||http://archive.invalid/debian
deb822_both_types|Types: deb-src deb\nURIs: http://both.invalid/debian\nSuites: bookworm\n|||http://both.invalid/debian
one_line_options||# a comment\ndeb-src http://src.invalid/debian bookworm main\ndeb [arch=amd64 signed-by=/keys/a.gpg] http://archive.invalid/old bookworm main\n||http://archive.invalid/old
named_mirror|Types: deb\nURIs: http://archive.invalid/debian\n||http://named.invalid/debian|http://named.invalid/debian
neither||||
TABLE

finish
