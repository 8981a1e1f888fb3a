#!/usr/bin/env bash
# The web page's tests: builds the page (scripts/build-web.sh), vendors the
# test driver (puppeteer-core, from web/package-lock.json; it drives Debian's
# Chromium and downloads no browser), runs the browser tests against
# quenwell-batch, and cross-checks the WebAssembly core against the native
# one on a million random temperature pairs, byte for byte.
#   scripts/test-web.sh [NATIVE_BUILD]     (default build/, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}
export NODE_PATH=/usr/share/nodejs

scripts/build-web.sh
(cd web && npm ci --no-audit --no-fund --loglevel=error)

echo "== Browser tests"
node web/tests/page.test.js --site build-web/site --batch "$native/cli/quenwell-batch"

echo "== Cross-check: WebAssembly core against native, 1,000,000 pairs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
seed=$(date +%s)
"$native/web/crosscheck/crosscheck" "$seed" 1000000 >"$scratch/native"
node --no-experimental-fetch build-web/web/crosscheck.js "$seed" 1000000 >"$scratch/wasm"
if ! cmp "$scratch/native" "$scratch/wasm"; then
  echo "seed $seed: the first differing line, native then WebAssembly:"
  diff "$scratch/native" "$scratch/wasm" | head -4
  exit 1
fi
echo "seed $seed: 1000000 pairs, $(wc -c <"$scratch/native") bytes, every byte equal"
