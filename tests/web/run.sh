#!/usr/bin/env bash
# Plays the page that `scripts/web --test` built in headless Chromium (page_test.mjs), with
# puppeteer-core as package-lock.json pins it. The screenshot and the time to the first frame go to
# build-web/.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$repo/tests/web"
npm ci --no-audit --no-fund --loglevel=error
node --test-reporter=tap page_test.mjs --page "$repo/dist/web" \
  --frames "$repo/build-web/host/tests/updraft-desktop-frame" \
  --game-dir "$repo/build-web/host/share/updraft" --out "$repo/build-web"
