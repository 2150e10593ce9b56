#!/usr/bin/env bash
# The install: the build tree staged into a DESTDIR under a prefix other than the one it was
# configured for, every file where it belongs and nothing else, the desktop entry, the metainfo and
# the manual page checked by their validators, and then one session played through the command
# the desktop entry names, with the end-to-end script.
#
# usage: installed_game.sh BUILD_DIR BIN_DIR DATA_DIR REAL_WINDOW_SCRIPT WM_CLOSE SHOTS_DIR APP_ID
# (BIN_DIR and DATA_DIR relative to the prefix)
set -euo pipefail

build=$1
bin_dir=$2
data_dir=$3
real_window=$4
wm_close=$5
shots=$6
app_id=$7

work=$(mktemp -d "${TMPDIR:-/tmp}/updraft-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "install: $*" >&2
    exit 1
}

prefix=/opt/updraft-test
DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
# Moved away from where it was staged, so that nothing can lean on the staging path.
mv "$work/stage$prefix" "$work/moved"
root="$work/moved"

expected="$bin_dir/updraft
share/applications/$app_id.desktop"
for size in 16 32 48 64 128 256; do
    expected+="
share/icons/hicolor/${size}x$size/apps/$app_id.png"
done
expected+="
share/doc/updraft/LICENSE
share/man/man6/updraft.6
share/metainfo/$app_id.metainfo.xml"
# The data as the build tree lays it out.
expected+="
$(cd "$build/$data_dir" && find . ! -type d | sed "s|^\\./|$data_dir/|")"
installed=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    fail "the installed files differ from the expected ones:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$installed"))"
[ -x "$root/$bin_dir/updraft" ] || fail "$bin_dir/updraft is not executable"
for png in "$root"/share/icons/hicolor/*/apps/"$app_id.png"; do
    size=${png#"$root/share/icons/hicolor/"}
    size=${size%%/*}
    [ "$(/usr/bin/identify -format '%wx%h' "$png")" = "$size" ] || fail "$png is not $size"
done

desktop="$root/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "the desktop entry's categories"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
# Pedantic, and nothing said but the one note that the id's reserved top-level domain is unknown
# to it.
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$app_id.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$work/appstream.log")"
said=$(grep -E '^ *[EWIP]: ' "$work/appstream.log" | grep -v ": cid-maybe-not-rdns $app_id\$" || true)
[ -z "$said" ] || fail "appstreamcli: $said"
# What a software centre shows beyond what the validator asks for.
metainfo=$(tr -s ' \n' ' ' <"$root/share/metainfo/$app_id.metainfo.xml")
for part in '<developer_name>[^<]' '<binary>updraft</binary>' \
    '<content_attribute id="violence-cartoon">mild</content_attribute>' \
    '<release version="[^"]*" date="[^"]*"> <description> <p>[^<]'; do
    grep -q "$part" <<<"$metainfo" || fail "the metainfo lacks $part"
done
# The game in its own words.
! grep -il jetpack "$desktop" "$root/share/metainfo/$app_id.metainfo.xml" \
    "$root/share/man/man6/updraft.6" || fail "the files above still call the character's gear a jetpack"
# The manual page checked the way lintian checks it: no warning from groff.
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$root/share/man/man6/updraft.6" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "the manual page: $man_warnings"

exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = updraft ] || fail "the desktop entry runs '$exec_line', not updraft"
command=$(PATH="$root/$bin_dir:$PATH" && command -v "$exec_line")
[ "$command" = "$root/$bin_dir/updraft" ] || fail "$exec_line is found at $command"
bash "$real_window" "$command" "$wm_close" "$shots" "$desktop"
