#!/usr/bin/env bash
# web_setup.sh SOURCE_DIR BUILD_DIR CHECKS_DIR — builds the page (the web target) and lays out
# the browser checks in CHECKS_DIR with their npm packages installed from the committed lock
# file. playwright-core drives the system's Chromium and never downloads a browser.
set -euo pipefail
src=$1 build=$2 checks=$3
cmake --build "$build" --target web
mkdir -p "$checks"
cp "$src/web/package.json" "$src/web/package-lock.json" "$src"/web/tests/*.mjs "$checks/"
cd "$checks"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
