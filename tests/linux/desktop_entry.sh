#!/usr/bin/env bash
# install-desktop-entry of an unpacked tarball, for one user: the entry it writes is valid, its
# Exec names this folder's game by its full path, quoted as the desktop entry's rules ask (the
# folder is unpacked where its path holds a space, quotes, a dollar and a percent sign), and the
# icons lie under the user's data directory; --remove takes all of it away again, the folders it
# made too, and nothing else: the user's other entries and icons stay, and so does a data
# directory that was there before. Given neither HOME nor XDG_DATA_HOME as absolute paths, it
# stops with one line.
#
# usage: desktop_entry.sh TARBALL
set -euo pipefail
tarball=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/updraft-desktop-entry.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "linux: install-desktop-entry: $*" >&2
    exit 1
}
app=invalid.updraft.updraft
place="$work/Spiele \"ÄÖÜ\" \$HOME 100%"
mkdir -p "$place"
tar -C "$place" -xJf "$tarball"
folder=$(echo "$place"/updraft-*)
# A file listing of a tree, with each file's contents' sum, to compare before and after.
listing() { (cd "$1" && find . -mindepth 1 -printf '%y %p\n' | sort && find . -type f -exec md5sum {} + | sort -k 2); }

# The user's data directory as it may be found: with entries and icons of other programs (the
# XDG_DATA_HOME case), or not there at all (the HOME case, ~/.local/share made for it).
home=$work/home
data=$work/data
mkdir -p "$home" "$data/applications" "$data/icons/hicolor/64x64/apps"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' >"$data/applications/other.desktop"
printf 'not an icon\n' >"$data/icons/hicolor/64x64/apps/other.png"
for case in xdg home; do
    if [ "$case" = xdg ]; then
        run=(env HOME="$home" XDG_DATA_HOME="$data")
        where=$data
        tree=$data
    else
        # A relative XDG_DATA_HOME counts as unset.
        run=(env HOME="$home" XDG_DATA_HOME=relative/data)
        where=$home/.local/share
        tree=$home
    fi
    before=$(listing "$tree")
    (cd "$work" && "${run[@]}" "$folder/install-desktop-entry" >"$work/said") ||
        fail "($case) failed: $(cat "$work/said")"
    entry=$where/applications/$app.desktop
    [ -f "$entry" ] || fail "($case) no $entry"
    desktop-file-validate "$entry" || fail "($case) $entry is not valid"
    # The Exec key, as a desktop reads it: the string's escapes, then the quoting's.
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    named=$(python3 - "$exec_line" <<'PY'
import shlex, sys
value = sys.argv[1]
# The string's own escapes: \\ is a backslash (the only one an Exec value here holds).
value = value.replace("\\\\", "\\")
assert value.startswith('"') and value.endswith('"'), value
inner, out, i = value[1:-1], "", 0
while i < len(inner):
    if inner[i] == "\\":
        i += 1
    out += inner[i]
    i += 1
print(out.replace("%%", "%"))
PY
    ) || fail "($case) cannot read its Exec line: $exec_line"
    [ "$named" = "$folder/bin/updraft" ] || fail "($case) Exec names $named, not $folder/bin/updraft"
    [ -x "$named" ] || fail "($case) Exec names no executable"
    for size in 16 32 48 64 128 256; do
        cmp -s "$where/icons/hicolor/${size}x$size/apps/$app.png" \
            "$folder/share/icons/hicolor/${size}x$size/apps/$app.png" ||
            fail "($case) no icon of $size x $size under $where"
    done
    (cd "$work" && "${run[@]}" "$folder/install-desktop-entry" --remove >"$work/said") ||
        fail "($case) --remove failed: $(cat "$work/said")"
    after=$(listing "$tree")
    # In the home case, ~/.local/share itself stays: the user's data directory is not ours.
    [ "$case" = xdg ] || after=$(grep -vE '^d \./\.local(/share)?$' <<<"$after" || true)
    [ "$after" = "$before" ] ||
        fail "($case) --remove left another tree than before: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"
done

status=0
env -u XDG_DATA_HOME HOME=relative "$folder/install-desktop-entry" 2>"$work/err" >/dev/null || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] ||
    fail "with no absolute HOME: status $status, not 1 with one line: $(cat "$work/err")"
echo "linux: install-desktop-entry and --remove: ok"
