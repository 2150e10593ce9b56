#!/usr/bin/env bash
# Plays the page that `scripts/web --test` built in headless Chromium (page_test.mjs), and every
# run of the corpus (tests/runs/) with the page's build of the recorder (runs_test.mjs), with
# puppeteer-core as package-lock.json pins it. The screenshot and the time to the first frame go to
# build-web/. UPDRAFT_HOST_BUILD names the desktop build, as for scripts/web.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
# The desktop build that scripts/web took its art from.
host="$(realpath "${UPDRAFT_HOST_BUILD:-$repo/build-web/host}")"
cd "$repo/tests/web"
npm ci --no-audit --no-fund --loglevel=error
# Both run, whichever fails.
status=0
node --test-reporter=tap page_test.mjs --page "$repo/dist/web" \
  --frames "$host/tests/updraft-desktop-frame" --game "$host/bin/updraft" --game-dir "$host/share/updraft" \
  --out "$repo/build-web" || status=1
node --test-reporter=tap runs_test.mjs --recorder "$repo/build-web/tests" \
  --runs "$repo/tests/runs" || status=1
exit "$status"
