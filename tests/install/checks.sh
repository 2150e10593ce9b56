# Sourced by the tests of the scripts, with $check naming the test: a temporary directory of its
# own, and failures counted, so that one run reports every one of them.
work=$(mktemp -d "${TMPDIR:-/tmp}/updraft-$check.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "$check: $*" >&2
    failures=$((failures + 1))
}

# The end of the test: a failure if anything failed.
finish() {
    [ "$failures" -eq 0 ] || exit 1
    echo "$check: ok"
}
