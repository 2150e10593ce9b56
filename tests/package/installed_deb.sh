#!/usr/bin/env bash
# The Debian package on this machine: installed with apt, the game is on the PATH as the command
# its desktop entry names and plays a session in a real window (the end-to-end script, title
# screen included); removed with --purge, none of its files is left. It needs root, and leaves
# the machine without the package; so where the package is already installed, the player's copy
# stays and the test is skipped.
#
# usage: installed_deb.sh DEB REAL_WINDOW_SCRIPT WM_CLOSE SHOTS_DIR
set -euo pipefail

deb=$(realpath "$1")
real_window=$2
wm_close=$3
shots=$4

fail() {
    echo "deb: $*" >&2
    exit 1
}
if dpkg-query -W -f='${db:Status-Status}' updraft 2>/dev/null | grep -qvxE 'not-installed|config-files'; then
    echo "deb: skipped; updraft $(dpkg-query -W -f='${Version}' updraft) is installed on this machine, and purging it would remove the player's copy"
    exit 0
fi
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp "${TMPDIR:-/tmp}/updraft-deb.XXXXXX")
trap 'rm -f "$log"' EXIT
apt() {
    # Another apt may hold the lock for a while.
    apt-get -o DPkg::Lock::Timeout=120 -y -qq "$@" >"$log" 2>&1 || {
        cat "$log" >&2
        fail "apt-get $* failed"
    }
}

apt install "$deb"
files=$(dpkg-query -L updraft)
desktop=$(grep '^/usr/share/applications/.*\.desktop$' <<<"$files") ||
    fail "the package has no desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
# The PATH a player logs in with; root's own has no /usr/games.
player_path=$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs)
command=$(PATH=$player_path command -v "$exec_line") ||
    fail "'$exec_line' from $desktop is not on a player's PATH ($player_path)"
[ "$command" = /usr/games/updraft ] || fail "'$exec_line' is $command, not /usr/games/updraft"
[ -e /usr/share/games/updraft/font.ttf ] || fail "the font link leads nowhere"

bash "$real_window" "$command" "$wm_close" "$shots" "$desktop"

apt remove --purge updraft
left=()
while read -r path; do
    # Directories shared with other packages stay.
    if [ -e "$path" ] && ! [ -d "$path" ]; then
        left+=("$path")
    fi
done <<<"$files"
[ ! -e /usr/share/games/updraft ] || left+=(/usr/share/games/updraft)
[ "${#left[@]}" -eq 0 ] || fail "left after purge: ${left[*]}"
! dpkg -s updraft >/dev/null 2>&1 || fail "dpkg still knows updraft after the purge"
echo "deb: ok; installed, played and purged $deb"
