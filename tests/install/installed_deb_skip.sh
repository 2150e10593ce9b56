#!/usr/bin/env bash
# tests/package/installed_deb.sh on a machine where the player has installed the game: it says so
# in one line and leaves the package alone. Stand-ins for dpkg-query, apt-get and id.
#
# usage: installed_deb_skip.sh REPO
set -euo pipefail

repo=$1
check=installed_deb_skip
source "$(dirname "$0")/checks.sh"

bin="$work/bin"
mkdir -p "$bin"
cat >"$bin/dpkg-query" <<EOF
#!/bin/sh
case "\$*" in
*Status-Status*) cat "$work/status" ;;
*Version*) echo 1.0.0 ;;
esac
EOF
printf '#!/bin/sh\necho "$*" >>"%s/apt"\n' "$work" >"$bin/apt-get"
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
chmod +x "$bin"/*

run() {
    rm -f "$work/apt"
    status=0
    PATH="$bin:$PATH" bash "$repo/tests/package/installed_deb.sh" "$work/updraft_1.0.0_amd64.deb" \
        real_window.sh wm_close "$work/shots" >"$work/out" 2>"$work/err" || status=$?
}

for state in installed half-configured unpacked triggers-pending; do
    printf '%s' "$state" >"$work/status"
    run
    [ "$status" -eq 0 ] || fail "$state: exit status $status: $(cat "$work/err")"
    { [ "$(wc -l <"$work/out")" -eq 1 ] && grep -q '^deb: skipped; updraft 1.0.0 is installed' "$work/out"; } ||
        fail "$state: not one line saying it is skipped: $(cat "$work/out")"
    [ ! -e "$work/apt" ] || fail "$state: apt-get ran: $(cat "$work/apt")"
done
# Not there, or only its configuration: the test goes on, here to ask for root.
for state in not-installed config-files ''; do
    printf '%s' "$state" >"$work/status"
    run
    grep -q 'needs root' "$work/err" || fail "'$state': the test did not go on: $(cat "$work/out" "$work/err")"
done

finish
