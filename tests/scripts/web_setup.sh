#!/usr/bin/env bash
# web_setup.sh SOURCE_DIR BUILD_DIR CHECKS_DIR — builds the page (the web target) and lays out
# the browser checks in CHECKS_DIR with their npm packages installed from the committed lock
# file. playwright-core drives the system's Chromium and never downloads a browser. The
# packages are installed again only when the lock file has changed since the last install.
set -euo pipefail
src=$1 build=$2 checks=$3
cmake --build "$build" --target web
mkdir -p "$checks"
cp "$src/web/package.json" "$src"/web/tests/*.mjs "$checks/"
cd "$checks"
if ! cmp -s "$src/web/package-lock.json" node_modules/.installed-from-lock; then
  cp "$src/web/package-lock.json" .
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-from-lock
fi
