#!/usr/bin/env bash
# Plays the page that `scripts/web --test` built in headless Chromium and Firefox side by side
# (page_test.mjs), and every run of the corpus (tests/runs/) with the page's build of the recorder
# in Chromium (runs_test.mjs), with puppeteer-core as package-lock.json pins it, and shows each
# browser's output when both are done, with the seconds it took. The screenshots and the time to
# the first frame go to build-web/, and Firefox's to build-web/firefox/. UPDRAFT_HOST_BUILD names
# the desktop build, as for scripts/web.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
# The desktop build that scripts/web took its art from.
host="$(realpath "${UPDRAFT_HOST_BUILD:-$repo/build-web/host}")"
cd "$repo/tests/web"
npm ci --no-audit --no-fund --loglevel=error
page_test() {
  local start=$SECONDS status=0
  node --test-reporter=tap page_test.mjs --browser "$1" --page "$repo/dist/web" \
    --frames "$host/tests/updraft-desktop-frame" --game "$host/bin/updraft" --game-dir "$host/share/updraft" \
    --out "$2" >"$repo/build-web/page-$1.log" 2>&1 || status=$?
  echo "# $1: $((SECONDS - start)) s" >>"$repo/build-web/page-$1.log"
  return $status
}
page_test chromium "$repo/build-web" &
chromium=$!
page_test firefox "$repo/build-web/firefox" &
firefox=$!
# Every part runs, whichever fails.
status=0
node --test-reporter=tap runs_test.mjs --recorder "$repo/build-web/tests" \
  --runs "$repo/tests/runs" || status=1
wait $chromium || status=1
wait $firefox || status=1
cat "$repo/build-web/page-chromium.log" "$repo/build-web/page-firefox.log"
exit "$status"
