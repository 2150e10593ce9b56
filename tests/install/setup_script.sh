#!/usr/bin/env bash
# scripts/setup with stand-ins for dpkg-query, apt-get and sudo: which packages count as there,
# a package manager held by another program, which it waits for, saying so once, and the file of
# Debian sources it adds in an apt directory of its own.
#
# usage: setup_script.sh REPO
set -euo pipefail

repo=$1
check=setup_script
source "$(dirname "$0")/checks.sh"
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null || true; rm -rf "$work"' EXIT

bin="$work/bin"
mkdir -p "$bin"
# Every package has the status in $work/status, but those named in $work/missing.
cat >"$bin/dpkg-query" <<EOF
#!/bin/sh
for p; do :; done
grep -qx "\$p" "$work/missing" 2>/dev/null && exit 1
printf '%s' "\$(cat "$work/status")"
EOF
# Notes its arguments, and whether the lock was free when it ran.
cat >"$bin/apt-get" <<EOF
#!/bin/sh
if flock -n "$work/lock" true; then free=free; else free=held; fi
echo "\$free \$*" >>"$work/apt"
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
chmod +x "$bin"/*
: >"$work/lock"

mkdir -p "$work/etc-apt/sources.list.d"
setup() {
    rm -f "$work/apt"
    status=0
    PATH="$bin:$PATH" UPDRAFT_SETUP_LOCKS="$work/lock" UPDRAFT_SETUP_APT_DIR="$work/etc-apt" \
        bash "$repo/scripts/setup" "$@" >"$work/out" 2>"$work/err" || status=$?
}

# Installed, also with its triggers still to run: nothing to install.
for state in 'install ok installed' 'install ok triggers-pending' 'install ok triggers-awaited'; do
    printf '%s' "$state" >"$work/status"
    : >"$work/missing"
    setup
    [ "$status" -eq 0 ] || fail "$state: exit status $status: $(cat "$work/err")"
    [ ! -e "$work/apt" ] || fail "$state: apt-get ran: $(cat "$work/apt")"
    [ ! -s "$work/err" ] || fail "$state: said $(cat "$work/err")"
done

# Not installed, or removed with its configuration kept: installed with apt-get.
for state in missing 'deinstall ok config-files' 'install ok half-configured'; do
    printf '%s' "$state" >"$work/status"
    [ "$state" = missing ] && echo cmake >"$work/missing" || : >"$work/missing"
    setup
    [ "$status" -eq 0 ] || fail "$state: exit status $status: $(cat "$work/err")"
    grep -q "^free .*install .*cmake" "$work/apt" 2>/dev/null ||
        fail "$state: cmake was not installed: $(cat "$work/apt" 2>/dev/null)"
done

# Another program holds the lock for two seconds: one line says so, and apt-get runs once it is
# free, itself told to wait for a lock taken meanwhile.
printf 'install ok installed' >"$work/status"
echo cmake >"$work/missing"
flock "$work/lock" sleep 2 &
holder=$!
for _ in $(seq 50); do
    flock -n "$work/lock" true || break
    sleep 0.1
done
setup
wait "$holder" || true
holder=
[ "$status" -eq 0 ] || fail "held lock: exit status $status: $(cat "$work/err")"
[ "$(grep -c 'waiting' "$work/err")" -eq 1 ] ||
    fail "held lock: not one line saying it waits: $(cat "$work/err")"
grep -q "^setup: another program is using the package manager; waiting for it" "$work/err" ||
    fail "held lock: $(cat "$work/err")"
[ "$(grep -c '^free ' "$work/apt")" -eq 2 ] || fail "held lock: apt-get ran while it was held: $(cat "$work/apt")"
grep -q -- "-o DPkg::Lock::Timeout=[1-9]" "$work/apt" || fail "held lock: apt-get does not wait itself"

# The libraries' sources, for --windows, --web and --linux: every deb entry again as deb-src, from the
# deb822 file or from a one-line sources.list; with neither, one line says so and no file is left
# behind to stop a later run that has them.
printf 'install ok installed' >"$work/status"
: >"$work/missing"
added="$work/etc-apt/sources.list.d/updraft-sources.sources"
deb822="$work/etc-apt/sources.list.d/debian.sources"
one_line='deb [arch=amd64 signed-by=/keys/a.gpg] http://archive.invalid/old bookworm main contrib'
while IFS='|' read -r name deb822_there list_there before want; do
    rm -f "$added" "$deb822" "$work/etc-apt/sources.list"
    [ "$deb822_there" = no ] ||
        printf 'Types: deb\nURIs: http://archive.invalid/debian\nSuites: bookworm\nComponents: main\n' >"$deb822"
    [ "$list_there" = no ] || echo "$one_line" >"$work/etc-apt/sources.list"
    [ "$before" = none ] || printf '%s' "$before" >"$added"
    setup --windows
    if [ -z "$want" ]; then
        [ "$status" -ne 0 ] || fail "$name: exit status 0"
        [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^setup: no deb entries' "$work/err" ||
            fail "$name: said $(cat "$work/err")"
        [ ! -e "$added" ] || fail "$name: left $added"
        continue
    fi
    [ "$status" -eq 0 ] || fail "$name: exit status $status: $(cat "$work/err")"
    [ "$(grep -c '^Types: deb-src$' "$added" 2>/dev/null)" = 1 ] && grep -qF "$want" "$added" ||
        fail "$name: $added holds: $(cat "$added" 2>/dev/null)"
    grep -q 'update' "$work/apt" 2>/dev/null || fail "$name: no apt-get update after adding sources"
done <<'TABLE'
deb822|yes|no|none|URIs: http://archive.invalid/debian
one_line|no|yes|none|Signed-By: /keys/a.gpg
neither|no|no|none|
empty_file_left_before|yes|no||Suites: bookworm
TABLE

# The web page and the Linux tarball build libraries from the same sources: each adds the file.
for option in --web --linux; do
    rm -f "$added"
    printf 'Types: deb\nURIs: http://archive.invalid/debian\nSuites: bookworm\n' >"$deb822"
    setup "$option"
    [ "$status" -eq 0 ] && grep -qx 'Types: deb-src' "$added" 2>/dev/null ||
        fail "$option: status $status, and no deb-src entries in $added: $(cat "$work/err")"
done

finish
