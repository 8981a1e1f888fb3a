#!/usr/bin/env bash
# The web page's tests: builds the page (scripts/build-web.sh), vendors the
# test driver (puppeteer-core, from web/package-lock.json; it drives Debian's
# Chromium and downloads no browser), runs the browser tests against
# quenwell-batch, and cross-checks the WebAssembly core against the native
# one on a million pseudo-random temperature pairs, byte for byte.
#   scripts/test-web.sh [--seed N] [NATIVE_BUILD]   (default build/, already built)
# The pairs come from the seed N (default 1), printed with the result, so a
# failure is repeated by passing its seed.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=1
if [[ ${1:-} == --seed ]]; then
  [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "usage: $0 [--seed N] [NATIVE_BUILD]" >&2; exit 2; }
  seed=$2
  shift 2
fi
native=${1:-build}
export NODE_PATH=/usr/share/nodejs

scripts/build-web.sh
(cd web && npm ci --no-audit --no-fund --loglevel=error)

echo "== Browser tests"
node web/tests/run.js --site build-web/site --batch "$native/cli/quenwell-batch"
echo "== Browser tests on the page as one file"
node web/tests/run.js --site build-web --page quenwell.html --screenshots build-web/screenshots/one-file \
  --batch "$native/cli/quenwell-batch"

echo "== Cross-check: WebAssembly core against native, seed $seed, 1,000,000 pairs"
pairs=1000000
# The two outputs (hundreds of megabytes each) go into the page's build tree, not
# /tmp, and are removed however the script ends.
scratch=build-web/crosscheck-output
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
"$native/web/crosscheck/crosscheck" "$seed" "$pairs" >"$scratch/native"
node --no-experimental-fetch build-web/web/crosscheck.js "$seed" "$pairs" >"$scratch/wasm"
if ! cmp "$scratch/native" "$scratch/wasm"; then
  echo "seed $seed: the first differing line, native then WebAssembly:"
  diff "$scratch/native" "$scratch/wasm" | head -4
  echo "repeat with: scripts/test-web.sh --seed $seed $native"
  exit 1
fi
echo "seed $seed: $pairs pairs, $(wc -c <"$scratch/native") bytes, every byte equal"
